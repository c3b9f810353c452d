#pragma once
// Test doubles for the grammar interpreter: a token source scripted from a short text, a
// sink and an actor set that record what they are given.
#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "compiler/phases/parser/grammar_interpreter.hpp"

namespace drom::parser::testing {

// Tokens from a script: words (letters, digits, "_") get the lexer's classes 81, 82, 83,
// "==" and every other character are operator tokens (86), a newline starts a new line.
// "@odel", "@fdel", "@nsq" and "@esq" stand for the dotted keywords that only generated
// sequences hold. Header-text fetches join the raw texts up to the next ";" like the
// lexer's header-text mode does.
class ScriptedSource : public TokenSource {
 public:
  explicit ScriptedSource(std::string_view script) {
    int line = 1;
    std::size_t i = 0;
    while (i < script.size()) {
      char c = script[i];
      if (c == '\n') {
        ++line;
        ++i;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++i;
      } else if (c == '@') {
        std::size_t j = i + 1;
        while (j < script.size() && std::isalpha(static_cast<unsigned char>(script[j]))) ++j;
        std::string name(script.substr(i + 1, j - i - 1));
        int code = name == "odel" ? kDotOdel : name == "fdel" ? kDotFdel : name == "nsq" ? kDotNsq : kDotEsq;
        add(code, "." + name, line);
        i = j;
      } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
        std::size_t j = i;
        while (j < script.size() && (std::isalnum(static_cast<unsigned char>(script[j])) || script[j] == '_'))
          ++j;
        std::string word(script.substr(i, j - i));
        bool digits = word.find_first_not_of("0123456789") == std::string::npos;
        bool ends_in_digit = std::isdigit(static_cast<unsigned char>(word.back())) != 0;
        add(digits ? kDigits : ends_in_digit ? kIndexedWord : kWord, word, line);
        i = j;
      } else if (c == '=' && i + 1 < script.size() && script[i + 1] == '=') {
        add(kOperatorChar, "==", line);
        i += 2;
      } else {
        add(kOperatorChar, std::string(1, c), line);
        ++i;
      }
    }
  }

  Token next() override {
    ++normal_fetches;
    if (position_ >= tokens_.size()) return end_of_file();
    line_ = lines_[position_];
    return tokens_[position_++];
  }

  Token next_header_text() override {
    ++header_fetches;
    if (position_ >= tokens_.size()) return end_of_file();
    Token text;
    text.code = kText;
    line_ = lines_[position_];
    while (position_ < tokens_.size() && tokens_[position_].text != ";") {
      if (!text.text.empty()) text.text += ' ';
      text.text += tokens_[position_++].text;
    }
    return text;
  }

  void skip_to_semicolon() override {
    ++skips;
    while (position_ < tokens_.size()) {
      line_ = lines_[position_];
      if (tokens_[position_++].text == ";") return;
    }
  }

  void skip_to_line_end() override {
    ++skips;
    while (position_ < tokens_.size() && lines_[position_] == line_) ++position_;
  }

  int line() const override { return line_; }

  // Raw tokens not read yet.
  std::size_t remaining() const { return tokens_.size() - position_; }

  int normal_fetches = 0;
  int header_fetches = 0;
  int skips = 0;

 private:
  void add(int code, std::string text, int line) {
    Token t;
    t.code = static_cast<std::uint8_t>(code);
    t.text = std::move(text);
    tokens_.push_back(std::move(t));
    lines_.push_back(line);
  }
  static Token end_of_file() {
    Token t;
    t.code = kEndOfFile;
    return t;
  }

  std::vector<Token> tokens_;
  std::vector<int> lines_;
  std::size_t position_ = 0;
  int line_ = 1;
};

struct QueuedError {
  int code = 0;
  std::string item;
  bool operator==(const QueuedError&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const QueuedError& e) {
  return out << "{" << e.code << ", \"" << e.item << "\"}";
}

class RecordingSink : public GrammarSink {
 public:
  void queued_error(int code, const std::string& item) override { errors.push_back({code, item}); }
  void too_deep(int code, const std::string& item) override { deep.push_back({code, item}); }
  void internal_error(int code) override { internal.push_back(code); }
  std::vector<QueuedError> errors;
  std::vector<QueuedError> deep;
  std::vector<int> internal;
};

struct ActorCall {
  ActorId id;
  std::string text;
  int code = 0;
  bool operator==(const ActorCall& other) const { return id == other.id && text == other.text; }
};

inline std::ostream& operator<<(std::ostream& out, const ActorCall& c) {
  return out << actor_name(c.id) << "(" << c.text << ")";
}

// Records every actor call (id, token text, token code); an optional hook acts as well.
class RecordingActors : public GrammarActors {
 public:
  using Hook = std::function<bool(ActorId, Token&, GrammarInterpreter&)>;
  bool act(ActorId id, Token& token, GrammarInterpreter& grammar) override {
    calls.push_back({id, token.text, token.code});
    return hook ? hook(id, token, grammar) : true;
  }
  void on_recovery(GrammarInterpreter&) override { ++recoveries; }

  // The calls of one actor, in order, as their token texts.
  std::vector<std::string> texts_of(ActorId id) const {
    std::vector<std::string> texts;
    for (const ActorCall& c : calls)
      if (c.id == id) texts.push_back(c.text);
    return texts;
  }
  bool called(ActorId id) const {
    for (const ActorCall& c : calls)
      if (c.id == id) return true;
    return false;
  }

  std::vector<ActorCall> calls;
  int recoveries = 0;
  Hook hook;
};

// One parse of a script with the language's rules (or others).
struct ParseRun {
  explicit ParseRun(std::string_view script, std::span<const RuleRow> rules = language_rules())
      : source(script), grammar(source, actors, sink, rules) {}
  bool run() { return completed = grammar.run(); }

  ScriptedSource source;
  RecordingActors actors;
  RecordingSink sink;
  GrammarInterpreter grammar;
  bool completed = false;
};

// Tokens made from a script, for actors that push generated sequences.
inline TokenList script_tokens(std::string_view script) {
  ScriptedSource source(script);
  TokenList list;
  for (Token t = source.next(); t.code != kEndOfFile; t = source.next()) list.push_back(t);
  return list;
}

}  // namespace drom::parser::testing

#pragma once
// The grammar interpreter's token source over the lexer (normal and header-text fetches,
// and the two ways recovery skips input), and its sink over the parser's messages.
#include <string>

#include "compiler/phases/parser/grammar_interpreter.hpp"
#include "compiler/phases/parser/lexer.hpp"

namespace drom::parser {

class LexerTokenSource : public TokenSource {
 public:
  explicit LexerTokenSource(Lexer& lexer) : lexer_(lexer) {}

  // Tokens as the lexer classes them; the interpreter does the keyword lookup.
  Token next() override { return lexer_.fetch_raw(); }
  Token next_header_text() override { return lexer_.fetch_header_text(); }
  void skip_to_semicolon() override { lexer_.skip_statement(); }
  void skip_to_line_end() override { lexer_.skip_line(); }
  int line() const override { return lexer_.line_number(); }

 private:
  Lexer& lexer_;
};

// Syntax errors are queued on the current line. Nesting too deep is queued as well, so the
// line is echoed with its marker, and then ends the phase; an internal error of the
// interpreter is fatal (text 0 with its number). Neither of these returns.
class MessagesGrammarSink : public GrammarSink {
 public:
  explicit MessagesGrammarSink(ParserMessages& messages) : messages_(messages) {}
  void queued_error(int code, const std::string& item) override { messages_.queue_error(code, item); }
  void too_deep(int code, const std::string& item) override {
    messages_.queue_error(code, item);
    messages_.fatal(-1);
  }
  void internal_error(int code) override { messages_.fatal(code); }

 private:
  ParserMessages& messages_;
};

}  // namespace drom::parser

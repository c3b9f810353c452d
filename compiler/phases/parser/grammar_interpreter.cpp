#include "compiler/phases/parser/grammar_interpreter.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "compiler/common/run_stop.hpp"
namespace drom::parser {
namespace {

constexpr int kInvalidSyntaxMessage = 7;
constexpr int kMissingSymbolMessage = 9;
constexpr int kNestingTooDeepMessage = 56;

constexpr int kEndOfInputLoop = 1001;
constexpr int kHeaderRowReached = 1010;
constexpr int kModeOverflow = 1011;
constexpr int kModeUnderflow = 1012;
constexpr int kLevelUnderflow = 1019;
constexpr int kLevelIndex = 1020;

// Unwinds the rule calls after an internal error has been reported.
struct ParseStopped {};

bool is_word(std::uint8_t code) { return code == kWord || code == kDigits || code == kIndexedWord; }

}  // namespace

bool GrammarActors::act(ActorId, Token&, GrammarInterpreter&) { return true; }
void GrammarActors::on_recovery(GrammarInterpreter&) {}

GrammarInterpreter::GrammarInterpreter(TokenSource& source, GrammarActors& actors, GrammarSink& sink,
                                       std::span<const RuleRow> rules)
    : source_(source), actors_(actors), sink_(sink), rules_(rules) {
  if (find_bad_rule_row(rules_) >= 0) throw std::invalid_argument("malformed grammar rule table");
  levels_.emplace_back();
  modes_.push_back({InputMode::Normal, true});
}

bool GrammarInterpreter::run() {
  input_.clear();
  levels_.assign(1, TokenList{});
  modes_.assign(1, Mode{InputMode::Normal, true});
  recovering_ = false;
  depth_ = 0;
  end_of_file_reads_ = 0;
  dots_ = dots_before_current_ = 0;
  try {
    read_next();
    parse(0);
    return true;
  } catch (const ParseStopped&) {
    return false;
  }
}

void GrammarInterpreter::internal_error(int code) {
  sink_.internal_error(code);
  throw ParseStopped{};
}

void GrammarInterpreter::too_deep() {
  sink_.too_deep(kNestingTooDeepMessage, current_.text);
  throw ParseStopped{};
}

// One rule, as a loop over its rows with the current token T:
//  a. a row that expects a number takes any word as one (T is recoded 93);
//  b. the row's behaviour decides whether T matches (or calls a sub-rule);
//  c. during recovery every rule but the top one gives up; the top one resumes;
//  d. a row expecting "any token" matches everything but end of file;
//  e. a row that does not match reports, recovers, returns or tries the next row;
//  f. a row that matches calls its actor;
//  g. the next token is read and h. the rule goes on at the row's successor.
bool GrammarInterpreter::parse(int rule_row) {
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  } depth_guard(depth_);
  if (depth_ > kMaxRuleDepth) too_deep();

  const int base = rules_[static_cast<std::size_t>(rule_row)].psub;
  const RuleRow& head = rules_[static_cast<std::size_t>(base)];
  if (head.actor != ActorId::None) call_actor(head);

  int r = base + 1;
  for (;;) {
    common::stop_if_requested();
    if (r <= 0 || r >= static_cast<int>(rules_.size())) internal_error(kHeaderRowReached);
    const RuleRow& row = rules_[static_cast<std::size_t>(r)];
    Token& t = current_;

    if (row.ptoken == kNumber && is_word(t.code)) t.code = kNumber;

    bool matched = false;
    switch (row.pflags) {
      case kCall:
      case kCallElseSyntaxRecover:
      case kCallElseSyntaxNext:
        matched = parse(row.psub);
        break;
      case kPushBackReturn:
        push_back_current();
        return true;
      case kReturnFalse:
        return false;
      case kSyntaxErrorReturn:
        sink_.queued_error(kInvalidSyntaxMessage, t.text);
        return false;
      case kRuleHeader:
        internal_error(kHeaderRowReached);
      case kActorDecides:
        matched = t.code == row.ptoken && row.actor != ActorId::None && actors_enabled() && call_actor(row);
        break;
      case kAccept:
        matched = true;
        break;
      default:  // T is taken
        matched = t.code == row.ptoken;
        break;
    }

    if (recovering_) {
      if (base != 0) return false;
      recovering_ = false;
      matched = true;
    }

    if (row.ptoken == kAnyToken && t.code != kEndOfFile) matched = true;

    bool restart = false;
    if (!matched) {
      switch (row.pflags) {
        case kMatchElseReturnTrue:
          return true;
        case kMatchElseReturnFalse:
          return false;
        case kMatchElseMissing:
        case kMatchReturnElseMissing:
          sink_.queued_error(kMissingSymbolMessage, token_code_text(row.ptoken));
          start_recovery();
          return true;
        case kCallElseSyntaxRecover:
          sink_.queued_error(kInvalidSyntaxMessage, t.text);
          start_recovery();
          return true;
        case kMatchElseSyntaxRestart:
          sink_.queued_error(kInvalidSyntaxMessage, t.text);
          restart = true;
          break;
        case kMatchElseSyntaxNext:
        case kCallElseSyntaxNext:
          sink_.queued_error(kInvalidSyntaxMessage, t.text);
          ++r;
          continue;
        default:
          ++r;
          continue;
      }
    }

    // A token that no actor keeps is simply replaced by the next one.
    if (row.pflags != kActorDecides && row.actor != ActorId::None) call_actor(row);
    if (row.pflags == kMatchReturnElseMissing) return true;

    read_next();
    r = restart ? base + 1 : base + row.psucc;
  }
}

bool GrammarInterpreter::call_actor(const RuleRow& row) {
  // The header keywords read their value as text up to ";"; the value goes back to normal
  // reading. These switches belong to the grammar, whatever the actors mean.
  if (row.actor == ActorId::HeaderKeyword) {
    push_mode(InputMode::HeaderText, actors_enabled());
  } else if (row.actor == ActorId::HeaderValue && mode() == InputMode::HeaderText) {
    pop_mode();
  }
  if (!actors_enabled()) return false;
  return actors_.act(row.actor, current_, *this);
}

void GrammarInterpreter::read_next() {
  dots_before_current_ = dots_;
  Token t;
  if (!input_.empty()) {
    t = std::move(input_.front());
    input_.pop_front();
  } else if (mode() == InputMode::Normal) {
    t = source_.next();
  } else {
    t = source_.next_header_text();
  }
  look_up_token(t);
  // After a single "." the word is an extension, never an indexed name.
  if (dots_ == 1 && (t.code == kWord || t.code == kIndexedWord)) t.code = kWord;
  dots_ = t.code == kDot ? std::min(dots_ + 1, 2) : 0;
  if (t.code == kEndOfFile && ++end_of_file_reads_ > kMaxEndOfFileReads) internal_error(kEndOfInputLoop);
  current_ = std::move(t);
}

void GrammarInterpreter::push_back_current() {
  input_.push_front(current_);
  dots_ = dots_before_current_;
}

void GrammarInterpreter::start_recovery() {
  actors_.on_recovery(*this);
  if (mode() == InputMode::Normal) {
    bool found = false;
    while (!input_.empty() && !found) {
      Token t = std::move(input_.front());
      input_.pop_front();
      look_up_token(t);
      found = t.code == kSemicolon;
    }
    if (!found) source_.skip_to_semicolon();
  } else {
    input_.clear();
    source_.skip_to_line_end();
  }
  levels_.assign(1, TokenList{});
  // A statement abandoned inside a header item must not leave the input in header-text mode.
  modes_.resize(1);
  dots_ = 0;
  recovering_ = true;
}

void GrammarInterpreter::push_level() {
  if (static_cast<int>(levels_.size()) >= kWorkLevels) too_deep();
  levels_.emplace_back();
}

TokenList GrammarInterpreter::pop_level() {
  if (levels_.size() <= 1) internal_error(kLevelUnderflow);
  TokenList top = std::move(levels_.back());
  levels_.pop_back();
  return top;
}

TokenList& GrammarInterpreter::work_list_at(int level) {
  if (level < 0 || level >= static_cast<int>(levels_.size())) internal_error(kLevelIndex);
  return levels_[static_cast<std::size_t>(level)];
}

void GrammarInterpreter::push_input_front(Token token) { input_.push_front(std::move(token)); }

void GrammarInterpreter::push_input_front(const TokenList& tokens) {
  input_.insert(input_.begin(), tokens.begin(), tokens.end());
}

void GrammarInterpreter::push_input_back(const TokenList& tokens) {
  input_.insert(input_.end(), tokens.begin(), tokens.end());
}

void GrammarInterpreter::push_mode(InputMode mode, bool actors_enabled) {
  if (static_cast<int>(modes_.size()) >= kModeStackSize) internal_error(kModeOverflow);
  modes_.push_back({mode, actors_enabled});
}

void GrammarInterpreter::pop_mode() {
  if (modes_.size() <= 1) internal_error(kModeUnderflow);
  modes_.pop_back();
}

}  // namespace drom::parser

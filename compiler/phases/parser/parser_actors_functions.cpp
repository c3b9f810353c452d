// Comparison vectors ("[a, b] == [c, d]" in an equation of a ".cmp" variable) and user
// functions: FUNCTION definitions keep their body as tokens, and every call expands a copy
// of it, with the arguments in place, into statements read after the calling statement.
#include <string>

#include "compiler/common/message_reporter.hpp"
#include "compiler/common/text_format.hpp"
#include "compiler/phases/parser/parser_actors.hpp"
#include "compiler/phases/parser/property_file.hpp"

namespace drom::parser {
namespace {

// Turns user functions and vector comparisons into ordinary tokens. A FUNCTION body is stored on
// its symbol with parameters replaced by numbered markers; on_function_call fills a copy with the
// arguments, keeps it in pending_, and feeds a result variable's name to the input in place of the
// call. flush_pending later hands the copies to the parser, which reads them as statements.
// Comparison operands are gathered in the first left-hand symbol's equation, where
// finish_comparison rewrites them as gates for ".cmp" or passes them on as property text. Call
// arguments have to be read before the call itself is handled.
constexpr int kInternalBadParameterMarker = 1015;
// Limits of function expansion: a function that calls itself through another one would
// otherwise expand without end.
constexpr int kMaxExpansionDepth = 64;
// Depth alone does not bound the work: a body with two calls can double the expansions at each
// level, so calls and copied tokens are capped as well.
constexpr int kMaxExpansions = 4096;
constexpr std::size_t kMaxGeneratedTokens = std::size_t{1} << 20;

// A stored body holds ".P0" for the function's own name, which is its result, and ".P1", ".P2" and
// so on for the parameters in order.
const std::string kParameterMarker = ".P";

Token make_token(std::uint8_t code, std::string text) {
  Token t;
  t.code = code;
  t.text = std::move(text);
  return t;
}

// The second number field is the don't-care mask; its bit 0 is what is_dont_care tests.
Token dont_care_token() {
  Token t = make_token(kDigits, "X");
  t.flags = kTokenNumber;
  t.number = {0, 1};
  return t;
}

// The negation is kept as a flag and not worked into the bit.
Token bit_token(unsigned bit, bool negated) {
  Token t = make_token(kDigits, bit != 0 ? "1" : "0");
  t.flags = static_cast<std::uint8_t>(kTokenNumber | (negated ? kTokenNegated : 0));
  t.number = {bit, 0};
  return t;
}

// Operators and parentheses carry neither flag, so a scan with this test stops at the edge of a
// vector.
bool is_vector_element(const Token& t) { return (t.flags & (kTokenSymbol | kTokenNumber)) != 0; }
bool is_dont_care(const Token& t) { return (t.flags & kTokenNumber) != 0 && (t.number.dont_care & 1u) != 0; }

bool is_name_code(std::uint8_t code) { return code == kWord || code == kIndexedWord; }

// The call number of a result variable ".N.name", or -1.
int result_call_number(std::string_view name) {
  if (name.size() < 3 || name[0] != '.') return -1;
  std::size_t at = 1;
  long n = 0;
  while (at < name.size() && name[at] >= '0' && name[at] <= '9' && n < 1000000000L)
    n = n * 10 + (name[at++] - '0');
  // ".12.f" gives 12. A name with no digit after the first dot, such as ".P1", or with no second
  // dot after the digits gives -1.
  if (at == 1 || at >= name.size() || name[at] != '.') return -1;
  return static_cast<int>(n);
}

// One argument of a call: its tokens as they are written into the body.
TokenList argument_tokens(const Token& arg, const std::string& ext) {
  TokenList out;
  // The value is written with its own hexadecimal prefix, so it reads the same whatever base is in
  // force where the body is parsed: 26 becomes 'h'1a.
  if ((arg.flags & kTokenNumber) != 0) {
    out.push_back(make_token(kQuote, "'"));
    out.push_back(make_token(kWord, "h"));
    out.push_back(make_token(kQuote, "'"));
    out.push_back(make_token(kNumber, common::format("%x", static_cast<unsigned>(arg.number.value))));
    return out;
  }
  // The tokens go back through the grammar as source text, so a negation flag has to become a "!"
  // token again.
  if ((arg.flags & kTokenNegated) != 0) out.push_back(make_token(kNot, "!"));
  // Names in a work list all have the code kWord, so the code for names ending in a digit is
  // restored here from the last character.
  const bool indexed = !arg.text.empty() && arg.text.back() >= '0' && arg.text.back() <= '9';
  out.push_back(make_token(indexed ? kIndexedWord : kWord, arg.text));
  if (!ext.empty()) {
    out.push_back(make_token(kDot, "."));
    out.push_back(make_token(kWord, ext));
  }
  return out;
}

}  // namespace

// Returns true when the actor is fully dealt with here, and false when the ordinary handling
// should go on.
bool DeclarationActors::on_function_actor(ActorId id, const Token& token, GrammarInterpreter& grammar) {
  switch (id) {
    case ActorId::FunctionKeyword:
      // While this is -1 the body tokens are dropped; FunctionName sets it once the name proves
      // new.
      function_symbol_ = -1;
      function_params_.clear();
      return true;
    case ActorId::FunctionName: {
      // The lookup has to come first, because after find_or_create the name is in the table either
      // way.
      const bool exists = table_.find(token.text) >= 0;
      const int index = table_.find_or_create(token.text, {}, true);
      // Position 0 holds the function's own name, so assigning to that name in the body means
      // assigning the result.
      function_params_.assign(1, token.text);
      if (exists) return true;  // error 14: the body is read and dropped
      function_symbol_ = index;
      Symbol& s = table_.symbol(index);
      s.type = kUserFunction;
      s.flags |= kLhsv;
      return true;
    }
    case ActorId::FunctionParams: {
      const TokenList list = take_list(grammar);
      for (const Token& t : list) {
        if (t.code == kExtension) continue;
        if ((t.flags & kTokenNumber) != 0) {
          messages_.queue_error(kInvalidSyntax, t.text);
          continue;
        }
        function_params_.push_back(t.text);
      }
      return true;
    }
    case ActorId::FunctionBodyOpen:
      if (function_symbol_ >= 0) table_.symbol(function_symbol_).equation.clear();
      return true;
    case ActorId::FunctionBodyToken: {
      if (function_symbol_ < 0) return true;
      Token copy = token;
      // For a function f with parameters a and b, the body "f = a & b;" is stored as ".P0 = .P1 &
      // .P2 ;". The first matching position wins when a name occurs twice.
      if (is_name_code(token.code)) {
        for (std::size_t i = 0; i < function_params_.size(); ++i) {
          if (function_params_[i] != token.text) continue;
          copy = make_token(kWord, kParameterMarker + std::to_string(i));
          break;
        }
      }
      table_.symbol(function_symbol_).equation.push_back(std::move(copy));
      return true;
    }
    case ActorId::FunctionBodyClose:
      // Set at the closing of the body, so a call that comes before this finds no usable
      // definition and is reported as undefined.
      if (function_symbol_ >= 0) table_.symbol(function_symbol_).has_equation = true;
      function_symbol_ = -1;
      return true;

    case ActorId::CallOpen:
      // While arguments are read, a field name stays one name; expanded into its members it would
      // count as several arguments.
      field_expansion_ = false;
      level_state(grammar);
      grammar.push_level();
      level_state(grammar).object_start = 0;
      return true;
    case ActorId::CallArguments:
      // Saved on a stack until FunctionCall takes the last entry, which lets a call inside an
      // argument finish before the outer one.
      call_args_.push_back(grammar.pop_level());
      levels_.pop_back();
      return true;
    case ActorId::FunctionCall:
      on_function_call(grammar);
      return true;
    case ActorId::OperandVars: {
      // A refused call leaves no operand, and on_operand_vars treats an empty list as a fatal
      // internal error. Returning true here keeps it from being run.
      const bool dropped = dropped_call_;
      dropped_call_ = false;
      if (!dropped || !grammar.work_list().empty() || token.code == kColon) return false;
      take_list(grammar);  // the operand was a call that gave nothing
      return true;
    }
    default:
      return false;
  }
}

// Takes the latest saved arguments and the function name that ends the work list, then expands the
// body. A refused call sets dropped_call_ and leaves the name removed, so the statement can still
// be read to its end.
void DeclarationActors::on_function_call(GrammarInterpreter& grammar) {
  if (call_args_.empty()) return;  // the arguments were not read (already reported)
  const TokenList args = std::move(call_args_.back());
  call_args_.pop_back();
  if (call_args_.empty()) field_expansion_ = true;

  TokenList& list = grammar.work_list();
  if (list.empty()) return;
  const std::string name = list.back().text;
  list.pop_back();

  const int function = table_.find(name, {}, kUserFunction);
  if (function < 0) {
    messages_.queue_error(kUndefinedFunction, name);
    dropped_call_ = true;
    return;
  }
  const Symbol& f = table_.symbol(function);
  if (!f.has_equation) {
    messages_.queue_symbol_error(kUndefinedFunction, f.name, f.ext);
    dropped_call_ = true;
    return;
  }

  // How deep this call is in expansions: one more than the call whose result the
  // statement assigns.
  int depth = 1;
  // A call in a source statement has depth 1. Its body assigns ".0.f", and a call found in that
  // statement looks up call_depth_[0] and gets depth 2.
  for (const LeftSymbol& left : left_) {
    const int n = result_call_number(table_.symbol(left.symbol).name);
    if (n >= 0 && static_cast<std::size_t>(n) < call_depth_.size())
      depth = std::max(depth, call_depth_[n] + 1);
  }
  // The body's size is tested before anything is copied. The message is given once, and later
  // calls over a limit are dropped silently.
  if (depth > kMaxExpansionDepth || call_counter_ >= kMaxExpansions ||
      generated_tokens_ + f.equation.size() > kMaxGeneratedTokens) {
    if (!expansion_cap_reported_) {
      messages_.queue_error(kFunctionTooDeep, name);
      expansion_cap_reported_ = true;
    }
    dropped_call_ = true;
    return;
  }

  // The call number keeps result names apart, and it stands in front of the function name, so it
  // survives when a long name is cut.
  std::string result = common::format(".%d.%s", call_counter_, name.c_str());
  if (result.size() > kMaxNameLength) result.resize(kMaxNameLength);
  // The list and the counter must grow together, since the N in ".N.name" is used as an index into
  // call_depth_.
  call_depth_.push_back(depth);
  ++call_counter_;

  // Argument i at position i; position 0 is the result.
  std::vector<TokenList> positions;
  positions.push_back(TokenList{make_token(kWord, result)});
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].code == kExtension) continue;
    const std::string ext =
        i + 1 < args.size() && args[i + 1].code == kExtension ? args[i + 1].text : std::string();
    positions.push_back(argument_tokens(args[i], ext));
  }

  TokenList body;
  std::size_t highest = 0;
  bool count_error = false;
  for (const Token& t : f.equation) {
    if (t.code != kWord || t.text.compare(0, kParameterMarker.size(), kParameterMarker) != 0) {
      body.push_back(t);
      continue;
    }
    const std::string digits = t.text.substr(kParameterMarker.size());
    // At most nine digits are let through, which keeps std::stoul within range.
    if (digits.empty() || digits.size() > 9) messages_.fatal(kInternalBadParameterMarker);
    const std::size_t position = std::stoul(digits);
    // The body asks for an argument the call did not give. The scan goes on and the error is
    // reported once after the loop.
    if (position >= positions.size()) {
      count_error = true;
      continue;
    }
    highest = std::max(highest, position);
    body.insert(body.end(), positions[position].begin(), positions[position].end());
  }
  // Surplus arguments show against the highest marker met in the body: with markers up to ".P2"
  // and three arguments, 2 + 1 < 4 reports an error.
  if (count_error || highest + 1 < positions.size()) {
    messages_.queue_error(kFunctionArgumentCount, name);
  } else {
    // Adds "append <result> = 'h'0;". ORing with 0 leaves the result unchanged, yet gives it an
    // equation even when the body assigns none.
    body.push_back(make_token(kAppend, "append"));
    body.push_back(make_token(kWord, result));
    body.push_back(make_token(kAssign, "="));
    body.push_back(make_token(kQuote, "'"));
    body.push_back(make_token(kWord, "h"));
    body.push_back(make_token(kQuote, "'"));
    body.push_back(make_token(kNumber, "0"));
    body.push_back(make_token(kSemicolon, ";"));
    generated_tokens_ += body.size();
    // The copy waits here because the calling statement is still being read. Calls inside it are
    // expanded in turn when its own statements are parsed.
    pending_.insert(pending_.end(), body.begin(), body.end());
  }
  // The result name is read next and serves as the operand in place of the call. This also happens
  // after a wrong argument count, so the statement keeps its shape.
  grammar.push_input_front(make_token(kWord, result));
}

void DeclarationActors::flush_pending(GrammarInterpreter& grammar) {
  if (pending_.empty()) return;
  grammar.push_input_back(pending_);
  pending_.clear();
}

// The operand after "==": all its elements go to the first left-hand symbol; a single
// number stands for as many bits as the vector before "==" has, don't-cares kept.
bool DeclarationActors::on_comparison_right(GrammarInterpreter& grammar) {
  // False leaves the operand to the ordinary handling; that is the answer unless the first
  // symbol's equation ends in "==" right now.
  if (left_.empty() || grammar.current().code == kColon) return false;
  const LeftSymbol target = left_.front();
  {
    const TokenList& equation = table_.symbol(target.symbol).equation;
    if (equation.empty() || equation.back().code != kCompare) return false;
  }
  // The list is taken even when the target is closed, so its tokens do not leak into the next
  // operand.
  const TokenList list = take_list(grammar);
  if (target.done || target.rejected) return true;

  // Symbols may be created below: the equation is looked up again for every token.
  const auto equation = [&]() -> TokenList& { return table_.symbol(target.symbol).equation; };
  std::size_t left_size = 0;
  // Counts back from the "==" that ends the equation: for "a b c ==" it finds 3 elements.
  for (std::size_t i = equation().size() - 1; i > 0 && is_vector_element(equation()[i - 1]); --i) ++left_size;

  std::size_t elements = 0;
  for (const Token& t : list) elements += t.code == kExtension ? 0 : 1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Token& t = list[i];
    if (t.code == kExtension) continue;
    const bool negated = (t.flags & kTokenNegated) != 0;
    if ((t.flags & kTokenNumber) != 0) {
      const std::size_t bits = elements == 1 ? std::max<std::size_t>(left_size, 1) : 1;
      // The highest bit goes first to match the order of the vector: [a, b, c] == 5 appends 1, 0,
      // 1. In a list of several elements each number gives one bit.
      for (std::size_t b = bits; b-- > 0;) {
        if (b < 32 && ((t.number.dont_care >> b) & 1u) != 0) {
          equation().push_back(dont_care_token());
        } else {
          equation().push_back(bit_token(b < 32 ? (t.number.value >> b) & 1u : 0u, negated));
        }
      }
      continue;
    }
    const std::string ext =
        i + 1 < list.size() && list[i + 1].code == kExtension ? list[i + 1].text : std::string();
    const int index = table_.find_or_create(t.text, ext);
    table_.symbol(index).flags |= kRhsv;
    equation().push_back(reference_to(index, negated));
  }
  return true;
}

void DeclarationActors::finish_comparison() {
  if (left_.empty() || left_.front().rejected) return;
  Symbol& s = table_.symbol(left_.front().symbol);
  TokenList& eq = s.equation;
  std::size_t at = next_comparison(eq);
  if (at == eq.size()) return;

  if (s.ext != "cmp") {
    // Written as a property for other tools; it is no equation of this design.
    const auto text_of = [&](const Token& t) {
      return (t.flags & kTokenSymbol) != 0 ? table_.symbol(t.symbol).name : t.text;
    };
    std::vector<std::string> left;
    std::vector<std::string> right;
    for (std::size_t i = 0; i < eq.size(); ++i) {
      if (i != at) (i < at ? left : right).push_back(text_of(eq[i]));
    }
    // Unequal sizes merely give a warning for a property, while in a ".cmp" equation they are
    // fatal in rewrite_comparison.
    if (left.size() != right.size()) {
      messages_.console_text(
          common::format("Warning: Different size of vectors to be compared: %s.%s\n", s.name.c_str(), s.ext.c_str()));
    }
    if (options_.properties != nullptr) options_.properties->text.comparison(s.name, s.ext, left, right);
    // With the equation emptied and has_equation cleared, the name counts as unassigned, and a
    // later statement may assign it.
    eq.clear();
    s.has_equation = false;
    return;
  }
  // Every comparison of the equation is rewritten, from the first on; one whose left side
  // is the result of another, as in [a] == [b] == [c], has no vector there and is refused.
  for (; at < eq.size(); at = next_comparison(eq)) rewrite_comparison(s, at);
}

std::size_t DeclarationActors::next_comparison(const TokenList& eq) {
  std::size_t at = 0;
  while (at < eq.size() && eq[at].code != kCompare) ++at;
  return at;
}

// The vectors on both sides of the "==" at `at` become ( !(r0 $ l0) & !(r1 $ l1) ... ).
void DeclarationActors::rewrite_comparison(Symbol& s, std::size_t at) {
  // In "( a b == c d ) & e" the scans give start 1, at 3 and end 6, so both sides have size 2. The
  // outcome is "( ( !(c $ a) & !(d $ b) ) ) & e".
  TokenList& eq = s.equation;
  std::size_t start = at;
  while (start > 0 && is_vector_element(eq[start - 1])) --start;
  std::size_t end = at + 1;
  while (end < eq.size() && is_vector_element(eq[end])) ++end;
  const std::size_t size = at - start;
  if (size == 0 || size != end - at - 1) messages_.fatal(kComparisonSizeMismatch, s.name);

  TokenList rewritten(eq.begin(), eq.begin() + static_cast<std::ptrdiff_t>(start));
  Token open = make_token(kLParen, "(");
  rewritten.push_back(open);
  bool first = true;
  for (std::size_t j = 0; j < size; ++j) {
    const Token& right = eq[at + 1 + j];
    // A don't-care on the right matches either value, so its position adds no term.
    if (is_dont_care(right)) continue;
    if (!first) rewritten.push_back(make_token(kAnd, "&"));
    first = false;
    // XOR is 1 where two bits differ, so its negation is 1 where they agree, and the AND of all
    // terms is 1 when the whole vectors agree.
    Token negated_open = open;
    negated_open.flags = kTokenNegated;
    rewritten.push_back(negated_open);
    rewritten.push_back(right);
    rewritten.push_back(make_token(kXor, "$"));
    rewritten.push_back(eq[start + j]);
    rewritten.push_back(make_token(kRParen, ")"));
  }
  if (first) rewritten.push_back(bit_token(1, false));  // every position don't-cared
  rewritten.push_back(make_token(kRParen, ")"));
  // The tokens after the right vector are kept, so a further comparison is still there for the
  // next pass of the caller's loop.
  rewritten.insert(rewritten.end(), eq.begin() + static_cast<std::ptrdiff_t>(end), eq.end());
  eq = std::move(rewritten);
}

}  // namespace drom::parser

// State machines (SEQUENCE, SEQUENCED, SEQUENCEJK, SEQUENCERS, SEQUENCET) and CONDITION
// blocks. The clauses fill a state table while the statement is read; at the closing "}"
// the table is turned into APPEND equations, one generated statement at a time, each
// pushed to the front of the input after ".nsq" and parsed like a source statement.
//
// With option o a present state is decoded from its lowest set bit alone. A present state
// that has no such bit among the state variables (state 0, or a bit beyond the list) is
// decoded in full instead: all state variables matched against its value, so state 0 of a
// one-hot machine is the state in which every state bit is low.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/common/text_format.hpp"
#include "compiler/phases/parser/number_literals.hpp"
#include "compiler/phases/parser/parser_actors.hpp"

namespace drom::parser {
namespace {

// The state table's capacity grows by this many entries whenever on_clause_end finds it full, so
// 50, then 100, and so on.
constexpr std::size_t kStateTableStep = 50;
// Kinds passed to fatal when generate_next meets an entry that the clause actors should never have
// built; they are internal checks, not source errors.
constexpr int kInternalBadTransitionKind = 1037;
constexpr int kInternalBadOutputKind = 1038;
constexpr int kInternalNoOutputs = 1039;

// Extension codes of the register types.
constexpr std::uint16_t kCodeD = 1;
// The switches in generate_next spell the register codes as literals (1, 8, 9, 10, 11, 27), so a
// change to one of these values has to be made there as well.
constexpr std::uint16_t kCodeT = 27;
constexpr std::uint16_t kCodeJ = 10;
constexpr std::uint16_t kCodeK = 11;
constexpr std::uint16_t kCodeS = 8;
constexpr std::uint16_t kCodeR = 9;

Token plain(std::uint8_t code, std::string text) {
  Token t;
  t.code = code;
  t.text = std::move(text);
  return t;
}

std::string hex(std::uint32_t value) { return common::format("%lx", static_cast<unsigned long>(value)); }

// Chooses between kIndexedWord and kWord for names written back to the input, since generated
// tokens must carry the right code themselves.
bool trailing_digit(const std::string& text) {
  return !text.empty() && text.back() >= '0' && text.back() <= '9';
}

// One name (or number) of a variable list, with its extension and polarity.
struct Var {
  Token token;
  std::string ext;
  bool negated = false;
  bool number = false;
};

// Folds a flat token list into variables: an extension token yields no entry of its own but is
// picked up by the name just before it. The tokens q1, extension d, q0 thus give two entries, the
// first with ext "d".
std::vector<Var> vars_of(const TokenList& list) {
  std::vector<Var> vars;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].code == kExtension) continue;
    Var v;
    v.token = list[i];
    v.negated = (list[i].flags & kTokenNegated) != 0;
    v.number = (list[i].flags & kTokenNumber) != 0;
    if (i + 1 < list.size() && list[i + 1].code == kExtension) v.ext = list[i + 1].text;
    vars.push_back(std::move(v));
  }
  return vars;
}

// A variable as it reads back: its name with extension `ext` (none: none), negated when asked.
void write_var(const Var& v, const std::string& ext, bool negated, TokenList& out) {
  if (negated) out.push_back(plain(kNot, "!"));
  if (v.number) {
    // A number is rebuilt from its value, not from its text, and takes no extension.
    const TokenList digits = number_tokens(v.token.number);
    out.insert(out.end(), digits.begin(), digits.end());
    return;
  }
  out.push_back(plain(trailing_digit(v.token.text) ? kIndexedWord : kWord, v.token.text));
  if (!ext.empty()) {
    out.push_back(plain(kDot, "."));
    out.push_back(plain(kWord, ext));
  }
}

void write_hex(std::uint32_t value, TokenList& out) {
  const TokenList digits = number_tokens({value, 0});
  out.insert(out.end(), digits.begin(), digits.end());
}

// The bit a list element stands at, as equations distribute a number over a left-hand
// list: the index of an indexed name below 32 when there are several, else the position
// counted from the last.
int bit_of(const Var& v, std::size_t position, std::size_t count) {
  // [q3,q1] gives bits 3 and 1, while [a,b,c] gives 2, 1 and 0. A single element gets bit 0
  // whatever its index, so q5 alone still receives the lowest bit of the number.
  const long index = v.number ? -1 : name_index(v.token.text);
  if (count == 1 || index < 0 || index > 31) return static_cast<int>(count - 1 - position);
  return static_cast<int>(index);
}

}  // namespace

// Drops the whole machine, including a half-read clause and the generation cursor. The counter
// sequence_inputs_ lies outside this state and is not touched, so the next machine goes on
// numbering its inputs from there.
void DeclarationActors::reset_sequences() { sequence_ = SequenceState{}; }

// Returns true when the actor belonged to a state machine or CONDITION block, and false when the
// caller has to look elsewhere. GeneratedStatementDone is shared with TABLE rows, and the
// generating flag tells the two apart.
bool DeclarationActors::on_sequence_actor(ActorId id, const Token& token, GrammarInterpreter& grammar) {
  switch (id) {
    case ActorId::SequenceKeyword:
    case ActorId::ConditionKeyword:
      on_sequence_keyword(token);
      return true;
    case ActorId::StateVars:
      sequence_.state_vars = take_list(grammar);
      return true;
    case ActorId::SequenceOpen:
    case ActorId::ConditionOpen:
      return true;
    case ActorId::Present:
      // The numbers read from here on are gathered in numbers_ until on_present_number takes them;
      // clearing first keeps numbers of an earlier construct out of the state value.
      numbers_.clear();
      collecting_numbers_ = true;
      match_context_ = false;
      return true;
    case ActorId::PresentNumber:
      on_present_number();
      return true;
    case ActorId::Default:
      // Only a flag is set, because NEXT and OUT read it later to pick their default kinds. It
      // holds until on_clause_end.
      sequence_.clause_default = true;
      return true;
    case ActorId::Next:
      on_next(sequence_.clause_default);
      return true;
    case ActorId::NextNumber:
      on_next_number();
      return true;
    case ActorId::Out:
      on_out();
      return true;
    case ActorId::OutVars: {
      TokenList vars = take_list(grammar);
      // Appended rather than assigned, so several OUT parts of one clause end up in one output
      // list and one equation per register type.
      sequence_.current.outputs.insert(sequence_.current.outputs.end(), vars.begin(), vars.end());
      return true;
    }
    case ActorId::If:
      on_if_start();
      return true;
    case ActorId::IfCondition:
      on_if_condition();
      return true;
    case ActorId::ClauseEnd:
      on_clause_end();
      return true;
    case ActorId::SequenceClose:
      on_sequence_close(grammar);
      return true;
    case ActorId::GeneratedStatementDone:
      if (!sequence_.generating) return false;  // a TABLE row's equation
      // This closes the generation loop: the end of each generated statement pushes the next one,
      // and the first false return discards the machine.
      if (!generate_next(grammar)) reset_sequences();
      return true;
    default:
      return false;
  }
}

void DeclarationActors::on_sequence_keyword(const Token& token) {
  reset_sequences();
  SequenceState& s = sequence_;
  s.active = true;
  base_ = 'h';
  // Outputs without a register use one pseudo register with code 0 and no extension. It makes
  // generate_next run pass 3 once per entry and keep the extension each output was written with.
  s.async_regs.push_back({0, {}});
  // For the keywords that name a register type, the same registers serve the next-state equations
  // and the registered outputs.
  const auto fixed = [&s](std::vector<SequenceRegister> regs) {
    s.next_regs = regs;
    s.sync_regs = std::move(regs);
  };
  switch (token.code) {
    case kSequence: {
      // Plain SEQUENCE takes its register types from the device, separately for state bits and
      // registered outputs; lacking either is fatal.
      const DeviceFacts& device = devices_.device_of(group());
      if (device.sets_na8()) na8_ = true;
      if (device.next_state.empty() || device.sync_out.empty()) {
        messages_.fatal(kNoSynchronousStateMachines, group().device);
      }
      for (const DeviceFacts::Register& r : device.next_state) s.next_regs.push_back({r.code, r.ext});
      for (const DeviceFacts::Register& r : device.sync_out) s.sync_regs.push_back({r.code, r.ext});
      break;
    }
    case kSequenced:
      fixed({{kCodeD, "d"}});
      break;
    case kSequencejk:
      fixed({{kCodeJ, "j"}, {kCodeK, "k"}});
      break;
    case kSequencers:
      fixed({{kCodeS, "s"}, {kCodeR, "r"}});
      break;
    case kSequencet:
      fixed({{kCodeT, "t"}});
      break;
    default: {  // CONDITION
      const DeviceFacts& device = devices_.device_of(group());
      if (device.sets_na8()) na8_ = true;
      // A CONDITION block has no PRESENT, so state 0 is set as already seen. All clauses then
      // share that state, which lets a DEFAULT find the IF inputs of the others, and generate_next
      // leaves the state decode out of the output equations.
      s.condition = true;
      s.present_seen = true;
      s.present = 0;
      break;
    }
  }
  s.states.reserve(kStateTableStep);
}

// Accepts exactly one number that does not start a range. On an error present and present_seen
// keep their former values.
void DeclarationActors::on_present_number() {
  collecting_numbers_ = false;
  const TokenList values = std::move(numbers_);
  numbers_.clear();
  if (values.size() != 1 || values.front().code == kRangeFirst) {
    messages_.queue_error(kInvalidPresentState, {});
    return;
  }
  const std::uint32_t value = values.front().number.value;
  // Only states that already own a stored clause count as duplicates. The message is queued once,
  // and the value is still taken as the present state.
  for (const StateEntry& e : sequence_.states) {
    if (e.ps == value) {
      messages_.queue_error(kDuplicatePresentState, hex(value));
      break;
    }
  }
  sequence_.present = value;
  sequence_.present_seen = true;
}

// Sets the transition kind ttran: 1 unconditional, 2 under IF, 5 default; 0 remains for a clause
// without NEXT. An IF takes precedence over the default flag.
void DeclarationActors::on_next(bool default_clause) {
  StateEntry& e = sequence_.current;
  if (sequence_.clause_if) {
    e.ttran = 2;
  } else {
    for (const StateEntry& other : sequence_.states) {
      // A state may hold one transition of kind 1 or 5. Two defaults give kMultipleSyncDefaults; a
      // default together with an unconditional NEXT, or two unconditional ones, gives
      // kMultipleUnconditional. IF transitions are skipped here since any number of them may
      // coexist.
      if (other.ps != sequence_.present || (other.ttran != 5 && other.ttran != 1)) continue;
      const bool both_default = other.ttran == 5 && default_clause;
      messages_.queue_error(both_default ? kMultipleSyncDefaults : kMultipleUnconditional,
                            hex(sequence_.present));
    }
    e.ttran = default_clause ? 5 : 1;
  }
  numbers_.clear();
  collecting_numbers_ = true;
  match_context_ = false;
}

void DeclarationActors::on_next_number() {
  collecting_numbers_ = false;
  const TokenList values = std::move(numbers_);
  numbers_.clear();
  if (values.size() != 1 || values.front().code == kRangeFirst) {
    messages_.queue_error(kInvalidNextStateNumber, {});
    return;
  }
  // Whether this state exists cannot be checked yet, because its PRESENT may come later;
  // on_sequence_close does it.
  sequence_.current.ns = values.front().number.value;
}

// Sets the output kind tout from what the clause has read so far, so NEXT has to be handled before
// OUT. With a transition the outputs are registered: ttran 1, 2 and 5 give 3, 4 and 6. Without one
// they are 1 unconditional, 2 under IF, 5 default. For example, IF with NEXT and OUT ends as ttran
// 2, tout 4.
void DeclarationActors::on_out() {
  StateEntry& e = sequence_.current;
  if (e.tout != 0) return;  // a further OUT part adds to the outputs
  switch (e.ttran) {
    case 1:
      e.tout = 3;
      return;
    case 2:
      e.tout = 4;
      return;
    case 5:
      e.tout = 6;
      return;
    default:
      break;
  }
  if (sequence_.clause_if) {
    e.tout = 2;
    return;
  }
  const bool is_default = sequence_.clause_default;
  // The same rule as in on_next, applied to outputs without a transition: one unconditional or
  // default clause per state.
  for (const StateEntry& other : sequence_.states) {
    if (other.ps != sequence_.present || (other.tout != 5 && other.tout != 1)) continue;
    const bool both_default = other.tout == 5 && is_default;
    messages_.queue_error(both_default ? kMultipleAsyncDefaults : kMultipleUnconditional,
                          hex(sequence_.present));
  }
  e.tout = is_default ? 5 : 1;
}

// Turns the IF condition into the equation of a generated symbol .in0, .in1 and so on. The symbol
// is installed as the left side, as if an assignment to it had been read, and the condition that
// follows becomes its right side. The state equations then refer to the condition by that name.
void DeclarationActors::on_if_start() {
  sequence_.clause_if = true;
  const std::string name = common::format(".in%d", sequence_inputs_++);
  const int index = table_.find_or_create(name);
  Symbol& s = table_.symbol(index);
  s.flags |= kLhsv;
  s.has_equation = true;
  // A non-negative index marks the entry as conditional; input_term and not_inputs skip entries
  // whose input is below 0.
  sequence_.current.input = index;
  left_.clear();
  left_.push_back(LeftSymbol{index});
  last_left_ = index;
  in_delimiters_ = false;
  append_ = false;
}

// Completes the condition's equation, then clears the left side and the negation state so that
// nothing of the condition carries over into the NEXT and OUT parts.
void DeclarationActors::on_if_condition() {
  finish_comparison();
  left_.clear();
  in_delimiters_ = false;
  negations_ = 0;
  pending_not_ = false;
}

// Files the clause in the state table and resets what belongs to one clause. The present state is
// kept, so further clauses after the same PRESENT land under it.
void DeclarationActors::on_clause_end() {
  StateEntry entry = std::move(sequence_.current);
  sequence_.current = StateEntry{};
  sequence_.clause_if = false;
  sequence_.clause_default = false;
  collecting_numbers_ = false;
  if (sequence_.present_seen) {
    entry.ps = sequence_.present;
  } else {
    // A clause before any PRESENT is reported but still stored, under state 0, so reading can go
    // on.
    messages_.queue_error(kInvalidPresentState, {});
    entry.ps = 0;
  }
  if (sequence_.states.size() == sequence_.states.capacity())
    sequence_.states.reserve(sequence_.states.size() + kStateTableStep);
  sequence_.states.push_back(std::move(entry));
}

void DeclarationActors::on_sequence_close(GrammarInterpreter& grammar) {
  SequenceState& s = sequence_;
  for (const StateEntry& e : s.states) {
    // An entry without NEXT has no next state to look up.
    if (e.ttran == 0) continue;
    bool found = false;
    for (const StateEntry& other : s.states) found = found || other.ps == e.ns;
    if (!found) messages_.queue_error(kInvalidNextState, hex(e.ns));
  }
  if (s.states.empty()) {
    reset_sequences();
    return;
  }
  // Must be set before the first statement is pushed, since GeneratedStatementDone continues the
  // machine only while this flag is on.
  s.generating = true;
  s.gen_entry = 0;
  s.gen_pass = 1;
  s.gen_reg = 0;
  if (!generate_next(grammar)) reset_sequences();
}

// Pushes the next generated statement to the front of the input; false when none is left.
bool DeclarationActors::generate_next(GrammarInterpreter& grammar) {
  // The cursor gen_entry, gen_pass, gen_reg lives in sequence_, so each call resumes where the
  // last stopped. Registers vary fastest, then passes (1 next state, 2 registered outputs, 3 other
  // outputs), then entries. A SEQUENCEJK clause with IF, NEXT and OUT yields four statements: j
  // and k for the state, then j and k for the outputs.
  SequenceState& s = sequence_;
  const std::vector<Var> state_vars = vars_of(s.state_vars);

  // P: the present-state decode.
  const auto decode = [&](const StateEntry& e, TokenList& out) {
    if (options_.one_hot && e.ps != 0) {
      const int bit = std::countr_zero(e.ps);
      if (static_cast<std::size_t>(bit) < state_vars.size()) {
        // The last state variable is bit 0. With [q3,q2,q1,q0] and state 4 the lowest set bit is
        // 2, index 4 - 1 - 2 = 1, and the decode is q2 alone.
        const Var& v = state_vars[state_vars.size() - 1 - static_cast<std::size_t>(bit)];
        write_var(v, v.ext, v.negated, out);
        return;
      }
    }
    // The full decode is written as a match, such as [q1,q0]:2, which the grammar expands through
    // on_match.
    out.push_back(plain(kLBracket, "["));
    for (std::size_t i = 0; i < state_vars.size(); ++i) {
      if (i > 0) out.push_back(plain(kComma, ","));
      write_var(state_vars[i], state_vars[i].ext, state_vars[i].negated, out);
    }
    out.push_back(plain(kRBracket, "]"));
    out.push_back(plain(kColon, ":"));
    write_hex(e.ps, out);
  };
  // "& !( inputs of the same state's entries that `counts` )". When there are none the
  // factor would be !(0), always true, and is left out: a constant 0 written between the
  // delimiters would end the term there and leave its parentheses open.
  const auto not_inputs = [&](const StateEntry& e, auto counts, TokenList& out) {
    // With IF inputs .in0 and .in1 in the same state this writes & !(.in0 # .in1), which makes a
    // default hold only when no condition of its state does.
    TokenList inputs;
    for (const StateEntry& other : s.states) {
      if (other.ps != e.ps || other.input < 0 || !counts(other)) continue;
      if (!inputs.empty()) inputs.push_back(plain(kOr, "#"));
      const std::string& name = table_.symbol(other.input).name;
      inputs.push_back(plain(trailing_digit(name) ? kIndexedWord : kWord, name));
    }
    if (inputs.empty()) return;
    out.push_back(plain(kAnd, "&"));
    out.push_back(plain(kNot, "!"));
    out.push_back(plain(kLParen, "("));
    out.insert(out.end(), inputs.begin(), inputs.end());
    out.push_back(plain(kRParen, ")"));
  };
  const auto input_term = [&](const StateEntry& e, TokenList& out) {
    if (e.input < 0) return;
    out.push_back(plain(kAnd, "&"));
    const std::string& name = table_.symbol(e.input).name;
    out.push_back(plain(trailing_digit(name) ? kIndexedWord : kWord, name));
  };
  // Opens a statement up to the left-hand list. The caller closes the bracket and writes .odel,
  // which the .fdel in tail pairs with.
  const auto head = [](TokenList& out) {
    out.push_back(plain(kDotNsq, ".nsq"));
    out.push_back(plain(kAppend, "append"));
    out.push_back(plain(kLBracket, "["));
  };
  const auto tail = [](TokenList& out) {
    out.push_back(plain(kDotFdel, ".fdel"));
    out.push_back(plain(kSemicolon, ";"));
  };

  while (s.gen_entry < s.states.size()) {
    const StateEntry& e = s.states[s.gen_entry];
    if (e.ttran != 0 && e.ttran != 1 && e.ttran != 2 && e.ttran != 5)
      messages_.fatal(kInternalBadTransitionKind);
    if (e.tout < 0 || e.tout > 6) messages_.fatal(kInternalBadOutputKind);
    const bool pass_used = (s.gen_pass == 1 && e.ttran != 0) ||
                           (s.gen_pass == 2 && (e.tout == 3 || e.tout == 4 || e.tout == 6)) ||
                           (s.gen_pass == 3 && (e.tout == 1 || e.tout == 2 || e.tout == 5));
    const std::vector<SequenceRegister>& regs =
        s.gen_pass == 1 ? s.next_regs : (s.gen_pass == 2 ? s.sync_regs : s.async_regs);
    // Nothing to write for this pass, or its registers are used up: start the next pass at
    // register 0, and after pass 3 go to the next entry.
    if (!pass_used || s.gen_reg >= regs.size()) {
      s.gen_reg = 0;
      if (++s.gen_pass > 3) {
        s.gen_pass = 1;
        ++s.gen_entry;
      }
      continue;
    }
    // The cursor moves on before the statement is built, so the next call takes the following
    // register.
    const SequenceRegister& reg = regs[s.gen_reg++];
    TokenList out;
    head(out);
    if (s.gen_pass == 1) {
      // Next-state equation.
      for (std::size_t i = 0; i < state_vars.size(); ++i) {
        if (i > 0) out.push_back(plain(kComma, ","));
        write_var(state_vars[i], reg.ext, false, out);
      }
      // The value depends on the register type. From state 1 to state 2, D loads 2, the set side
      // (S, J) gets 2 & ~1 = 2, the reset side (R, K) gets 1 & ~2 = 1, and T gets 1 ^ 2 = 3, the
      // bits that change.
      std::uint32_t f = e.ns;
      switch (reg.code) {
        case 1:
        case 21:
          f = e.ns;
          break;
        case 8:
        case 10:
        case 22:
          f = e.ns & ~e.ps;
          break;
        case 9:
        case 11:
          f = e.ps & ~e.ns;
          break;
        case 27:
        case 31:
          f = e.ps ^ e.ns;
          break;
        default:
          messages_.queue_error(kInvalidSequenceFlipFlop, reg.ext);
          break;
      }
      out.push_back(plain(kRBracket, "]"));
      out.push_back(plain(kAssign, "="));
      out.push_back(plain(kDotOdel, ".odel"));
      write_hex(f, out);
      out.push_back(plain(kAnd, "&"));
      decode(e, out);
      if (e.ttran == 2) input_term(e, out);
      if (e.ttran == 5)
        not_inputs(
            e, [](const StateEntry& o) { return o.ttran == 2 || o.tout == 4; }, out);
    } else {
      // Output equation.
      const std::vector<Var> outputs = vars_of(e.outputs);
      if (outputs.empty()) messages_.fatal(kInternalNoOutputs);
      std::uint32_t v = 0;
      if (s.condition) {
        // All ones, so each output's equation reduces to its input terms whatever bit it stands
        // at.
        v = 0xFFFFFFFFu;
      } else {
        // Keeps an unknown register type from being reported once per output.
        bool reported = false;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
          bool one = true;
          // Set-type registers get a 1 for plain outputs, reset-type ones for negated outputs. For
          // OUT [a,!b] with SEQUENCERS, the s equation carries 2 (a) and the r equation carries 1
          // (b).
          switch (reg.code) {
            case 0:
            case 31:
              one = true;
              break;
            case 1:
            case 8:
            case 10:
            case 21:
            case 22:
            case 27:
              one = !outputs[i].negated;
              break;
            case 9:
            case 11:
              one = outputs[i].negated;
              break;
            default:
              if (!reported) messages_.queue_error(kInvalidSequenceFlipFlop, reg.ext);
              reported = true;
              break;
          }
          if (one) v |= 1u << bit_of(outputs[i], i, outputs.size());
        }
      }
      for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (i > 0) out.push_back(plain(kComma, ","));
        // The negation is already accounted for in v, so names go out plain. Registered outputs
        // take the register's extension in place of their own.
        write_var(outputs[i], reg.code == 0 && reg.ext.empty() ? outputs[i].ext : reg.ext, false, out);
      }
      out.push_back(plain(kRBracket, "]"));
      out.push_back(plain(kAssign, "="));
      out.push_back(plain(kDotOdel, ".odel"));
      write_hex(v, out);
      if (!s.condition) {
        out.push_back(plain(kAnd, "&"));
        decode(e, out);
      }
      if (e.tout == 2 || e.tout == 4) input_term(e, out);
      // A default without a transition yields only to IF clauses that likewise have outputs but no
      // NEXT.
      if (e.tout == 5)
        not_inputs(
            e, [](const StateEntry& o) { return o.tout == 2; }, out);
      // These are the inputs that also block a default transition, so default registered outputs
      // are active under the same condition as the default NEXT.
      if (e.tout == 6)
        not_inputs(
            e, [](const StateEntry& o) { return o.ttran == 2 || o.tout == 4; }, out);
    }
    tail(out);
    // One statement at a time: the rest follow when the grammar reports this one done.
    grammar.push_input_front(out);
    return true;
  }
  return false;
}

}  // namespace drom::parser

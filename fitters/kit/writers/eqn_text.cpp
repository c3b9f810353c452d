#include "fitters/kit/writers/eqn_text.hpp"

#include <array>
#include <cctype>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace drom::fitkit {

namespace {

// How tightly a written expression binds: an OR needs brackets under '*' or '!', an AND
// under '!'; a name or a '!' term never does.
enum class Binding { Or, And, Atom };

// A written expression, or a constant that is still to be folded into its parent.
struct Fragment {
  std::string text;
  Binding binding = Binding::Atom;
  int constant = -1;     // 0 or 1 while the expression is a constant
  bool is_name = false;  // a name, or '!' before a name
  // For '!' before an expression that is no name: that expression, which a second '!' gives
  // back (berkeley-abc's read_eqn refuses "!!(", or misreads it inside a product).
  std::shared_ptr<const Fragment> complement_of = nullptr;
};

Fragment Constant(bool value) { return Fragment{{}, Binding::Atom, value ? 1 : 0}; }
Fragment NameFragment(std::string name) { return Fragment{std::move(name), Binding::Atom, -1, true}; }

std::string Bracketed(const Fragment& fragment, Binding needed) {
  return fragment.binding < needed ? "(" + fragment.text + ")" : fragment.text;
}

// The complement: a double negation folds away, so that the text never holds "!!".
Fragment MakeNot(const Fragment& son) {
  if (son.constant >= 0) return Constant(son.constant == 0);
  if (son.complement_of) return *son.complement_of;
  if (son.is_name && son.text[0] == '!') return NameFragment(son.text.substr(1));
  std::string text(1, '!');
  text += Bracketed(son, Binding::Atom);
  Fragment result{std::move(text), Binding::Atom, -1, son.is_name};
  if (!son.is_name) result.complement_of = std::make_shared<const Fragment>(son);
  return result;
}

// AND (is_and) or OR of the fragments: the absorbing constant decides the whole, the neutral
// one drops out.
Fragment MakeJunction(bool is_and, const std::vector<Fragment>& sons) {
  const int absorbing = is_and ? 0 : 1;
  std::vector<const Fragment*> kept;
  for (const Fragment& son : sons) {
    if (son.constant == absorbing) return Constant(absorbing == 1);
    if (son.constant < 0) kept.push_back(&son);
  }
  if (kept.empty()) return Constant(is_and);
  if (kept.size() == 1) return *kept.front();
  const Binding binding = is_and ? Binding::And : Binding::Or;
  Fragment result{{}, binding};
  for (const Fragment* son : kept) {
    if (!result.text.empty()) result.text += is_and ? " * " : " + ";
    result.text += Bracketed(*son, binding);
  }
  return result;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

class EqnWriter {
 public:
  explicit EqnWriter(const Fct& fct) {
    for (const VarList* list : {&fct.In, &fct.Out, &fct.Local}) {
      for (const VarPtr& var : *list) {
        names_.emplace(var->id, var->name);
        taken_.insert(Lower(var->name));
      }
    }
  }

  // The equations of the locals that XOR operands were given, for the text's end.
  const std::string& xor_locals() const { return xor_locals_; }

  // The tree as a fragment; false when it has no EQN form.
  bool Write(const FctTree& tree, Fragment& fragment) {
    switch (tree.selector) {
      case kConst:
        fragment = Constant(tree.value != 0);  // a value other than 0 or 1 counts as true
        return true;
      case kTrue:
      case kFalse:
        fragment = Constant(tree.selector == kTrue);
        return true;
      case kVarLeaf: {
        const auto found = names_.find(static_cast<int>(tree.value));
        if (found == names_.end()) return false;
        fragment = NameFragment(found->second);
        return true;
      }
      case kParsedVar:
        if (!tree.var) return false;
        fragment = NameFragment(tree.var->name);
        return true;
      default:
        break;
    }
    if (!tree.is_operator() || tree.sons.empty()) return false;
    std::vector<Fragment> sons(static_cast<std::size_t>(tree.sons.count()));
    for (int i = 1; i <= tree.sons.count(); ++i) {
      if (!tree.sons.at(i) || !Write(*tree.sons.at(i), sons[static_cast<std::size_t>(i - 1)])) return false;
    }
    switch (tree.selector) {
      case kNot:
        fragment = MakeNot(sons.front());
        return true;
      case kAnd:
      case kOr:
        fragment = MakeJunction(tree.selector == kAnd, sons);
        return true;
      default: {  // XOR, or XNOR as its complement
        Fragment result = sons.front();
        for (std::size_t i = 1; i < sons.size(); ++i) result = MakeXor(result, sons[i]);
        fragment = tree.selector == kXor ? std::move(result) : MakeNot(result);
        return true;
      }
    }
  }

  bool Name(int id, std::string& name) const {
    const auto found = names_.find(id);
    if (found == names_.end()) return false;
    name = found->second;
    return true;
  }

 private:
  // a ^ b as a * !b + !a * b; a constant operand leaves the other one or its complement.
  // Each operand is written twice, so one that is more than a name is first given a local of
  // its own: nested XORs then grow the text linearly, not exponentially.
  Fragment MakeXor(Fragment a, Fragment b) {
    if (a.constant >= 0) return a.constant == 0 ? b : MakeNot(b);
    if (b.constant >= 0) return b.constant == 0 ? a : MakeNot(a);
    a = AsName(std::move(a));
    b = AsName(std::move(b));
    return MakeJunction(false, {MakeJunction(true, {a, MakeNot(b)}), MakeJunction(true, {MakeNot(a), b})});
  }

  Fragment AsName(Fragment fragment) {
    if (fragment.is_name) return fragment;
    std::string name;
    do {
      name = "xor_" + std::to_string(++xor_count_);
    } while (!taken_.insert(Lower(name)).second);
    xor_locals_ += name + " = " + fragment.text + ";\n";
    return NameFragment(name);
  }

  std::unordered_map<int, std::string> names_;
  std::unordered_set<std::string> taken_;  // every name in lower case
  std::string xor_locals_;
  long xor_count_ = 0;
};

// The words of the equation reader for the kinds of entries, clocks and buffers.
constexpr std::array<std::pair<int, const char*>, 11> kGateKindWords{{
    {T_GATE, "T_GATE"},
    {D_GATE, "D_GATE"},
    {L_GATE, "L_GATE"},
    {JK_GATE, "JK_GATE"},
    {DMUX_GATE, "DMUX_GATE"},
    {LMUX_GATE, "LMUX_GATE"},
    {TH_GATE, "TH_GATE"},
    {ITH_GATE, "ITH_GATE"},
    {RS_GATE, "RS_GATE"},
    {WIRE_GATE, "WIRE_GATE"},
    {BUF_GATE, "BUF_GATE"},
}};
constexpr std::array<std::pair<int, const char*>, 5> kClockKindWords{{
    {kClockNone, "NULL"},
    {kClockRECK, "RECK"},
    {kClockFECK, "FECK"},
    {kClockL0, "L0"},
    {kClockL1, "L1"},
}};
constexpr std::array<std::pair<int, const char*>, 5> kBufferKindWords{{
    {I_BUF, "I_BUF"},
    {O_BUF, "O_BUF"},
    {BI_BUF, "BI_BUF"},
    {TS_BUF, "TS_BUF"},
    {CLK_BUF, "CLK_BUF"},
}};

// The extra wiring in the forms the equation reader reads: a word per signal, '*' for none,
// '!' before an inverted control.
class WiringWriter {
 public:
  explicit WiringWriter(std::vector<std::string>& left_out) : left_out_(left_out) {}

  // The entry as a line of the EXTRA_WIRING section; false (with a line on the left-out
  // list) when the reader has no form for it.
  bool Entry(const WiringEntry& entry, std::string& line) {
    if (const UnknownGate* box = entry.unknown(); box != nullptr && entry.kind == UNKNOWN_GATE) {
      line = "UNKNOWN_GATE " + Word(box->nameA) + " " + Word(box->nameB);
      for (const UnknownGatePin& pin : box->Pins)
        line += std::string(pin.isInput != 0 ? " I " : " O ") + Word(pin.port) + " " + Word(pin.signal);
      return true;
    }
    const char* kind = KindWord(entry.kind);
    if (const Buffer* b = entry.buffer(); b != nullptr && entry.kind == BUF_GATE) {
      const char* buffer_kind = BufferKindWord(b->bufKind);
      if (buffer_kind == nullptr)
        return LeaveOut("the buffer " + Named(b->nameB) + " of kind " + std::to_string(b->bufKind));
      line = std::string(kind) + " " + Word(b->nameA) + " " + Word(b->nameB) + " " + buffer_kind + " " +
             Word(b->in) + " " + Phased(b->en, b->enPhase) + " " + Word(b->pad) + " " + Word(b->out);
      return true;
    }
    const Gate* g = entry.gate();
    if (g == nullptr || kind == nullptr || entry.kind == BUF_GATE)
      return LeaveOut("a wiring entry of kind " + std::to_string(entry.kind) +
                      (g != nullptr ? " (" + Named(g->nameB) + ")" : std::string()));
    const char* clock_kind = ClockKindWord(g->clockKind);
    if (clock_kind == nullptr)
      return LeaveOut("the gate " + Named(g->nameB) + " of clock kind " + std::to_string(g->clockKind));
    line = std::string(kind) + " " + Word(g->nameA) + " " + Word(g->nameB) + " " + Word(g->clock) + " " +
           clock_kind;
    for (const auto& [signal, phase] : {std::pair{&g->reset, g->resetPhase},
                                        {&g->preset, g->presetPhase},
                                        {&g->enable, g->enablePhase},
                                        {&g->oe, g->oePhase}})
      line += " " + Phased(*signal, phase);
    line += " " + Word(g->data) + " " + Phased(g->inJ, g->inJPhase) + " " + Phased(g->inK, g->inKPhase);
    for (const std::string* signal : {&g->extra1, &g->extra2, &g->extra3, &g->out, &g->outBar, &g->outZ})
      line += " " + Word(*signal);
    return true;
  }

 private:
  static std::string Word(const std::string& name) { return name.empty() ? "*" : name; }
  // A control read inverted is written after '!'; any other phase of a named signal reads it
  // as named, as the reader's plain word does.
  static std::string Phased(const std::string& name, int phase) {
    if (name.empty()) return "*";
    return phase == -1 ? "!" + name : name;
  }
  static std::string Named(const std::string& name) { return name.empty() ? "without a name" : name; }

  template <std::size_t N>
  static const char* WordOf(const std::array<std::pair<int, const char*>, N>& table, int code) {
    for (const auto& [known, word] : table) {
      if (known == code) return word;
    }
    return nullptr;
  }
  static const char* KindWord(int kind) { return WordOf(kGateKindWords, kind); }
  static const char* ClockKindWord(int kind) { return WordOf(kClockKindWords, kind); }
  static const char* BufferKindWord(int kind) { return WordOf(kBufferKindWords, kind); }

  bool LeaveOut(std::string what) {
    left_out_.push_back(std::move(what));
    return false;
  }

  std::vector<std::string>& left_out_;
};

std::string VarListText(const char* section, const VarList& list) {
  std::string text = section;
  text += " =";
  for (const VarPtr& var : list) text += " " + var->name;
  return text + ";\n";
}

}  // namespace

std::optional<std::string> EqnText(const Fct& fct) {
  EqnWriter writer(fct);
  std::string text = VarListText("INORDER", fct.In) + VarListText("OUTORDER", fct.Out);
  for (const SingleFctPtr& eq : fct.Eqs) {
    const FctTree* tree = eq->On ? eq->On.get() : eq->Off.get();
    if (tree == nullptr) continue;  // a don't-care set alone says nothing to write
    std::string name;
    Fragment fragment;
    if (!writer.Name(eq->Id, name) || !writer.Write(*tree, fragment)) return std::nullopt;
    if (!eq->On) fragment = MakeNot(fragment);
    text +=
        name + " = " + (fragment.constant >= 0 ? std::to_string(fragment.constant) : fragment.text) + ";\n";
  }
  return text + writer.xor_locals();
}

std::optional<std::string> EqnFileText(const Fct& fct, std::vector<std::string>& left_out) {
  left_out.clear();
  std::optional<std::string> text = EqnText(fct);
  if (!text) return std::nullopt;
  EqnWriter names(fct);
  for (const SingleFctPtr& eq : fct.Eqs) {
    std::string name;
    if (eq->Dc && names.Name(eq->Id, name)) left_out.push_back("the don't-care set of " + name);
  }
  if (!fct.Wiring || fct.Wiring->Gates.empty()) return text;
  WiringWriter wiring(left_out);
  *text += "EXTRA_WIRING =\n";
  for (const auto& entry : fct.Wiring->Gates) {
    std::string line;
    if (entry && wiring.Entry(*entry, line)) *text += line + "\n";
  }
  if (!fct.Wiring->Aliases.empty()) {
    *text += "CONNECTORS =\n";
    for (const AliasPair& pair : fct.Wiring->Aliases)
      *text +=
          (pair.signal.empty() ? "*" : pair.signal) + " " + (pair.alias.empty() ? "*" : pair.alias) + "\n";
  }
  return text;
}

}  // namespace drom::fitkit

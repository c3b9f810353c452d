#include "fitters/kit/writers/eqn_text.hpp"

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

}  // namespace drom::fitkit

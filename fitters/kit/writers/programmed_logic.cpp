/*
 * Prints the ON equations of a fitted system as report text, working on a copy. The copy goes
 * through FctWiringToDotted and FctRenameTristateOutputs, then ComplementLeaves inverts the leaves
 * of the fitter's complemented locals, and a Printer walks the ON trees onto the stream. An
 * inverted leaf is balanced by a '!' in front of that variable's own equation, so both steps must
 * read the same list.
 */
#include "fitters/kit/writers/programmed_logic.hpp"

#include <algorithm>
#include <ostream>
#include <string>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/writers/wiring_to_dotted.hpp"

namespace drom::fitkit {
namespace {

bool Listed(const List<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// In every ON tree, each leaf of id becomes its complement (a NOT leaf becomes the leaf).
void ComplementLeaves(TreePtr& node, int id) {
  if (!node) return;
  // This shape has to be tested before the recursion: descending into it would wrap the leaf once
  // more and leave a NOT over a NOT. With id 7, !v7 & v3 becomes v7 & v3.
  if (node->selector == kNot && node->sons.count() == 1 && node->sons.at(1)->selector == kVarLeaf &&
      node->sons.at(1)->value == id) {
    node = std::move(node->sons.at(1));
    return;
  }
  if (node->selector == kVarLeaf && node->value == id) {
    // The return after the wrap matters: the loop below would otherwise enter the new NOT and wrap
    // the same leaf again without end.
    node = FctTreeNewNot(std::move(node));
    return;
  }
  for (auto& son : node->sons) ComplementLeaves(son, id);
}

class Printer {
 public:
  Printer(KitRun& run, std::ostream& stream, const Fct& fct) : run_(run), out_(stream), fct_(fct) {}

  void Expression(const FctTree& tree) {
    if (!PrintXorPair(tree)) Tree(tree);
  }

 private:
  // The variable of a literal (a leaf or a NOT over a leaf), 0 for another shape.
  static int LiteralVar(const FctTree& node) {
    if (node.selector == kVarLeaf) return static_cast<int>(node.value);
    if (node.selector == kNot && node.sons.count() == 1 && node.sons.at(1)->selector == kVarLeaf)
      return static_cast<int>(node.sons.at(1)->value);
    return 0;
  }

  // An OR of two ANDs of two literals each over two variables, printed as an XOR when the
  // fitter synthesises XORs.
  bool PrintXorPair(const FctTree& tree) {
    if (!run_.host->Lists().xor_synthesis || tree.selector != kOr || tree.sons.count() != 2) return false;
    for (const auto& son : tree.sons) {
      if (son->selector != kAnd || son->sons.count() != 2) return false;
      if (LiteralVar(*son->sons.at(1)) == 0 || LiteralVar(*son->sons.at(2)) == 0) return false;
    }
    if (FctTreeNbVars(&tree) != 2) return false;
    // The first AND gives the names and the form: a & !b # !a & b has different selectors there
    // and prints a $ b, while a & b # !a & !b has equal ones and takes the XNOR branch.
    const FctTree& first = *tree.sons.at(1);
    const std::string a = FctVarName(&fct_, LiteralVar(*first.sons.at(1)));
    const int b_id = LiteralVar(*first.sons.at(2));
    const std::string b = FctVarName(&fct_, b_id);
    if (first.sons.at(1)->selector != first.sons.at(2)->selector) {
      out_ << a << " $ " << b;
    } else {
      // Both spellings mean XNOR. The '!' goes on b when FctTreeForVar gives a plain leaf for it,
      // otherwise on a.
      const TreePtr b_tree = FctTreeForVar(run_, fct_, b_id, nullptr);
      if (b_tree && b_tree->selector == kVarLeaf)
        out_ << a << " $ !" << b;
      else
        out_ << "!" << a << " $ " << b;
    }
    return true;
  }

  void Leaf(int id) {
    const std::string name = FctVarName(&fct_, id);
    out_ << name;
    const FitterLists& lists = run_.host->Lists();
    if (!lists.open_collector) return;
    for (const std::string& entry : lists.open_collector_list) {
      if (StrEqual(entry.c_str(), name.c_str())) {
        out_ << ".PIN";
        return;
      }
    }
  }

  // AND, OR, XOR and XNOR nodes get brackets, the outermost included, and a NOT adds none:
  // OR(AND(a, b), NOT c) prints "((a & b)", a new line, a tab and "# !c)". Sons come back here and
  // not to Expression, so an XOR pair is looked for at the root alone.
  void Tree(const FctTree& tree) {
    const char* separator = nullptr;
    switch (tree.selector) {
      case kNot:
        out_ << "!";
        if (!tree.sons.empty()) Tree(*tree.sons.at(1));
        return;
      case kAnd:
        separator = " & ";
        break;
      case kOr:
        separator = "\n\t# ";
        break;
      case kXnor:
        separator = "==";
        break;
      case kXor:
        separator = "$";
        break;
      case kConst:
        out_ << tree.value;
        return;
      case kVarLeaf:
        Leaf(static_cast<int>(tree.value));
        return;
      case kStructured:
        return;
      case kFalse:
      case kTrue:
        MsgPrint(run_, "In FctTreeCopy, old-fashioned selector.\n");
        out_ << (tree.selector == kTrue ? "1 " : "0 ");
        return;
      default:
        MsgPrint(run_, "Illegal Selector in FctTree\n");
        return;
    }
    out_ << "(";
    for (int i = 1; i <= tree.sons.count(); ++i) {
      if (i > 1) out_ << separator;
      Tree(*tree.sons.at(i));
    }
    out_ << ")";
  }

  KitRun& run_;
  std::ostream& out_;
  const Fct& fct_;
};

}  // namespace

void FctWriteProgrammedLogic(KitRun& run, std::ostream& stream, const Fct& fct) {
  const FctPtr copy = FctCopy(run, &fct);
  FctWiringToDotted(run, *copy);
  // Needs the dotted names: it strips the ".TH" that FctWiringToDotted gives a tri-state driver's
  // data equation.
  FctRenameTristateOutputs(*copy);
  stream << "\n" << run.host->RunSettings().device_name << " programmed logic:\n";
  stream << "-----------------------------------\n";
  const List<int>& complemented = run.host->Lists().complemented_locals;
  // One pass per list entry flips the leaves, so an id entered twice would be flipped back.
  for (const int id : complemented) {
    for (auto& sf : copy->Eqs) ComplementLeaves(sf->On, id);
  }
  Printer printer(run, stream, *copy);
  for (const auto& sf : copy->Eqs) {
    const Var* var = FctVarById(*copy, sf->Id);
    if ((var != nullptr && var->polarity != 1) || Listed(complemented, sf->Id)) stream << "!";
    stream << FctVarName(copy.get(), sf->Id) << " = ";
    // Without an ON tree the line comes out as "name = ;".
    if (sf->On) printer.Expression(*sf->On);
    stream << ";\n\n";
  }
}

}  // namespace drom::fitkit

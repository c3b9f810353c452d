// dbdump: a test tool that shows a DB intermediate file.
//
//   dbdump FILE                   readable dump: header fields, header texts, the symbol
//                                 table one line per record, each equation in infix form
//   dbdump --blif [--group N] FILE
//                                 the equations of group N (default 0) as a BLIF network
//
// The BLIF network has one output per equation, named after its left-hand symbol
// ("name" or "name.ext"), carrying the value of that symbol: the right-hand side,
// complemented when the left-hand side was negated (lpol). Every symbol read on a
// right-hand side is a primary input of the same name; when that name is also an output,
// the input is the symbol's feedback and is named "fb:" + name. Symbols 0 and 1 and the
// constant records are the constants. Field and group variables (their "equations" are
// member lists) are not part of the network. The right-hand side is evaluated with the
// operator priorities of the mapping phase: a negated group 6, AND 5, OR 4, XOR 3, each
// nesting level adding 10, a chain of one operator grouping from the right. Every operator
// becomes one .names of its own (nets n1, n2, ...), so the network is written as read.
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/intermediate_file.hpp"
#include "compiler/phases/parser/parser_tokens.hpp"
#include "tests/support/dump_tool.hpp"

namespace drom::parser {
namespace {

using common::DbEquation;
using common::DbFile;
using common::DbGroup;
using common::ExprOp;
using common::IfileSymbol;
using test_support::full_name;
using test_support::hex;
using test_support::UsageError;

// The record codes are the language's token codes.
static_assert(common::kOpOr == kOr && common::kOpXor == kXor && common::kOpAnd == kAnd);
static_assert(common::kOpOpen == kLParen && common::kOpClose == kRParen);
static_assert(common::kOpFini == kDotFini && common::kOpPend == kDotPend && common::kOpXend == kDotXend);
static_assert(common::kOpSymbol == kWord && common::kOpNumber == kDigits);

std::string symbol_text(const DbGroup& g, std::uint32_t ord) {
  if (ord == 0) return "0";
  if (ord == 1) return "1";
  if (ord < g.symbols.size()) return full_name(g.symbols[ord]);
  return "<ord " + std::to_string(ord) + ">";
}

// ---- readable dump -------------------------------------------------------------------

std::string op_text(const DbGroup& g, const ExprOp& op) {
  const std::string neg = (op.flags & common::kOpPol) ? "!" : "";
  switch (op.op) {
    case common::kOpSymbol:
      return neg + symbol_text(g, op.value);
    case common::kOpNumber:
    case common::kOpMatchNumber:
      return neg + std::to_string(op.value);
    case common::kOpOpen:
      return neg + "(";
    case common::kOpClose:
      return ")";
    case common::kOpAnd:
      return "&";
    case common::kOpOr:
      return "#";
    case common::kOpXor:
      return "$";
    case common::kOpLine:
      return "[line " + std::to_string(op.value) + "]";
    default:
      return "<op " + std::to_string(op.op) + " flags " + hex(op.flags, 2) + " value " +
             std::to_string(op.value) + ">";
  }
}

void dump_text(const DbFile& file, std::ostream& out) {
  for (std::size_t gi = 0; gi < file.groups.size(); ++gi) {
    const DbGroup& g = file.groups[gi];
    test_support::dump_group_head(out, gi, g.header, g.texts);
    out << "  symbols " << g.symbols.size() << " (and the end-of-table record)\n";
    for (std::size_t i = 0; i < g.symbols.size(); ++i) {
      test_support::dump_symbol_fields(out, i, g.symbols[i]);
      out << "\n";
    }
    out << "  equations " << g.equations.size() << "\n";
    for (const DbEquation& eq : g.equations) {
      const bool lpol = eq.ord() < g.symbols.size() && (g.symbols[eq.ord()].flags & common::kSymLpol);
      out << "    " << (lpol ? "!" : "") << symbol_text(g, eq.ord()) << " =";
      for (const ExprOp& op : eq.body) out << " " << op_text(g, op);
      out << " ;\n";
    }
    out << (gi + 1 < file.groups.size() ? ".xend\n" : ".fini\n");
  }
}

// ---- expression trees ----------------------------------------------------------------

struct Node {
  enum Kind { Leaf, Constant, And, Or, Xor, Not } kind = Leaf;
  bool negated = false;     // Leaf, Constant
  std::uint32_t value = 0;  // Leaf: ord; Constant: 0 or 1
  std::unique_ptr<Node> left, right;
};
using NodePtr = std::unique_ptr<Node>;

NodePtr new_node(Node::Kind kind) {
  NodePtr n = std::make_unique<Node>();
  n->kind = kind;
  return n;
}

// Two-stack evaluation of one right-hand side.
NodePtr build_tree(const DbGroup& g, const DbEquation& eq) {
  struct Pending {
    int priority;
    NodePtr node;
    int operands;
  };
  std::vector<NodePtr> operands;
  std::vector<Pending> operators;
  int depth = 0;
  const std::string where = "equation of " + symbol_text(g, eq.ord()) + ": ";

  auto reduce = [&](int priority) {
    while (!operators.empty() && operators.back().priority > priority) {
      Pending p = std::move(operators.back());
      operators.pop_back();
      if (operands.size() < static_cast<std::size_t>(p.operands))
        throw std::runtime_error(where + "operator without its operands");
      p.node->right = std::move(operands.back());
      operands.pop_back();
      if (p.operands == 2) {
        p.node->left = std::move(operands.back());
        operands.pop_back();
      }
      operands.push_back(std::move(p.node));
    }
  };
  auto push_operator = [&](Node::Kind kind, int priority, int count) {
    const int c = depth * 10 + priority;
    reduce(c);
    operators.push_back(Pending{c, new_node(kind), count});
  };

  for (const ExprOp& op : eq.body) {
    switch (op.op) {
      case common::kOpOr:
        push_operator(Node::Or, 4, 2);
        break;
      case common::kOpXor:
        push_operator(Node::Xor, 3, 2);
        break;
      case common::kOpAnd:
        push_operator(Node::And, 5, 2);
        break;
      case common::kOpOpen:
        if (op.flags & common::kOpPol) push_operator(Node::Not, 6, 1);
        ++depth;
        break;
      case common::kOpClose:
        if (--depth < 0) throw std::runtime_error(where + "missing or mismatched parentheses");
        break;
      case common::kOpSymbol:
      case common::kOpNumber:
      case common::kOpMatchNumber: {
        NodePtr n = new_node(op.op == common::kOpSymbol ? Node::Leaf : Node::Constant);
        n->negated = (op.flags & common::kOpPol) != 0;
        n->value = op.value;
        if (n->kind == Node::Leaf && op.value >= g.symbols.size())
          throw std::runtime_error(where + "reference to ord " + std::to_string(op.value) +
                                   " past the table");
        if (n->kind == Node::Constant && op.value > 1)
          throw std::runtime_error(where + "constant " + std::to_string(op.value) + " is neither 0 nor 1");
        operands.push_back(std::move(n));
        break;
      }
      case common::kOpLine:
        break;
      default:
        throw std::runtime_error(where + "unexpected code " + std::to_string(op.op));
    }
  }
  if (depth != 0) throw std::runtime_error(where + "missing or mismatched parentheses");
  reduce(0);
  if (operands.size() != 1 || !operators.empty()) throw std::runtime_error(where + "malformed expression");
  return std::move(operands.back());
}

// ---- BLIF ----------------------------------------------------------------------------

class BlifWriter {
 public:
  explicit BlifWriter(const DbGroup& g) : g_(g), names_(g.symbols) {}

  std::string write() {
    struct Output {
      std::string name;
      NodePtr tree;
      bool lpol;
    };
    std::vector<Output> outputs;
    for (const DbEquation& eq : g_.equations) {
      if (eq.ord() >= g_.symbols.size())
        throw std::runtime_error("equation of ord " + std::to_string(eq.ord()) + " past the table");
      const IfileSymbol& s = g_.symbols[eq.ord()];
      if (s.kind() == common::kSymField || s.kind() == common::kSymGroup || s.kind() == common::kSymFunction)
        continue;
      const std::string name = full_name(s);
      if (name.empty())
        throw std::runtime_error("equation of ord " + std::to_string(eq.ord()) + " has no name");
      for (const Output& o : outputs)
        if (o.name == name) throw std::runtime_error("two equations for " + name);
      outputs.push_back(Output{name, build_tree(g_, eq), (s.flags & common::kSymLpol) != 0});
    }
    std::vector<std::string> input_names, output_names;
    for (const Output& o : outputs) names_.add_output(o.name);
    for (const Output& o : outputs) collect_inputs(*o.tree);
    for (std::uint32_t ord : inputs_) input_names.push_back(input_name(ord));
    for (const Output& o : outputs) output_names.push_back(o.name);

    std::ostringstream out;
    test_support::write_blif_head(out, g_.header.name.empty() ? "db" : g_.header.name, input_names,
                                  output_names);
    for (const Output& o : outputs) {
      const std::string net = emit(*o.tree);
      test_support::write_names(body_, {net}, o.name,
                                o.lpol ? test_support::kNotCover : test_support::kBufferCover);
    }
    out << body_.str() << ".end\n";
    return out.str();
  }

 private:
  void collect_inputs(const Node& n) {
    if (n.kind == Node::Leaf && n.value > 1) inputs_.insert(n.value);
    if (n.left) collect_inputs(*n.left);
    if (n.right) collect_inputs(*n.right);
  }

  std::string input_name(std::uint32_t ord) const { return names_.input(full_name(g_.symbols[ord])); }

  // A new net as the function `cover` of `inputs`.
  std::string gate(const std::vector<std::string>& inputs, std::string_view cover) {
    const std::string net = names_.new_net();
    test_support::write_names(body_, inputs, net, cover);
    return net;
  }

  std::string constant(bool one) { return gate({}, test_support::constant_cover(one)); }

  std::string emit(const Node& n) {
    switch (n.kind) {
      case Node::Leaf: {
        if (n.value <= 1) return constant((n.value == 1) != n.negated);
        if (!n.negated) return input_name(n.value);
        return gate({input_name(n.value)}, test_support::kNotCover);
      }
      case Node::Constant:
        return constant((n.value == 1) != n.negated);
      case Node::Not:
        return gate({emit(*n.right)}, test_support::kNotCover);
      default: {
        const std::string l = emit(*n.left);
        const std::string r = emit(*n.right);
        return gate({l, r}, n.kind == Node::And  ? test_support::kAndCover
                            : n.kind == Node::Or ? test_support::kOrCover
                                                 : test_support::kXorCover);
      }
    }
  }

  const DbGroup& g_;
  test_support::BlifNames names_;
  std::set<std::uint32_t> inputs_;
  std::ostringstream body_;
};

int run(int argc, char** argv) {
  bool blif = false;
  std::size_t group = 0;
  const std::string path = test_support::file_argument(argc, argv, [&](const std::string& arg, int& i) {
    if (arg == "--blif") {
      blif = true;
      return true;
    }
    if (arg != "--group" || i + 1 >= argc) return false;
    try {
      group = std::stoul(argv[++i]);
    } catch (const std::exception&) {
      throw UsageError("--group needs a number");
    }
    return true;
  });
  const DbFile file = common::read_db_file(test_support::read_file(path));
  if (!blif) {
    dump_text(file, std::cout);
    return 0;
  }
  if (group >= file.groups.size())
    throw std::runtime_error("no group " + std::to_string(group) + " (the file has " +
                             std::to_string(file.groups.size()) + ")");
  std::cout << BlifWriter(file.groups[group]).write();
  return 0;
}

}  // namespace
}  // namespace drom::parser

int main(int argc, char** argv) {
  try {
    return drom::parser::run(argc, argv);
  } catch (const drom::test_support::UsageError& e) {
    std::cerr << "dbdump: " << e.what() << "\nusage: dbdump [--blif [--group N]] FILE\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "dbdump: " << e.what() << "\n";
    return 1;
  }
}

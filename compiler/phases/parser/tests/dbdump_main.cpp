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
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "compiler/common/intermediate_file.hpp"
#include "compiler/phases/parser/parser_tokens.hpp"

namespace drom::parser {
namespace {

using common::DbEquation;
using common::DbFile;
using common::DbGroup;
using common::ExprOp;
using common::IfileSymbol;

// The record codes are the language's token codes.
static_assert(common::kOpOr == kOr && common::kOpXor == kXor && common::kOpAnd == kAnd);
static_assert(common::kOpOpen == kLParen && common::kOpClose == kRParen);
static_assert(common::kOpFini == kDotFini && common::kOpPend == kDotPend && common::kOpXend == kDotXend);
static_assert(common::kOpSymbol == kWord && common::kOpNumber == kDigits);

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string full_name(const IfileSymbol& s) { return s.ext.empty() ? s.name : s.name + "." + s.ext; }

std::string symbol_text(const DbGroup& g, std::uint32_t ord) {
  if (ord == 0) return "0";
  if (ord == 1) return "1";
  if (ord < g.symbols.size()) return full_name(g.symbols[ord]);
  return "<ord " + std::to_string(ord) + ">";
}

std::string hex_byte(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02x", v & 0xFF);
  return buf;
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
      return "<op " + std::to_string(op.op) + " flags " + hex_byte(op.flags) + " value " +
             std::to_string(op.value) + ">";
  }
}

void dump_text(const DbFile& file, std::ostream& out) {
  for (std::size_t gi = 0; gi < file.groups.size(); ++gi) {
    const DbGroup& g = file.groups[gi];
    const common::IfileHeader& h = g.header;
    out << "group " << gi << "\n";
    out << "  magic " << h.magic << "  version " << h.version << "  nsym " << h.nsym << "  textlen "
        << h.textlen << "\n";
    out << "  text \"" << h.text << "\"\n";
    out << "  name \"" << h.name << "\"\n";
    out << "  device \"" << h.device.name() << "\" flags " << hex_byte(h.device.flags()) << " size "
        << h.device.size() << " offset " << h.device.offset() << "\n";
    out << "  header texts " << g.texts.size() << "\n";
    for (std::size_t i = 0; i < g.texts.size(); ++i) out << "    [" << i << "] \"" << g.texts[i] << "\"\n";
    out << "  symbols " << g.symbols.size() << " (and the end-of-table record)\n";
    for (std::size_t i = 0; i < g.symbols.size(); ++i) {
      const IfileSymbol& s = g.symbols[i];
      out << "    " << i << ": ord " << s.ord << " name \"" << s.name << "\" ext \"" << s.ext << "\" pin "
          << s.pin << " type " << unsigned(s.type) << " flags " << hex_byte(s.flags) << " (minl "
          << unsigned(s.minl()) << ((s.flags & common::kSymMinSet) ? " min" : "")
          << ((s.flags & common::kSymDpol) ? " dpol" : "") << ((s.flags & common::kSymLpol) ? " lpol" : "")
          << ((s.flags & common::kSymLhsv) ? " lhsv" : "") << ((s.flags & common::kSymRhsv) ? " rhsv" : "")
          << ") demorg " << unsigned(s.demorg) << " ff " << unsigned(s.ff) << "\n";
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
  explicit BlifWriter(const DbGroup& g) : g_(g) {
    for (const IfileSymbol& s : g.symbols) reserved_.insert(full_name(s));
  }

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
    for (const Output& o : outputs) output_names_.insert(o.name);
    for (const Output& o : outputs) collect_inputs(*o.tree);

    std::ostringstream out;
    out << ".model " << (g_.header.name.empty() ? "db" : g_.header.name) << "\n.inputs";
    for (std::uint32_t ord : inputs_) out << " " << input_name(ord);
    out << "\n.outputs";
    for (const Output& o : outputs) out << " " << o.name;
    out << "\n";
    for (const Output& o : outputs) {
      const std::string net = emit(*o.tree);
      body_ << ".names " << net << " " << o.name << "\n" << (o.lpol ? "0 1\n" : "1 1\n");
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

  std::string input_name(std::uint32_t ord) const {
    const std::string name = full_name(g_.symbols[ord]);
    return output_names_.count(name) ? "fb:" + name : name;
  }

  std::string new_net() {
    for (;;) {
      std::string name = "n" + std::to_string(++nets_);
      if (!reserved_.count(name)) return name;
    }
  }

  std::string constant(bool one) {
    const std::string net = new_net();
    body_ << ".names " << net << "\n" << (one ? "1\n" : "");
    return net;
  }

  std::string emit(const Node& n) {
    switch (n.kind) {
      case Node::Leaf: {
        if (n.value <= 1) return constant((n.value == 1) != n.negated);
        if (!n.negated) return input_name(n.value);
        const std::string net = new_net();
        body_ << ".names " << input_name(n.value) << " " << net << "\n0 1\n";
        return net;
      }
      case Node::Constant:
        return constant((n.value == 1) != n.negated);
      case Node::Not: {
        const std::string in = emit(*n.right);
        const std::string net = new_net();
        body_ << ".names " << in << " " << net << "\n0 1\n";
        return net;
      }
      default: {
        const std::string l = emit(*n.left);
        const std::string r = emit(*n.right);
        const std::string net = new_net();
        body_ << ".names " << l << " " << r << " " << net << "\n";
        if (n.kind == Node::And) body_ << "11 1\n";
        if (n.kind == Node::Or) body_ << "1- 1\n-1 1\n";
        if (n.kind == Node::Xor) body_ << "10 1\n01 1\n";
        return net;
      }
    }
  }

  const DbGroup& g_;
  std::set<std::string> reserved_;
  std::set<std::string> output_names_;
  std::set<std::uint32_t> inputs_;
  std::ostringstream body_;
  int nets_ = 0;
};

int run(int argc, char** argv) {
  bool blif = false;
  std::size_t group = 0;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--blif") {
      blif = true;
    } else if (arg == "--group" && i + 1 < argc) {
      try {
        group = std::stoul(argv[++i]);
      } catch (const std::exception&) {
        throw UsageError("--group needs a number");
      }
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("unknown option " + arg);
    } else if (path.empty()) {
      path = arg;
    } else {
      throw UsageError("more than one file");
    }
  }
  if (path.empty()) throw UsageError("no file given");

  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const DbFile file = common::read_db_file(bytes.str());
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
  } catch (const drom::parser::UsageError& e) {
    std::cerr << "dbdump: " << e.what() << "\nusage: dbdump [--blif [--group N]] FILE\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "dbdump: " << e.what() << "\n";
    return 1;
  }
}

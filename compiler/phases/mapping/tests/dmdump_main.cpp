// dmdump: a test tool that shows a product-term file (DM, DC or absolute).
//
//   dmdump [--magic N] FILE       readable dump: header fields, header texts, the symbol
//                                 table one line per 64-byte record, each frame with its
//                                 header fields and its rows (flag word and product)
//   dmdump [--magic N] --blif [--group N] FILE
//                                 the frames of group N (default 0) as a BLIF network
//   dmdump [--magic N] --pla [--group N] FILE
//                                 the same outputs as a Berkeley PLA (type f)
//
// The magic is 12222 (DM and DC) unless --magic gives another (23333 for an absolute file).
//
// The network has one output per frame that has rows, named after the frame's output
// symbol (the plane-A bit of its rows) as "name" or "name.ext"; frames of field and group
// variables (lists, not functions) are left out. Each row is the product of its literals;
// a row holding variable 0, or variable 1 complemented, is false; variable 1 itself is
// true. The rows up to the XOR split form the left sum, the others the right sum, and the
// output is their XOR; a frame without a split is the sum of all its rows. The function is
// the frame's own, with no polarity correction. Input names follow dbdump: the symbol's
// name, or "fb:" + name when that name is also an output (its feedback), so that the
// networks of a DB file and of the DM file made from it can be compared by name.
//
// Exit status: 0 done; 1 the file cannot give what was asked (no such group, an XOR split
// in PLA form); 2 a usage error or a file that cannot be read or is malformed.
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "compiler/common/frame_file.hpp"
#include "tests/support/dump_tool.hpp"

namespace drom::mapping {
namespace {

using common::Frame;
using common::FrameFile;
using common::FrameGroup;
using common::MappedSymbol;
using test_support::full_name;
using test_support::hex;
using test_support::UsageError;

// The file is well formed for the reader but not as a set of product terms.
struct MalformedError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The file is fine, the request cannot be met.
struct RefusedError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string variable_text(const FrameGroup& g, std::size_t v) {
  if (v == 0) return "0";
  if (v == 1) return "1";
  const std::string name = v < g.symbols.size() ? full_name(g.symbols[v]) : std::string();
  return name.empty() ? "<v" + std::to_string(v) + ">" : name;
}

// ---- reading rows --------------------------------------------------------------------

struct Literal {
  std::size_t variable;
  bool positive;
};

// One row as a product: false, or the conjunction of `literals` (true when empty).
struct Product {
  bool is_false = false;
  std::vector<Literal> literals;  // variables 2 and above
};

Product product_of(const Frame& f, std::size_t row) {
  Product p;
  for (std::size_t v = 0; v < f.header().nvars; ++v) {
    if (!f.test(row, common::kPlaneB, v)) continue;
    const bool positive = f.test(row, common::kPlaneC, v);
    if (v == 0 || (v == 1 && !positive)) p.is_false = true;
    if (v >= 2) p.literals.push_back(Literal{v, positive});
  }
  return p;
}

std::vector<std::size_t> plane_a_bits(const Frame& f, std::size_t row) {
  std::vector<std::size_t> bits;
  for (std::size_t v = 0; v < f.header().nvars; ++v)
    if (f.test(row, common::kPlaneA, v)) bits.push_back(v);
  return bits;
}

// The output symbol of a frame with rows: the one plane-A bit every row carries.
std::size_t output_of(const Frame& f, std::size_t index) {
  const std::string where = "frame " + std::to_string(index) + ": ";
  std::vector<std::size_t> first = plane_a_bits(f, 0);
  if (first.size() != 1)
    throw MalformedError(where + "row 0 has " + std::to_string(first.size()) + " bits in plane A, not 1");
  for (std::size_t r = 1; r < f.rows(); ++r)
    if (plane_a_bits(f, r) != first)
      throw MalformedError(where + "row " + std::to_string(r) + " belongs to another output than row 0");
  if (first[0] < 2)
    throw MalformedError(where + "the output is the constant symbol " + std::to_string(first[0]));
  return first[0];
}

// The last row of the XOR's left operand, or rows() when the frame has no split.
std::size_t split_of(const Frame& f, std::size_t index) {
  std::size_t split = f.rows();
  for (std::size_t r = 0; r < f.rows(); ++r) {
    if ((f.flags(r) & common::kRowXorSplit) == 0) continue;
    if (split != f.rows())
      throw MalformedError("frame " + std::to_string(index) + ": more than one XOR split (rows " +
                           std::to_string(split) + " and " + std::to_string(r) + ")");
    split = r;
  }
  return split;
}

// ---- readable dump -------------------------------------------------------------------

std::string product_text(const FrameGroup& g, const Product& p) {
  if (p.is_false) return "0";
  if (p.literals.empty()) return "1";
  std::string text;
  for (const Literal& l : p.literals)
    text += (text.empty() ? "" : " & ") + std::string(l.positive ? "" : "!") + variable_text(g, l.variable);
  return text;
}

std::string row_flags_text(std::uint16_t flags) {
  std::string text;
  auto add = [&](const std::string& word) { text += (text.empty() ? "" : " ") + word; };
  if (flags & common::kRowMore) add("more");
  if (flags & common::kRowXorSplit) add("xor-split");
  if (flags & common::kRowBadFlag) add("bit2");
  if (flags & ~0x7u) add(hex(flags & ~0x7u, 4));
  return text.empty() ? "" : " (" + text + ")";
}

std::string variables_text(const FrameGroup& g, const std::vector<std::size_t>& vars) {
  std::string text;
  for (std::size_t v : vars) text += (text.empty() ? "" : ", ") + variable_text(g, v);
  return text.empty() ? "none" : text;
}

void dump_frame(const FrameGroup& g, const Frame& f, std::size_t index, std::ostream& out) {
  const common::FrameHeader& h = f.header();
  const std::vector<std::size_t> output = f.rows() ? plane_a_bits(f, 0) : std::vector<std::size_t>{};
  out << "    frame " << index << ": output "
      << (f.rows() == 0        ? std::string("- (no rows)")
          : output.size() == 1 ? variable_text(g, output[0]) + " (" + std::to_string(output[0]) + ")"
                               : "<plane A: " + variables_text(g, output) + ">")
      << " flags " << hex(h.flags, 2) << " (minl " << unsigned(h.flags & common::kFrameMinlMask)
      << ((h.flags & common::kFrameList) ? " list" : "") << ") polarity " << hex(h.polarity, 2) << " ordinal "
      << h.ordinal << " nvars " << h.nvars << " rows " << h.rows << " xor " << hex(h.xor_field, 4)
      << " ptmax " << h.ptmax << "\n";
  for (std::size_t r = 0; r < f.rows(); ++r) {
    out << "      row " << r << " flags " << hex(f.flags(r), 4) << row_flags_text(f.flags(r)) << ": "
        << product_text(g, product_of(f, r));
    const std::vector<std::size_t> a = plane_a_bits(f, r);
    if (a != output) out << "  [plane A: " << variables_text(g, a) << "]";
    out << "\n";
    if ((f.flags(r) & common::kRowXorSplit) && r + 1 < f.rows()) out << "      --- xor ---\n";
  }
}

void dump_text(const FrameFile& file, std::ostream& out) {
  for (std::size_t gi = 0; gi < file.groups.size(); ++gi) {
    const FrameGroup& g = file.groups[gi];
    test_support::dump_group_head(out, gi, g.header, g.texts);
    out << "  symbols " << g.symbols.size() << "\n";
    for (std::size_t i = 0; i < g.symbols.size(); ++i) {
      const MappedSymbol& s = g.symbols[i];
      test_support::dump_symbol_fields(out, i, s);
      out << " pin index " << s.pin_index << " cell " << s.cell_index << " sum cell " << s.sum_cell_index
          << " ext code " << (s.ext_code & ~common::kExtCodeUnknown)
          << ((s.ext_code & common::kExtCodeUnknown) ? " (not in the table)" : "") << "\n";
    }
    out << "  frames " << g.frames.size() << "\n";
    for (std::size_t i = 0; i < g.frames.size(); ++i) dump_frame(g, g.frames[i], i, out);
    out << (gi + 1 < file.groups.size() ? "end of group\n" : "end of file\n");
  }
}

// ---- networks ------------------------------------------------------------------------

struct Output {
  std::string name;
  const Frame* frame;
  std::size_t split;  // last row of the left sum; rows() when none
  std::vector<Product> products;
};

class Network {
 public:
  explicit Network(const FrameGroup& g) : g_(g), names_(g.symbols) {
    for (std::size_t i = 0; i < g.frames.size(); ++i) {
      const Frame& f = g.frames[i];
      if (f.rows() == 0) continue;
      const MappedSymbol& s = g.symbols[output_of(f, i)];
      if (s.kind() == common::kSymField || s.kind() == common::kSymGroup) continue;
      const std::string name = full_name(s);
      if (name.empty()) throw MalformedError("frame " + std::to_string(i) + ": its output has no name");
      if (names_.is_output(name)) throw MalformedError("two frames for " + name);
      names_.add_output(name);
      Output o{name, &f, split_of(f, i), {}};
      for (std::size_t r = 0; r < f.rows(); ++r) o.products.push_back(product_of(f, r));
      outputs_.push_back(std::move(o));
    }
    std::set<std::size_t> used;
    for (const Output& o : outputs_)
      for (const Product& p : o.products)
        if (!p.is_false)
          for (const Literal& l : p.literals) used.insert(l.variable);
    for (std::size_t v : used) {
      const std::string name = input_name(v);
      if (!input_names_.count(name)) inputs_.push_back(v);
      input_names_.insert(name);
    }
  }

  std::string blif() {
    std::vector<std::string> input_names, output_names;
    for (std::size_t v : inputs_) input_names.push_back(input_name(v));
    for (const Output& o : outputs_) output_names.push_back(o.name);
    std::ostringstream out;
    test_support::write_blif_head(out, g_.header.name.empty() ? "dm" : g_.header.name, input_names,
                                  output_names);
    for (const Output& o : outputs_) {
      const std::size_t n = o.products.size();
      if (o.split >= n) {
        sum(out, o.products, 0, n, o.name);
        continue;
      }
      const std::string left = names_.new_net(), right = names_.new_net();
      sum(out, o.products, 0, o.split + 1, left);
      sum(out, o.products, o.split + 1, n, right);
      test_support::write_names(out, {left, right}, o.name, test_support::kXorCover);
    }
    out << ".end\n";
    return out.str();
  }

  std::string pla() const {
    std::ostringstream lines;
    std::size_t count = 0;
    for (std::size_t k = 0; k < outputs_.size(); ++k) {
      const Output& o = outputs_[k];
      if (o.split < o.products.size())
        throw RefusedError("output " + o.name + " has an XOR split and cannot be written as a PLA");
      std::string part(outputs_.size(), '0');
      part[k] = '1';
      for (const Product& p : o.products) {
        if (p.is_false) continue;
        std::string cube(inputs_.size(), '-');
        for (const Literal& l : p.literals) cube[input_index(l.variable)] = l.positive ? '1' : '0';
        lines << cube << " " << part << "\n";
        ++count;
      }
    }
    std::ostringstream out;
    out << ".i " << inputs_.size() << "\n.o " << outputs_.size() << "\n.ilb";
    for (std::size_t v : inputs_) out << " " << input_name(v);
    out << "\n.ob";
    for (const Output& o : outputs_) out << " " << o.name;
    out << "\n.type f\n.p " << count << "\n" << lines.str() << ".e\n";
    return out.str();
  }

 private:
  std::string input_name(std::size_t v) const { return names_.input(variable_text(g_, v)); }

  std::size_t input_index(std::size_t v) const {
    const std::string name = input_name(v);
    for (std::size_t i = 0; i < inputs_.size(); ++i)
      if (input_name(inputs_[i]) == name) return i;
    throw std::logic_error("input " + name + " not collected");
  }

  // The sum of products [from, to) as one cover driving `net`.
  void sum(std::ostream& out, const std::vector<Product>& products, std::size_t from, std::size_t to,
           const std::string& net) const {
    std::vector<std::size_t> vars;  // positions in inputs_
    std::vector<const Product*> live;
    for (std::size_t r = from; r < to; ++r) {
      if (products[r].is_false) continue;
      live.push_back(&products[r]);
      for (const Literal& l : products[r].literals) {
        const std::size_t i = input_index(l.variable);
        bool seen = false;
        for (std::size_t x : vars) seen = seen || x == i;
        if (!seen) vars.push_back(i);
      }
    }
    for (const Product* p : live)
      if (p->literals.empty()) {  // a constant-1 row makes the whole sum true
        test_support::write_names(out, {}, net, test_support::constant_cover(true));
        return;
      }
    std::vector<std::string> names;
    for (std::size_t i : vars) names.push_back(input_name(inputs_[i]));
    std::string cover;
    for (const Product* p : live) {
      std::string cube(vars.size(), '-');
      for (const Literal& l : p->literals) {
        const std::size_t i = input_index(l.variable);
        for (std::size_t k = 0; k < vars.size(); ++k)
          if (vars[k] == i) cube[k] = l.positive ? '1' : '0';
      }
      cover += cube + " 1\n";
    }
    test_support::write_names(out, names, net, cover);
  }

  const FrameGroup& g_;
  test_support::BlifNames names_;
  std::vector<Output> outputs_;
  std::vector<std::size_t> inputs_;  // variables in index order, one per input name
  std::set<std::string> input_names_;
};

// ---- command line --------------------------------------------------------------------

unsigned long number(const std::string& option, const char* text, unsigned long limit) {
  const std::string s = text;
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
    throw UsageError(option + " needs a number");
  const unsigned long v = std::stoul(s);
  if (v > limit) throw UsageError(option + " " + s + " is above " + std::to_string(limit));
  return v;
}

int run(int argc, char** argv) {
  enum class Mode { Text, Blif, Pla } mode = Mode::Text;
  bool group_given = false;
  std::size_t group = 0;
  std::uint16_t magic = common::kDmMagic;
  const std::string path = test_support::file_argument(argc, argv, [&](const std::string& arg, int& i) {
    if (arg == "--blif" || arg == "--pla") {
      if (mode != Mode::Text) throw UsageError("give one of --blif and --pla");
      mode = arg == "--blif" ? Mode::Blif : Mode::Pla;
      return true;
    }
    if (arg != "--group" && arg != "--magic") return false;
    if (i + 1 >= argc) throw UsageError(arg + " needs a number");
    if (arg == "--group") {
      group = number(arg, argv[++i], 0xFFFF);
      group_given = true;
    } else {
      magic = static_cast<std::uint16_t>(number(arg, argv[++i], 0xFFFF));
    }
    return true;
  });
  if (group_given && mode == Mode::Text) throw UsageError("--group goes with --blif or --pla");

  const FrameFile file = common::read_frame_file(test_support::read_file(path), magic);
  if (mode == Mode::Text) {
    dump_text(file, std::cout);
    return 0;
  }
  if (group >= file.groups.size())
    throw RefusedError("no group " + std::to_string(group) + " (the file has " +
                       std::to_string(file.groups.size()) + ")");
  Network network(file.groups[group]);
  std::cout << (mode == Mode::Blif ? network.blif() : network.pla());
  return 0;
}

}  // namespace
}  // namespace drom::mapping

int main(int argc, char** argv) {
  try {
    return drom::mapping::run(argc, argv);
  } catch (const drom::test_support::UsageError& e) {
    std::cerr << "dmdump: " << e.what() << "\nusage: dmdump [--magic N] [--blif | --pla] [--group N] FILE\n";
    return 2;
  } catch (const drom::mapping::RefusedError& e) {
    std::cerr << "dmdump: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {  // a file that cannot be read, or is malformed
    std::cerr << "dmdump: " << e.what() << "\n";
    return 2;
  }
}

#pragma once
// Test support for the file-dump tools (dbdump for DB files, dmdump for DM, DC and
// absolute files): their command line, the readable dump of what every intermediate-file
// group opens with, and the naming and writing of BLIF networks.
//
// Both tools name a network's nets alike, so that the network of a DB file and that of
// the DM file made from it can be compared by name: an output is named after its symbol
// ("name" or "name.ext"); an input is the symbol's name, or "fb:" + name when that name
// is also an output (the input is then the output's feedback); inner nets are n1, n2, ...,
// skipping any symbol's name.
#include <cstdio>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/intermediate_file.hpp"
#include "tests/support/numbered_name.hpp"

namespace drom::test_support {

// ---- command line --------------------------------------------------------------------

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Walks the command line and returns the one file it names. `option(arg, i)` takes the
// options the tool knows (moving `i` past any value it reads) and returns false for any
// other argument; an unknown "-..." argument, a second file or none is a UsageError.
template <typename Option>
std::string file_argument(int argc, char** argv, Option option) {
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (option(arg, i)) continue;
    if (!arg.empty() && arg[0] == '-') throw UsageError("unknown option " + arg);
    if (!path.empty()) throw UsageError("more than one file");
    path = arg;
  }
  if (path.empty()) throw UsageError("no file given");
  return path;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// ---- readable dump -------------------------------------------------------------------

inline std::string hex(unsigned v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%0*x", digits, v);
  return buf;
}

inline std::string full_name(const common::IfileSymbol& s) {
  return s.ext.empty() ? s.name : s.name + "." + s.ext;
}

// The lines of group `index` up to its symbol table: header fields and header texts.
inline void dump_group_head(std::ostream& out, std::size_t index, const common::IfileHeader& h,
                            const std::vector<std::string>& texts) {
  out << "group " << index << "\n";
  out << "  magic " << h.magic << "  version " << h.version << "  nsym " << h.nsym << "  textlen "
      << h.textlen << "\n";
  out << "  text \"" << h.text << "\"\n";
  out << "  name \"" << h.name << "\"\n";
  out << "  device \"" << h.device.name() << "\" flags " << hex(h.device.flags(), 2) << " size "
      << h.device.size() << " offset " << h.device.offset() << "\n";
  out << "  header texts " << texts.size() << "\n";
  for (std::size_t i = 0; i < texts.size(); ++i) out << "    [" << i << "] \"" << texts[i] << "\"\n";
}

// The fields of the 52-byte part of symbol record `index`, without the line's end.
inline void dump_symbol_fields(std::ostream& out, std::size_t index, const common::IfileSymbol& s) {
  out << "    " << index << ": ord " << s.ord << " name \"" << s.name << "\" ext \"" << s.ext << "\" pin "
      << s.pin << " type " << unsigned(s.type) << " flags " << hex(s.flags, 2) << " (minl "
      << unsigned(s.minl()) << ((s.flags & common::kSymMinSet) ? " min" : "")
      << ((s.flags & common::kSymDpol) ? " dpol" : "") << ((s.flags & common::kSymLpol) ? " lpol" : "")
      << ((s.flags & common::kSymLhsv) ? " lhsv" : "") << ((s.flags & common::kSymRhsv) ? " rhsv" : "")
      << ") demorg " << unsigned(s.demorg) << " ff " << unsigned(s.ff);
}

// ---- BLIF ----------------------------------------------------------------------------

// Covers of the one-output .names blocks the tools write.
inline constexpr std::string_view kBufferCover = "1 1\n";
inline constexpr std::string_view kNotCover = "0 1\n";
inline constexpr std::string_view kAndCover = "11 1\n";
inline constexpr std::string_view kOrCover = "1- 1\n-1 1\n";
inline constexpr std::string_view kXorCover = "10 1\n01 1\n";
inline constexpr std::string_view constant_cover(bool one) { return one ? "1\n" : ""; }

// The names of one network: its outputs, and the inner nets it makes.
class BlifNames {
 public:
  // Inner nets never take the name of one of `symbols`.
  template <typename Symbol>
  explicit BlifNames(const std::vector<Symbol>& symbols) {
    for (const Symbol& s : symbols) reserved_.insert(full_name(s));
  }

  bool is_output(const std::string& name) const { return outputs_.count(name) != 0; }
  void add_output(const std::string& name) { outputs_.insert(name); }

  // The input that reads the symbol named `name`: its feedback when it is also an output.
  std::string input(const std::string& name) const { return is_output(name) ? "fb:" + name : name; }

  std::string new_net() {
    for (;;) {
      std::string name = numbered("n", ++nets_);
      if (!reserved_.count(name)) return name;
    }
  }

 private:
  std::set<std::string> reserved_;
  std::set<std::string> outputs_;
  int nets_ = 0;
};

// ".model", ".inputs" and ".outputs".
inline void write_blif_head(std::ostream& out, const std::string& model,
                            const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
  out << ".model " << model << "\n.inputs";
  for (const std::string& name : inputs) out << " " << name;
  out << "\n.outputs";
  for (const std::string& name : outputs) out << " " << name;
  out << "\n";
}

// One .names block: `net` as the function `cover` of `inputs`.
inline void write_names(std::ostream& out, const std::vector<std::string>& inputs, const std::string& net,
                        std::string_view cover) {
  out << ".names";
  for (const std::string& name : inputs) out << " " << name;
  out << " " << net << "\n" << cover;
}

}  // namespace drom::test_support

#pragma once
// Test support: design groups built by hand for the tests of the phases after the parser
// and of the tools that read their files. One way to make each part:
// - symbol records from "name" or "name.ext", type, pin and flags (make_symbol), and
//   tables headed by the two constant records with every ord its index (symbol_table);
// - the copy of a device's directory entry that a group header carries (device_entry);
// - frames: rows of literals of one output in planes A, B and C (make_frame), the row
//   flags of one sum with an optional XOR split (sum_rows), a frame given to a symbol of
//   the output phase's design group (attach_frame);
// - whole groups from names and token lists (GroupBuilder): the parser's form with its
//   equations (build) or the product-term form with its frames (frame_group).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "compiler/common/frame_file.hpp"
#include "compiler/common/intermediate_file.hpp"

namespace drom::test_support {

using common::DbEquation;
using common::DbGroup;
using common::ExprOp;
using common::IfileSymbol;

// ---- records --------------------------------------------------------------------------------

// A symbol record named "name" or "name.ext", with exactly the given type, pin and flags.
template <typename Symbol = common::MappedSymbol>
Symbol make_symbol(const std::string& full, std::uint8_t type = common::kSymPin, std::uint16_t pin = 0,
                   std::uint8_t flags = 0) {
  Symbol s;
  const std::size_t dot = full.find('.');
  s.name = full.substr(0, dot);
  if (dot != std::string::npos) s.ext = full.substr(dot + 1);
  s.type = type;
  s.pin = pin;
  s.flags = flags;
  return s;
}

// "name" or "name.ext" of a record.
inline std::string full_name(const IfileSymbol& s) { return s.ext.empty() ? s.name : s.name + "." + s.ext; }

// The two constant records followed by `symbols`, each record's ord its index.
template <typename Symbol>
std::vector<Symbol> symbol_table(const std::vector<Symbol>& symbols) {
  std::vector<Symbol> table = {Symbol(common::MappedSymbol(common::constant_symbol(0))),
                               Symbol(common::MappedSymbol(common::constant_symbol(1)))};
  table.insert(table.end(), symbols.begin(), symbols.end());
  for (std::size_t i = 0; i < table.size(); ++i) table[i].ord = static_cast<std::uint16_t>(i);
  return table;
}

// A directory entry in use naming the device, the rest zero.
inline common::DirectoryEntry device_entry(const std::string& name) {
  common::DirectoryEntry e;
  for (std::size_t i = 0; i < name.size() && i + 1 < common::kDeviceNameField; ++i)
    e.bytes[i] = static_cast<std::uint8_t>(name[i]);
  e.bytes[common::kDeviceNameField] = 1;
  return e;
}

// ---- frames ---------------------------------------------------------------------------------

struct Literal {
  std::size_t variable;
  bool positive = true;
};

struct FrameRow {
  std::vector<Literal> literals;
  std::uint16_t flags = 0;
};

// A frame with `header` (rows 0) and the given rows of `output`: each row holds the
// output's bit in plane A, each literal's bit in plane B and, for a true literal, in C.
inline common::Frame make_frame(common::FrameHeader header, std::size_t output,
                                const std::vector<FrameRow>& rows) {
  header.rows = 0;
  common::Frame f(header);
  for (const FrameRow& r : rows) {
    const std::size_t row = f.add_row();
    f.set(row, common::kPlaneA, output);
    for (const Literal& l : r.literals) {
      f.set(row, common::kPlaneB, l.variable);
      f.set(row, common::kPlaneC, l.variable, l.positive);
    }
    f.set_flags(row, r.flags);
  }
  return f;
}

// The rows of one sum of products: every row but the last carries "more", and row
// `split` (none when negative) also the XOR split after it.
inline std::vector<FrameRow> sum_rows(const std::vector<std::vector<Literal>>& products, int split = -1) {
  std::vector<FrameRow> rows;
  for (std::size_t r = 0; r < products.size(); ++r) {
    std::uint16_t flags = r + 1 < products.size() ? common::kRowMore : 0;
    if (static_cast<int>(r) == split) flags |= common::kRowXorSplit;
    rows.push_back(FrameRow{products[r], flags});
  }
  return rows;
}

// Gives symbol `output` of an output-phase design group a frame: the group's next frame
// record holds it and the symbol's first_frame names it. Returns the record's index.
template <typename Group>
int attach_frame(Group& group, std::size_t output, common::Frame frame) {
  typename decltype(Group::frames)::value_type record;
  record.frame = std::move(frame);
  const int index = static_cast<int>(group.frames.size());
  group.symbols.at(output).first_frame = index;
  group.frames.push_back(std::move(record));
  return index;
}

// ---- whole groups ---------------------------------------------------------------------------

// Builds one group from a list of symbol names ("name" or "name.ext") and either
// equations (the parser's DB form) or frames (the product-term form) written as tokens.
// Equation tokens: names, "!name", "(", "!(", ")", "&", "#", "$", "0"/"1" (constant
// records), "!0"/"!1", "m0"/"m1" (constants read in a match context), "sym0"/"sym1" (the
// constant symbols themselves). Frame row tokens: names, "!name", "0" and "1" (variables
// 0 and 1). Frames take the table's size as nvars: add them once every symbol is known.
class GroupBuilder {
 public:
  // `text` is the header's format text.
  explicit GroupBuilder(const std::string& name, const std::string& text = ":") {
    header_.text = text;
    header_.name = name;
    symbols_ = symbol_table<common::MappedSymbol>({});
  }

  // A symbol record of minimization level 1 (added to `flags`).
  GroupBuilder& symbol(const std::string& full, std::uint8_t type = common::kSymPin, std::uint8_t flags = 0,
                       std::uint16_t pin = 0) {
    common::MappedSymbol s = make_symbol(full, type, pin, static_cast<std::uint8_t>(flags | 1));
    s.ord = static_cast<std::uint16_t>(symbols_.size());
    symbols_.push_back(s);
    return *this;
  }

  GroupBuilder& equation(const std::string& lhs, const std::vector<std::string>& rhs) {
    DbEquation eq;
    eq.head.value = ord(lhs);
    eq.body.push_back(ExprOp{common::kOpOpen, 0, 0});
    for (const std::string& t : rhs) eq.body.push_back(token(t));
    eq.body.push_back(ExprOp{common::kOpClose, 0, 0});
    equations_.push_back(eq);
    return *this;
  }

  GroupBuilder& raw_equation(const std::string& lhs, const std::vector<ExprOp>& body) {
    DbEquation eq;
    eq.head.value = ord(lhs);
    eq.body = body;
    equations_.push_back(eq);
    return *this;
  }

  // A frame of `output`; the XOR's right operand begins after row `split` (none if < 0).
  GroupBuilder& frame(const std::string& output, const std::vector<std::vector<std::string>>& rows,
                      int split = -1) {
    std::vector<std::vector<Literal>> products;
    for (const std::vector<std::string>& row : rows) {
      std::vector<Literal> literals;
      for (const std::string& t : row) {
        const bool neg = t[0] == '!';
        const std::string name = neg ? t.substr(1) : t;
        literals.push_back(Literal{name == "0" || name == "1" ? std::size_t{name == "1"} : ord(name), !neg});
      }
      products.push_back(literals);
    }
    common::FrameHeader h;
    h.nvars = static_cast<std::uint16_t>(symbols_.size());
    frames_.push_back(make_frame(h, ord(output), sum_rows(products, split)));
    return *this;
  }

  // The device named in the group's header (the dl_entry copy the later phases load).
  GroupBuilder& device(const std::string& name) {
    header_.device = device_entry(name);
    return *this;
  }

  // The parser's form: DB header, the table without the mapping fields, the equations.
  DbGroup build() const {
    DbGroup g;
    g.header = header_;
    g.symbols.assign(symbols_.begin(), symbols_.end());
    g.equations = equations_;
    return g;
  }

  // The product-term form (DM header, version 0): the table and the frames.
  common::FrameGroup frame_group() const {
    common::FrameGroup g;
    g.header = header_;
    g.header.magic = common::kDmMagic;
    g.header.version = 0;
    g.symbols = symbols_;
    g.frames = frames_;
    return g;
  }

  // The ord of "name" or "name.ext" (a test failure when there is none).
  std::uint16_t ord(const std::string& full) const {
    for (std::size_t i = 2; i < symbols_.size(); ++i)
      if (full_name(symbols_[i]) == full) return static_cast<std::uint16_t>(i);
    ADD_FAILURE() << "no symbol " << full;
    return 0;
  }

 private:
  ExprOp token(const std::string& t) const {
    if (t == "(") return ExprOp{common::kOpOpen, 0, 0};
    if (t == "!(") return ExprOp{common::kOpOpen, common::kOpPol, 0};
    if (t == ")") return ExprOp{common::kOpClose, 0, 0};
    if (t == "&") return ExprOp{common::kOpAnd, 0, 0};
    if (t == "#") return ExprOp{common::kOpOr, 0, 0};
    if (t == "$") return ExprOp{common::kOpXor, 0, 0};
    const bool neg = t[0] == '!';
    const std::string body = neg ? t.substr(1) : t;
    const std::uint8_t pol = neg ? common::kOpPol : 0;
    if (body == "0" || body == "1")
      return ExprOp{common::kOpNumber, static_cast<std::uint8_t>(common::kOpNum | pol),
                    body == "1" ? 1u : 0u};
    if (body == "m0" || body == "m1")
      return ExprOp{common::kOpMatchNumber, static_cast<std::uint8_t>(common::kOpNum | pol),
                    body == "m1" ? 1u : 0u};
    if (body == "sym0" || body == "sym1")  // the constant symbols themselves
      return ExprOp{common::kOpSymbol, static_cast<std::uint8_t>(common::kOpSym | pol),
                    body == "sym1" ? 1u : 0u};
    return ExprOp{common::kOpSymbol, static_cast<std::uint8_t>(common::kOpSym | pol), ord(body)};
  }

  common::IfileHeader header_;
  std::vector<common::MappedSymbol> symbols_;
  std::vector<DbEquation> equations_;
  std::vector<common::Frame> frames_;
};

}  // namespace drom::test_support

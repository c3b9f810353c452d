#pragma once
// Test support: builds DB groups (the parser's hand-over form) from symbol names and
// equations written as tokens, for the tests of the DB tools and of the phases after the
// parser.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/common/intermediate_file.hpp"

namespace drom::test_support {

using common::DbEquation;
using common::DbGroup;
using common::ExprOp;
using common::IfileSymbol;

// Builds one group from a list of symbol names ("name" or "name.ext") and equations
// written as tokens: names, "!name", "(", "!(", ")", "&", "#", "$", "0"/"1" (constant
// records), "!0"/"!1", "m0"/"m1" (constants read in a match context).
class GroupBuilder {
 public:
  explicit GroupBuilder(const std::string& name) {
    group_.header.text = ":";
    group_.header.name = name;
    group_.symbols = {common::constant_symbol(0), common::constant_symbol(1)};
  }

  GroupBuilder& symbol(const std::string& full, std::uint8_t type = common::kSymPin, std::uint8_t flags = 0,
                       std::uint16_t pin = 0) {
    IfileSymbol s;
    s.pin = pin;
    const std::size_t dot = full.find('.');
    s.name = full.substr(0, dot);
    if (dot != std::string::npos) s.ext = full.substr(dot + 1);
    s.type = type;
    s.flags = static_cast<std::uint8_t>(flags | 1);
    s.ord = static_cast<std::uint16_t>(group_.symbols.size());
    group_.symbols.push_back(s);
    return *this;
  }

  GroupBuilder& equation(const std::string& lhs, const std::vector<std::string>& rhs) {
    DbEquation eq;
    eq.head.value = ord(lhs);
    eq.body.push_back(ExprOp{common::kOpOpen, 0, 0});
    for (const std::string& t : rhs) eq.body.push_back(token(t));
    eq.body.push_back(ExprOp{common::kOpClose, 0, 0});
    group_.equations.push_back(eq);
    return *this;
  }

  GroupBuilder& raw_equation(const std::string& lhs, const std::vector<ExprOp>& body) {
    DbEquation eq;
    eq.head.value = ord(lhs);
    eq.body = body;
    group_.equations.push_back(eq);
    return *this;
  }

  // The device named in the group's header (the dl_entry copy the later phases load).
  GroupBuilder& device(const std::string& name) {
    group_.header.device.bytes.fill(0);
    for (std::size_t i = 0; i < name.size() && i + 1 < common::kDeviceNameField; ++i)
      group_.header.device.bytes[i] = static_cast<std::uint8_t>(name[i]);
    group_.header.device.bytes[common::kDeviceNameField] = 1;
    return *this;
  }

  DbGroup build() const { return group_; }

 private:
  std::uint16_t ord(const std::string& full) const {
    for (std::size_t i = 2; i < group_.symbols.size(); ++i) {
      const IfileSymbol& s = group_.symbols[i];
      if ((s.ext.empty() ? s.name : s.name + "." + s.ext) == full) return static_cast<std::uint16_t>(i);
    }
    ADD_FAILURE() << "no symbol " << full;
    return 0;
  }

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

  DbGroup group_;
};

}  // namespace drom::test_support

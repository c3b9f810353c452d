#pragma once
// A register the QZV71xx fit keeps in another macrocell than its pin's, placed in the meaning
// at the pins (the language of fitters/cpld/tests/pin_level.hpp): a buried node behind a pin
// that copies its complement (without the push-gate step, or with a reset beside an enable),
// or the macrocell of an enabled output that copies it. The generator's meaning places every
// register at its pin (Q<p>, NEXT<p> ..); here it is rewritten for the macrocell the decoded
// pin reads (QM<m>, NEXTM<m> ..), the register holding either what the pin shows or its
// complement. Only one polarity can agree: the pin shows the register, whose next state,
// reset and set follow from the same choice.
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "fitters/cpld/tests/equiv_support.hpp"
#include "fitters/cpld/tests/pin_level.hpp"

namespace drom::bench_random {

// The registers of the meaning (the pins with a NEXT line) whose pin's macrocell holds none
// in the device, each with the macrocell it is kept in: the one macrocell with a register
// that the decoded pin reads and that is no other register's own. None when such a register
// has no such macrocell or more than one.
inline std::optional<std::map<int, int>> MovedRegisters(const cpld::pin_level::Device& device,
                                                        const std::string& meaning) {
  std::set<int> pins;
  const std::regex next(R"((?:^|\n)NEXT(\d+) = )");
  for (auto it = std::sregex_iterator(meaning.begin(), meaning.end(), next); it != std::sregex_iterator();
       ++it)
    pins.insert(std::stoi((*it)[1].str()));
  std::set<int> own;  // macrocells that hold the register of their own pin
  for (int pin : pins) {
    const auto m = device.macrocell_of_pin.find(pin);
    if (m != device.macrocell_of_pin.end() && device.outputs.count("NEXT_M" + std::to_string(m->second)) != 0)
      own.insert(m->second);
  }
  std::map<int, int> moved;
  for (int pin : pins) {
    const auto m = device.macrocell_of_pin.find(pin);
    if (m == device.macrocell_of_pin.end() || own.count(m->second) != 0) continue;
    const auto shown = device.outputs.find("PIN" + std::to_string(pin));
    if (shown == device.outputs.end()) return std::nullopt;
    std::set<std::string> columns;
    cpld::equiv_support::Support(shown->second, columns);
    std::set<int> candidates;
    for (const std::string& column : columns) {
      if (column.rfind("CUT_Q_M", 0) != 0) continue;
      const int at = std::stoi(column.substr(7));
      if (own.count(at) == 0 && device.outputs.count("NEXT_M" + std::to_string(at)) != 0)
        candidates.insert(at);
    }
    if (candidates.size() != 1) return std::nullopt;
    moved[pin] = *candidates.begin();
  }
  return moved;
}

// The meaning with the register of `pin` in macrocell `m`, holding the complement of what the
// pin shows or (complement false) the same: its reads Q<pin> read QM<m> or its complement, its
// next state, clock, reset and set become those of the macrocell (a next state complemented,
// reset and set exchanged for the complement).
inline std::string RegisterMoved(const std::string& meaning, int pin, int m, bool complement) {
  const std::string p = std::to_string(pin), mc = std::to_string(m);
  const std::regex read("\\bQ" + p + "\\b");
  const std::string stored = (complement ? "!QM" : "QM") + mc;
  std::istringstream lines(meaning);
  std::string text;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t eq = line.find(" = ");
    const std::string target = eq == std::string::npos ? "" : line.substr(0, eq);
    const std::string rhs =
        eq == std::string::npos ? "" : std::regex_replace(line.substr(eq + 3), read, stored);
    if (target == "NEXT" + p)
      text += "NEXTM" + mc + " = " + (complement ? "!(" + rhs + ")" : rhs);
    else if (target == "CLK" + p)
      text += "CLKM" + mc + " = " + rhs;
    else if (target == "AR" + p || target == "AP" + p)
      text += ((target[1] == 'R') != complement ? "ARM" : "APM") + mc + " = " + rhs;
    else
      text += std::regex_replace(line, read, stored);
    text += "\n";
  }
  return text;
}

// The meaning with every moved register (MovedRegisters) in macrocell, in the polarities the
// bits of `complements` give in the order of the pins (a set bit: the register holds the
// complement of what its pin shows).
inline std::string RegistersMoved(std::string meaning, const std::map<int, int>& moved,
                                  unsigned complements) {
  unsigned bit = 1;
  for (const auto& [pin, m] : moved) {
    meaning = RegisterMoved(meaning, pin, m, (complements & bit) != 0);
    bit <<= 1;
  }
  return meaning;
}

}  // namespace drom::bench_random

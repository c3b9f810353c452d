#pragma once
// Test tool: the QZV7100's fuse map read back into logic, built from the device's fuse
// layout and product-term input table alone and never from the fitter's writer or its
// programming code, so that a fitted design can be checked against its equations by
// berkeley-abc.
//
// Inputs: the fuse image that `jedutil -convert x.jed x.bin` writes (a 32-bit big-endian
// fuse count, then the fuses eight to a byte, the first in the least significant bit) and
// the placement file (".plc": "Pin n  name  Comb ;" or "Node n  name  Reg ;" lines) that
// says which signal sits where, in the PLCC44 or the TQFP44 numbering.
//
// How the fuses read:
// - Product-term row t (1-5) of macrocell m starts at 760 * (32 - m) + 152 * p, p the place
//   of t in the order 2, 3, 4, 5, 1. A '1' is an intact fuse; a '0' connects the literal of
//   its column, so a row without any '0' is always true and a row of '0's never is.
// - Column c of a row is the literal (pin, code) of the input table: code 0 the pin's
//   level, 1 its complement, 2 the pin's macrocell's feedback (its register output, or
//   its logic X, below), 3 its complement, 4 that macrocell's foldback expander, which is
//   the complement of its PT1. The two logic array blocks share the expander columns:
//   each reads its own macrocells'.
// - Configuration character j of macrocell m is fuse 24320 + 32 * (15 - j) + (m - 1).
//   The configuration patterns of the macrocell codes read as these switches (the
//   macrocell's logic is X = U XOR V; the codes' names say what each pattern must give):
//     0  '1' PT1 into the OR sum;
//     1  '1' PT2 into the OR sum (not when PT2 feeds the buried register, below);
//     2  '1' U is the OR sum; '0' the sum goes out on the cascade into the next macrocell
//        of the block of eight and U is 1 (position 1 '1') or PT2 (position 1 '0');
//     3, 4  V: "00" the register output Q, "01" its complement, "11" 0, "10" a constant 1
//        or a product term: with the sum in U, 1 (position 1 '1') or PT2 (position 1 '0');
//        else 1 (position 0 '1') or PT1 (position 0 '0');
//     5  '0' PT3 into the sum, '1' PT3 resets the register;
//     6  '0' the global clear pin resets the register while low;
//     7, 8  the clock: "01" the global clock pin, "10" PT4, "11" the global clock pin
//        enabled by PT4, "00" none; PT4 into the sum when position 7 is '0';
//     9-11  the output enable: "111" never (an input pin), "011" always, "101" the OE1 pin
//        low, "001" the OE2 pin low, "..0" PT5;
//     11, 12  "11" PT5 presets the register; position 12 '0' PT5 into the sum;
//     13, 15  "11" the pin shows X and so does the feedback column; "01" a register takes
//        X and the pin shows it; "10" the pin shows X and a buried register takes PT2;
//        "00" a latch takes X and the pin shows it. The feedback column carries the
//        register's output but in the first case.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fuse_image.hpp"

namespace drom::small::testing {

// The product-term input table of the PLCC44 package: {pin, columns of codes 0-4}, -1
// where the pin has no such input.
struct InputColumns {
  int pin;
  std::array<int, 5> column;
};
inline constexpr InputColumns kInputTable[] = {
    {1, {54, 55, -1, -1, -1}},       {2, {53, 52, -1, -1, -1}},       {4, {41, 40, 25, 24, 13}},
    {5, {42, 43, 27, 26, 16}},       {6, {45, 44, 29, 28, 19}},       {7, {46, 47, 31, 30, 22}},
    {8, {49, 48, 9, 11, 10}},        {9, {50, 51, 6, 8, 7}},          {11, {74, 75, 3, 5, 4}},
    {12, {77, 76, 0, 2, 1}},         {13, {78, 79, 121, 123, 122}},   {14, {81, 80, 118, 120, 119}},
    {16, {82, 83, 115, 117, 116}},   {17, {85, 84, 112, 114, 113}},   {18, {86, 87, 137, 136, 125}},
    {19, {89, 88, 139, 138, 128}},   {20, {90, 91, 141, 140, 131}},   {21, {93, 92, 143, 142, 134}},
    {24, {110, 111, 151, 150, 122}}, {25, {109, 108, 149, 148, 119}}, {26, {106, 107, 147, 146, 116}},
    {27, {105, 104, 145, 144, 113}}, {28, {102, 103, 124, 126, 125}}, {29, {101, 100, 127, 129, 128}},
    {31, {98, 99, 130, 132, 131}},   {32, {97, 96, 133, 135, 134}},   {33, {94, 95, 12, 14, 13}},
    {34, {73, 72, 15, 17, 16}},      {36, {70, 71, 18, 20, 19}},      {37, {69, 68, 21, 23, 22}},
    {38, {66, 67, 39, 38, 1}},       {39, {65, 64, 37, 36, 7}},       {40, {62, 63, 35, 34, 4}},
    {41, {61, 60, 33, 32, 10}},      {43, {58, 59, -1, -1, -1}},      {44, {57, 56, -1, -1, -1}},
};
// The pins of macrocells 1-32 in the PLCC44 package.
inline constexpr std::array<int, 32> kMacrocellPins = {4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 16,
                                                       17, 18, 19, 20, 21, 41, 40, 39, 38, 37, 36,
                                                       34, 33, 32, 31, 29, 28, 27, 26, 25, 24};
inline constexpr int kGclkPin = 43, kGclrPin = 1, kOe1Pin = 44, kOe2Pin = 2;

using test_support::read_fuse_image;

// One line of the placement file.
struct PlacementLine {
  int number = 0;
  std::string name;
  bool registered = false;
};

// The placement file's signal lines (comment and empty lines skipped).
inline std::vector<PlacementLine> read_placement(const std::string& text) {
  std::vector<PlacementLine> placed;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string keyword, name, kind;
    PlacementLine p;
    if (!(words >> keyword) || (keyword != "Pin" && keyword != "Node")) continue;
    if (!(words >> p.number >> name >> kind)) continue;
    p.name = name[0] == '!' ? name.substr(1) : name;
    p.registered = kind == "Reg";
    placed.push_back(p);
  }
  return placed;
}

// A signal's name as a net of the decoded network: upper case, with the characters a BLIF
// name of the fitter's PLA cannot hold as '_'.
inline std::string upper_key(const std::string& name) {
  std::string k;
  for (const char c : name)
    k += c == '.' || c == '+' || c == '-' || c == ':' || c == '!'
             ? '_'
             : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

class FuseDecoder {
 public:
  // With `tqfp`, the placement's pin numbers are those of the TQFP44 package (the PLCC44
  // pin less 6, plus 44 when that is 0 or less).
  FuseDecoder(const std::vector<bool>& fuses, const std::vector<PlacementLine>& placed, bool tqfp = false)
      : fuses_(fuses) {
    for (const PlacementLine& p : placed) {
      const int plcc = !tqfp || p.number > 44 ? p.number : p.number <= 38 ? p.number + 6 : p.number - 38;
      by_number_[plcc] = p;
    }
  }

  // The BLIF network of every placed signal, named as the PLA would name its columns
  // (upper case, '.' and other characters BLIF does not take as '_', inputs with "i_" and
  // outputs with "o_" in front): a combinational output "<name>" with "<name>.OE", a
  // register "<name>.D" with "<name>.C", "<name>.CE", "<name>.AR" and "<name>.AP" (and
  // ".OE" at a pin; a latch has ".L" and ".LE" for ".D" and ".C"), a combinational node at
  // a feedback node "<name>". Inputs: the pin
  // levels by the name of the signal at the pin (else "PIN<n>") and the register outputs
  // "<name>.Q" (else "Q<m>"). A pin whose output is never enabled is an input only.
  std::string Blif() {
    for (int m = 1; m <= 32; ++m) macrocell(m);
    std::string text = ".model decoded\n.inputs";
    for (const std::string& i : inputs_) text += " " + i;
    text += "\n.outputs";
    for (const auto& [name, net] : outputs_) text += " " + name;
    text += "\n" + body_;
    for (const auto& [name, net] : outputs_) text += ".names " + net + " " + name + "\n1 1\n";
    return text + ".end\n";
  }
  // The configuration string of macrocell m.
  std::string Config(int m) const {
    std::string c;
    for (int j = 0; j < 16; ++j) c += bit(24320 + 32 * (15 - j) + (m - 1)) ? '1' : '0';
    return c;
  }
  // Product-term row t (1-5) of macrocell m as '0'/'1'.
  std::string Row(int m, int t) const {
    static constexpr int kPlace[] = {4, 0, 1, 2, 3};
    const int first = 760 * (32 - m) + 152 * kPlace[t - 1];
    std::string r;
    for (int i = 0; i < 152; ++i) r += bit(first + i) ? '1' : '0';
    return r;
  }

 private:
  bool bit(int f) const {
    return f >= 0 && static_cast<std::size_t>(f) < fuses_.size() && fuses_[static_cast<std::size_t>(f)];
  }
  static int mc_of_pin(int pin) {
    for (int m = 1; m <= 32; ++m)
      if (kMacrocellPins[static_cast<std::size_t>(m - 1)] == pin) return m;
    return 0;
  }
  const PlacementLine* at(int number) const {
    const auto it = by_number_.find(number);
    return it == by_number_.end() ? nullptr : &it->second;
  }
  std::string input(const std::string& name) {
    const std::string net = "i_" + upper_key(name);
    if (std::find(inputs_.begin(), inputs_.end(), net) == inputs_.end()) inputs_.push_back(net);
    return net;
  }
  std::string pin_net(int pin) {
    const PlacementLine* p = at(pin);
    return input(p != nullptr ? p->name : "PIN" + std::to_string(pin));
  }
  // The register of macrocell m: the registered signal at its pin, else at its feedback node.
  std::string register_name(int m) const {
    for (const int number : {kMacrocellPins[static_cast<std::size_t>(m - 1)], 76 + m}) {
      const PlacementLine* p = at(number);
      if (p != nullptr && p->registered) return p->name;
    }
    return {};
  }
  std::string q_net(int m) {
    const std::string r = register_name(m);
    return input(r.empty() ? "Q" + std::to_string(m) : r + ".Q");
  }
  // What the macrocell's feedback column carries: the XOR of a combinational macrocell,
  // else the register output.
  std::string feedback_net(int m) {
    const std::string c = Config(m);
    if (c[13] == '1' && c[15] == '1') {
      macrocell(m);
      return "m" + std::to_string(m) + "_x";
    }
    return q_net(m);
  }
  std::string gate(const std::string& out, const std::vector<std::string>& ins, const std::string& rows) {
    body_ += ".names";
    for (const std::string& i : ins) body_ += " " + i;
    body_ += " " + out + "\n" + rows;
    return out;
  }
  std::string constant(bool value) {
    const std::string name = value ? "const1" : "const0";
    if (!constants_.contains(name)) {
      constants_.insert(name);
      gate(name, {}, value ? "1\n" : "");
    }
    return name;
  }
  std::string invert(const std::string& a) {
    return gate(a + "_n" + std::to_string(++serial_), {a}, "0 1\n");
  }
  std::string xor2(const std::string& a, const std::string& b, const std::string& out) {
    return gate(out, {a, b}, "10 1\n01 1\n");
  }
  std::string or_of(const std::vector<std::string>& terms, const std::string& out) {
    if (terms.empty()) return gate(out, {}, "");
    std::string rows;
    for (std::size_t i = 0; i < terms.size(); ++i) {
      std::string row(terms.size(), '-');
      row[i] = '1';
      rows += row + " 1\n";
    }
    return gate(out, terms, rows);
  }
  // The literal net of a fuse column read by a row of macrocell m.
  std::pair<std::string, bool> literal(int m, int column) {
    const bool lab_a = m <= 16;
    for (const InputColumns& row : kInputTable)
      for (int code = 0; code < 5; ++code) {
        if (row.column[static_cast<std::size_t>(code)] != column) continue;
        const int owner = mc_of_pin(row.pin);
        if (code == 4 && (owner <= 16) != lab_a) continue;
        if (code <= 1) return {pin_net(row.pin), code == 0};
        if (code <= 3) return {feedback_net(owner), code == 2};
        return {expander(owner), true};
      }
    return {"unknown_column_" + std::to_string(column), true};
  }
  std::string expander(int m) {
    const std::string name = "exp" + std::to_string(m);
    if (!constants_.contains(name)) {
      constants_.insert(name);
      gate(name, {term(m, 1)}, "0 1\n");
    }
    return name;
  }
  // Product term t of macrocell m.
  std::string term(int m, int t) {
    const std::string name = "m" + std::to_string(m) + "_pt" + std::to_string(t);
    if (terms_.contains(name)) return name;
    terms_.insert(name);
    const std::string row = Row(m, t);
    if (row.find('1') == std::string::npos) return gate(name, {}, "");  // a blank row
    std::map<std::string, char> lits;
    bool never = false;
    for (int c = 0; c < 152; ++c) {
      if (row[static_cast<std::size_t>(c)] == '1') continue;
      const auto [net, sense] = literal(m, c);
      const char want = sense ? '1' : '0';
      const auto it = lits.find(net);
      if (it != lits.end() && it->second != want) never = true;
      lits[net] = want;
    }
    if (never) return gate(name, {}, "");
    std::vector<std::string> ins;
    std::string cube;
    for (const auto& [net, c] : lits) ins.push_back(net), cube += c;
    return gate(name, ins, ins.empty() ? "1\n" : cube + " 1\n");
  }
  // The OR sum of macrocell m with the cascade from the macrocell below in its block of eight.
  std::string sum(int m) {
    const std::string name = "m" + std::to_string(m) + "_sum";
    if (terms_.contains(name)) return name;
    terms_.insert(name);
    const std::string c = Config(m);
    const bool pt2_to_register = c[13] == '1' && c[15] == '0';
    std::vector<std::string> parts;
    if (c[0] == '1') parts.push_back(term(m, 1));
    if (c[1] == '1' && !pt2_to_register) parts.push_back(term(m, 2));
    if (c[5] == '0') parts.push_back(term(m, 3));
    if (c[7] == '0') parts.push_back(term(m, 4));
    if (c[12] == '0') parts.push_back(term(m, 5));
    if ((m - 1) % 8 != 0 && Config(m - 1)[2] == '0') parts.push_back(sum(m - 1));
    return or_of(parts, name);
  }
  void output(const std::string& name, const std::string& net) { outputs_["o_" + upper_key(name)] = net; }

  void macrocell(int m) {
    if (done_.contains(m)) return;
    done_.insert(m);
    const std::string c = Config(m);
    const std::string tag = "m" + std::to_string(m);
    const int pin = kMacrocellPins[static_cast<std::size_t>(m - 1)];
    const PlacementLine* at_pin = at(pin);
    const PlacementLine* at_fb = at(76 + m);
    if (at_pin == nullptr && at_fb == nullptr) return;
    const auto one = [&] { return constant(true); };
    const std::string u = c[2] == '1' ? sum(m) : c[1] == '1' ? one() : term(m, 2);
    std::string v;
    if (c[3] == '0') {
      v = c[4] == '1' ? invert(q_net(m)) : q_net(m);
    } else if (c[4] == '1') {
      v = constant(false);
    } else if (c[2] == '1') {
      v = c[1] == '1' ? one() : term(m, 2);
    } else {
      v = c[0] == '1' ? one() : term(m, 1);
    }
    const std::string x = xor2(u, v, tag + "_x");
    const bool pin_comb = c[13] == '1';
    const bool reg_takes_pt2 = c[13] == '1' && c[15] == '0';
    // Register controls.
    std::vector<std::string> resets;
    if (c[5] == '1') resets.push_back(term(m, 3));
    if (c[6] == '0') resets.push_back(invert(pin_net(kGclrPin)));
    const std::string reset = or_of(resets, tag + "_ar");
    const std::string preset = c[11] == '1' && c[12] == '1' ? term(m, 5) : constant(false);
    std::string clock = constant(false), enable = one();
    if (c[7] == '0' && c[8] == '1') clock = pin_net(kGclkPin);
    if (c[7] == '1' && c[8] == '0') clock = term(m, 4);
    if (c[7] == '1' && c[8] == '1') clock = pin_net(kGclkPin), enable = term(m, 4);
    const std::string oe_bits = c.substr(9, 3);
    std::string oe = oe_bits == "111"    ? constant(false)
                     : oe_bits == "011"  ? one()
                     : oe_bits == "101"  ? invert(pin_net(kOe1Pin))
                     : oe_bits == "001"  ? invert(pin_net(kOe2Pin))
                     : oe_bits[2] == '0' ? term(m, 5)
                                         : tag + "_oe_unknown";
    const bool latch = c[13] == '0' && c[15] == '0';
    const auto registered = [&](const std::string& name, const std::string& next) {
      output(name + (latch ? ".L" : ".D"), next);
      output(name + (latch ? ".LE" : ".C"), clock);
      output(name + ".CE", enable);
      output(name + ".AR", reset);
      output(name + ".AP", preset);
    };
    if (at_pin != nullptr && !(oe_bits == "111" && !at_pin->registered)) {
      if (at_pin->registered) {
        // A register whose pin shows the XOR instead: a net nothing drives, so that the
        // comparison fails.
        registered(at_pin->name, pin_comb ? input("MODE_MISMATCH" + std::to_string(m)) : x);
      } else {
        output(at_pin->name, pin_comb ? x : q_net(m));
      }
      output(at_pin->name + ".OE", oe);
    }
    if (at_fb != nullptr && (at_pin == nullptr || at_fb->name != at_pin->name)) {
      if (at_fb->registered) {
        registered(at_fb->name, reg_takes_pt2 ? term(m, 2) : x);
      } else {
        output(at_fb->name, x);
      }
    }
  }

  const std::vector<bool>& fuses_;
  std::map<int, PlacementLine> by_number_;
  std::vector<std::string> inputs_;
  std::map<std::string, std::string> outputs_;
  std::set<std::string> constants_, terms_;
  std::set<int> done_;
  std::string body_;
  int serial_ = 0;
};

}  // namespace drom::small::testing

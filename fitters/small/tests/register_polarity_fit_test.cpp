// Registers and outputs whose equation is complemented (`!y.d = ...`, `!w = ...`) or whose
// pin is active low (`PIN = !y`), read back by other equations. A register holds its
// equation's left-hand side as written (`!y.d = a & b` holds !y = a & b, `!y.t = a`
// toggles !y on a); its reset clears what it holds and its preset sets it, so the reset of
// `!y.d` on an active-high pin leaves the pin high. An active-low pin shows the complement
// of its signal, and every equation that reads `y` reads the signal. Each source is
// compiled by drom for the QZV7100 and the programmed device is read at its pins (jedutil's
// fuse image, the test's fuse decoder, berkeley-abc) against the meaning written here by
// hand at the pins: a register's ".Q" is its pin's level, its ".D" or ".T" the pin's next
// level or toggle, its ".AR" and ".AP" what drive the pin low and high; a node's ".Q" is
// its signal. The Verilog model the fitter writes is simulated by iverilog
// and its pins compared with the same meaning, stepped here; and the D-register and
// combinational sources compiled for the GAL22V10 (reset and preset as its global terms)
// and read by jedutil give the same meaning, a reference apart from our fitter and our
// decoder.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/small/tests/decoded_abc.hpp"
#include "fitters/small/tests/fitter_support.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/jedutil_true_rows.hpp"
#include "tests/support/jedutil_view.hpp"
#include "tests/support/vector_bench.hpp"

namespace drom::small {
namespace register_polarity_fit_test {

namespace fs = std::filesystem;
using test_support::SimVector;

struct Case {
  const char* name;  // the design's NAME and file stem
  const char* what;
  std::vector<std::string> inputs;     // input pins; "clk" clocks every register
  std::vector<std::string> outputs;    // output pins, "!y" an active-low one
  std::vector<std::string> registers;  // given "r.ck = clk;" on the QZV7100
  const char* xor_synthesis;           // "on" or a list: PROPERTY QUARN { xor_synthesis ... ; };
  const char* equations;
  const char* meaning;        // the pins' meaning as a PLA (see above)
  bool g22v10;                // also compiled for the GAL22V10 and read by jedutil
  const char* report = "";    // lines the fitter's report must hold
  const char* letters = "j";  // drom's options for the QZV7100 ("jkx": XOR columns)
};

const Case kCases[] = {
    {"hiq",
     "a complemented D equation on an active-high pin, read back as y",
     {"a", "b", "clk"},
     {"y", "z"},
     {"y"},
     "",
     "!y.d = a & b;\nz = y;\n",
     ".i 4\n.o 3\n.ilb a b clk y.Q\n.ob y.D y.C z\n0--- 100\n-0-- 100\n--1- 010\n---1 001\n",
     true,
     "!y.D  = a & b  ;\ny.C = clk  ;\n\nz  = y.Q  ;\n"},
    {"hiqq",
     "the same read back as y.q",
     {"a", "b", "c", "clk"},
     {"y", "z"},
     {"y"},
     "",
     "!y.d = a & b;\nz = y.q & c;\n",
     ".i 5\n.o 3\n.ilb a b c clk y.Q\n.ob y.D y.C z\n0---- 100\n-0--- 100\n---1- 010\n--1-1 001\n",
     false},
    {"loq",
     "a complemented D equation on an active-low pin",
     {"a", "b", "clk"},
     {"!y", "z"},
     {"y"},
     "",
     "!y.d = a & b;\nz = y;\n",
     ".i 4\n.o 3\n.ilb a b clk y.Q\n.ob y.D y.C z\n11-- 100\n--1- 010\n---0 001\n",
     true},
    {"lop",
     "a D equation on an active-low pin",
     {"a", "b", "clk"},
     {"!y", "z"},
     {"y"},
     "",
     "y.d = a & b;\nz = y;\n",
     ".i 4\n.o 3\n.ilb a b clk y.Q\n.ob y.D y.C z\n0--- 100\n-0-- 100\n--1- 010\n---0 001\n",
     true},
    // T registers: `!y.t = a` toggles the register, which holds !y, on a; the pin toggles
    // with it. Its reset clears !y: the active-high pin of y goes high, the active-low one
    // (which shows !y) low.
    {"thi",
     "a complemented T equation on an active-high pin, with reset and preset",
     {"a", "b", "r", "s", "clk"},
     {"y", "z"},
     {"y"},
     "",
     "!y.t = a;\ny.ar = r;\ny.ap = s;\nz = y & b;\n",
     ".i 6\n.o 5\n.ilb a b r s clk y.Q\n.ob y.T y.C y.AR y.AP z\n"
     "1----- 10000\n----1- 01000\n---1-- 00100\n--1--- 00010\n-1---1 00001\n",
     false,
     "*** y holds its complement: its reset and preset are exchanged ***\n"},
    {"tlo",
     "a complemented T equation on an active-low pin, with reset and preset",
     {"a", "b", "r", "s", "clk"},
     {"!y", "z"},
     {"y"},
     "",
     "!y.t = a;\ny.ar = r;\ny.ap = s;\nz = y & b;\n",
     ".i 6\n.o 5\n.ilb a b r s clk y.Q\n.ob y.T y.C y.AR y.AP z\n"
     "1----- 10000\n----1- 01000\n--1--- 00100\n---1-- 00010\n-1---0 00001\n",
     false},
    // D registers with reset and preset on both pin polarities and both sides: the reset
    // clears the left-hand side, so the pin goes low where it shows that side (`y.d` on an
    // active-high pin, `!y.d` on an active-low one) and high elsewhere.
    {"rhp",
     "reset and preset of a D equation on an active-high pin",
     {"a", "b", "r", "s", "clk"},
     {"y", "z"},
     {"y"},
     "",
     "y.d = a;\ny.ar = r;\ny.ap = s;\nz = y & b;\n",
     ".i 6\n.o 5\n.ilb a b r s clk y.Q\n.ob y.D y.C y.AR y.AP z\n"
     "1----- 10000\n----1- 01000\n--1--- 00100\n---1-- 00010\n-1---1 00001\n",
     true},
    {"rhi",
     "reset and preset of a complemented D equation on an active-high pin",
     {"a", "b", "r", "s", "clk"},
     {"y", "z"},
     {"y"},
     "",
     "!y.d = a;\ny.ar = r;\ny.ap = s;\nz = y & b;\n",
     ".i 6\n.o 5\n.ilb a b r s clk y.Q\n.ob y.D y.C y.AR y.AP z\n"
     "0----- 10000\n----1- 01000\n---1-- 00100\n--1--- 00010\n-1---1 00001\n",
     true,
     "*** y holds its complement: its reset and preset are exchanged ***\n"},
    {"rlo",
     "reset and preset of a D equation on an active-low pin",
     {"a", "b", "r", "s", "clk"},
     {"!y", "z"},
     {"y"},
     "",
     "y.d = a;\ny.ar = r;\ny.ap = s;\nz = y & b;\n",
     ".i 6\n.o 5\n.ilb a b r s clk y.Q\n.ob y.D y.C y.AR y.AP z\n"
     "0----- 10000\n----1- 01000\n---1-- 00100\n--1--- 00010\n-1---0 00001\n",
     true,
     "*** y holds its complement: its reset and preset are exchanged ***\n"},
    {"rlq",
     "reset and preset of a complemented D equation on an active-low pin",
     {"a", "b", "r", "s", "clk"},
     {"!y", "z"},
     {"y"},
     "",
     "!y.d = a;\ny.ar = r;\ny.ap = s;\nz = y & b;\n",
     ".i 6\n.o 5\n.ilb a b r s clk y.Q\n.ob y.D y.C y.AR y.AP z\n"
     "1----- 10000\n----1- 01000\n--1--- 00100\n---1-- 00010\n-1---0 00001\n",
     true},
    // A node: its reset clears the left-hand side !n, so it sets n, which z = n & b reads.
    {"rnode",
     "reset and preset of a complemented D equation on a node",
     {"a", "b", "r", "s", "clk"},
     {"z"},
     {"n"},
     "",
     "PINNODE = n;\n!n.d = a;\nn.ar = r;\nn.ap = s;\nz = n & b;\n",
     ".i 6\n.o 5\n.ilb a b r s clk n.Q\n.ob n.D n.C n.AR n.AP z\n"
     "0----- 10000\n----1- 01000\n---1-- 00100\n--1--- 00010\n-1---1 00001\n",
     false,
     "*** n holds its complement: its reset and preset are exchanged ***\n"},
    {"xlo",
     "an XOR on an active-low pin, xor_synthesis off",
     {"a", "b", "c", "d", "clk"},
     {"!y", "z"},
     {"y"},
     "",
     "y.d = a $ b $ c $ d;\nz = y & a;\n",
     nullptr,  // kParityMeaning
     true},
    {"xlox",
     "an XOR on an active-low pin, xor_synthesis on",
     {"a", "b", "c", "d", "clk"},
     {"!y", "z"},
     {"y"},
     "on",
     "y.d = a $ b $ c $ d;\nz = y & a;\n",
     nullptr,
     false},
    {"xhix",
     "a complemented XOR on an active-high pin, xor_synthesis on",
     {"a", "b", "c", "d", "clk"},
     {"y", "z"},
     {"y"},
     "on",
     "!y.d = a $ b $ c $ d;\nz = y & a;\n",
     nullptr,
     false},
    {"tglx",
     "registers' own outputs XOR inputs, each named by xor_synthesis",
     {"a", "b", "clk"},
     {"!y", "!v", "!u", "z"},
     {"y", "v", "u"},
     "y, v, u",
     "y.d = y $ a;\n!v.d = v $ b;\nu.d = u $ (a # b);\nz = y & !v;\n",
     // The pin of y shows !y, whose next value !(y $ a) is the pin's level XOR a; the pin
     // of v shows !v, whose next value v $ b is the pin's level XOR !b; the pin of u
     // toggles on a # b as u does (a T register); z = y & !v reads the complement of pin y
     // and pin v as they are.
     ".i 6\n.o 7\n.ilb a b clk y.Q v.Q u.Q\n.ob y.T y.C v.T v.C u.T u.C z\n"
     "1----- 1000000\n--1--- 0101010\n-0---- 0010000\n1----- 0000100\n-1---- 0000100\n"
     "---01- 0000001\n",
     false,
     "!u.T- = !a & !b  ;\n"},
    {"tglh",
     "the same on active-high pins, with a reset",
     {"a", "b", "r", "clk"},
     {"y", "v", "z"},
     {"y", "v"},
     "y, v",
     "!y.d = y $ a;\ny.ar = r;\nv.d = v $ b;\nz = y & !v;\n",
     // The register of y holds !y, whose next value y $ a makes pin y's next level the
     // pin's level XOR !a; the reset clears !y and so drives pin y high. Pin v toggles on b.
     ".i 6\n.o 6\n.ilb a b r clk y.Q v.Q\n.ob y.T y.C y.AP v.T v.C z\n"
     "0----- 100000\n---1-- 010010\n--1--- 001000\n-1---- 000100\n----10 000001\n",
     false,
     "*** y holds its complement: its reset and preset are exchanged ***\n"},
    // A combinational output read both as itself and as its pin (y.io): both read the pin,
    // which its own output drives (the complement of the level on an active-low pin), also
    // from a T register's equation. The QZV71xx fitters used to refuse these sources.
    {"both",
     "an output read as itself and through .io",
     {"a"},
     {"y0", "y2", "y4"},
     {},
     "",
     "y0 = a;\ny2 = y0.io;\ny4 = y0;\n",
     ".i 2\n.o 3\n.ilb a y0\n.ob y0 y2 y4\n1- 100\n-1 010\n-1 001\n",
     false},
    {"bothlo",
     "an active-low output read as itself and through .io",
     {"a"},
     {"!y0", "y2", "y4"},
     {},
     "",
     "y0 = a;\ny2 = y0.io;\ny4 = y0;\n",
     ".i 2\n.o 3\n.ilb a y0\n.ob y0 y2 y4\n0- 100\n-0 010\n-0 001\n",
     false},
    {"botht",
     "an output read through .io by a T register and as itself",
     {"a", "clk"},
     {"y2", "y4", "y5"},
     {"y2"},
     "",
     "y2.t = y4.io;\ny5 = y4;\ny4 = a;\n",
     ".i 3\n.o 4\n.ilb a clk y4\n.ob y2.T y2.C y4 y5\n--1 1000\n-1- 0100\n1-- 0010\n--1 0001\n",
     false},
    {"comb",
     "complemented combinational outputs read back",
     {"a", "b", "c"},
     {"w", "!v", "z", "u"},
     {},
     "",
     "!w = a & b;\nv = a # b;\nz = w & c;\nu = v & c;\n",
     ".i 5\n.o 4\n.ilb a b c w v\n.ob w v z u\n"
     "0---- 1000\n-0--- 1000\n00--- 0100\n--11- 0010\n--1-0 0001\n",
     true},
    {"combx",
     "a complemented combinational XOR, xor_synthesis on",
     {"a", "b", "c", "d", "e"},
     {"w", "z"},
     {},
     "on",
     "!w = a $ b $ c $ d;\nz = w & e;\n",
     nullptr,
     false},
    {"combkx",
     "complemented combinational XORs compiled with XOR columns",
     {"a", "b", "c", "d"},
     {"w", "!v", "z"},
     {},
     "",
     "!w = (a & b) $ (c # d);\nv = (a & c) $ (b # d);\nz = w & v;\n",
     // w at its pin is !((a & b) $ (c # d)), v's active-low pin shows !((a & c) $ (b # d)),
     // and z = w & v reads pin w and the complement of pin v.
     ".i 6\n.o 3\n.ilb a b c d w v\n.ob w v z\n"
     "0000-- 100\n0000-- 010\n1000-- 100\n1000-- 010\n0100-- 100\n"
     "0010-- 010\n1110-- 100\n1110-- 010\n1101-- 100\n1011-- 010\n"
     "1111-- 100\n1111-- 010\n----10 001\n",
     true,
     "",
     "jkx"},
    {"regkx",
     "complemented XOR registers compiled with XOR columns",
     {"a", "b", "c", "d", "clk"},
     {"y", "!u", "z"},
     {"y", "u"},
     "",
     "!y.d = (a & b) $ (c # d);\nu.d = (a & c) $ (b # d);\nz = y & u;\n",
     // The pins as combkx's, after the clock; z = y & u reads pin y and the complement of
     // pin u.
     ".i 7\n.o 5\n.ilb a b c d clk y.Q u.Q\n.ob y.D y.C u.D u.C z\n"
     "0000--- 10000\n0000--- 00100\n1000--- 10000\n1000--- 00100\n0100--- 10000\n"
     "0010--- 00100\n1110--- 10000\n1110--- 00100\n1101--- 10000\n1011--- 00100\n"
     "1111--- 10000\n1111--- 00100\n----1-- 01010\n-----10 00001\n",
     true,
     "",
     "jkx"},
    {"tkx",
     "complemented T equations compiled with XOR columns, with a reset",
     {"a", "b", "c", "d", "r", "clk"},
     {"y", "!u", "z"},
     {"y", "u"},
     "",
     "!y.t = (a & b) $ (c # d);\ny.ar = r;\n!u.t = (a & c) $ (b # d);\nz = y & u;\n",
     // Each register holds the complement of its signal and toggles on its T equation, and
     // so does its pin (pin u shows !u); the reset clears !y and drives pin y high; z = y & u
     // reads pin y and the complement of pin u.
     ".i 8\n.o 6\n.ilb a b c d r clk y.Q u.Q\n.ob y.T y.C y.AP u.T u.C z\n"
     "1100---- 100000\n0-1----- 100000\n0--1---- 100000\n-01----- 100000\n-0-1---- 100000\n"
     "-----1-- 010010\n----1--- 001000\n1010---- 000100\n01------ 000100\n0--1---- 000100\n"
     "-10----- 000100\n--01---- 000100\n------10 000001\n",
     false,
     "*** y holds its complement: its reset and preset are exchanged ***\n",
     "jkx"},
    // Equations the compiler folds to a constant: the fitter gets an always-true term with
    // no literal (the OFF set of a constant 0, the ON set of a constant 1), which the row
    // must carry with every input fuse intact, beside the macrocell's inversion.
    {"zero",
     "a combinational output that is always 0 beside one that is not",
     {"b", "c"},
     {"y0", "y1"},
     {},
     "",
     "y0 = !c & c;\ny1 = b;\n",
     ".i 2\n.o 2\n.ilb b c\n.ob y0 y1\n1- 01\n",
     true},
    {"dzero",
     "a D register whose next value is always 0",
     {"g", "clk"},
     {"y3"},
     {"y3"},
     "",
     "y3.d = g $ g;\n",
     ".i 3\n.o 2\n.ilb g clk y3.Q\n.ob y3.D y3.C\n-1- 01\n",
     true},
    {"tzero",
     "a complemented T register that never toggles",
     {"c", "clk"},
     {"y0"},
     {"y0"},
     "",
     "!y0.t = c & !c;\n",
     ".i 3\n.o 2\n.ilb c clk y0.Q\n.ob y0.T y0.C\n-1- 01\n",
     false},
    {"one",
     "a complemented equation that is always 0: the pin shows 1",
     {"a"},
     {"y3"},
     {},
     "",
     "!y3 = a $ a;\n",
     ".i 1\n.o 1\n.ilb a\n.ob y3\n- 1\n",
     true,
     "y3  = (1) ;\n"},
    {"lowone",
     "an always-0 equation on an active-low pin: the pin shows 1",
     {"a"},
     {"!y4"},
     {},
     "",
     "y4 = !a & a;\n",
     ".i 1\n.o 1\n.ilb a\n.ob y4\n- 1\n",
     true},
    {"dlow",
     "a D register that always takes 1 on an active-low pin: the pin goes low",
     {"a", "clk"},
     {"!y0"},
     {"y0"},
     "",
     "y0.d = a # !a;\n",
     ".i 3\n.o 2\n.ilb a clk y0.Q\n.ob y0.D y0.C\n-1- 01\n",
     true,
     "y0.D- = (0) ;\n"},
};

// The parity designs' meaning: y (or w) at the pin is the complement of a $ b $ c $ d
// (the signal's own value at an active-low pin, the complemented equation's at an
// active-high one), so z = y & a reads the complement of pin y for an active-low y and
// pin y as it is for the active-high y of `!y.d`; z = w & e reads pin w as it is.
std::string parity_meaning(const Case& c) {
  const bool comb = c.registers.empty();
  std::string text =
      comb ? ".i 6\n.o 2\n.ilb a b c d e w\n.ob w z\n" : ".i 6\n.o 3\n.ilb a b c d clk y.Q\n.ob y.D y.C z\n";
  for (int v = 0; v < 16; ++v) {  // the points where a $ b $ c $ d is 0
    const int bits[] = {v & 1, (v >> 1) & 1, (v >> 2) & 1, (v >> 3) & 1};
    if ((bits[0] + bits[1] + bits[2] + bits[3]) % 2 != 0) continue;
    for (const int b : bits) text += b != 0 ? '1' : '0';
    text += comb ? "-- 10\n" : "-- 100\n";
  }
  if (comb) return text + "----11 01\n";
  const bool active_low = c.outputs.front() == "!y";
  return text + "----1- 010\n" + (active_low ? "1----0 001\n" : "1----1 001\n");
}

std::string meaning_of(const Case& c) {
  return (c.meaning != nullptr ? std::string(c.meaning) : parity_meaning(c)) + ".e\n";
}

std::string pin_name(const std::string& pin) { return pin[0] == '!' ? pin.substr(1) : pin; }

const char* const kHeader = "PARTNO x; REVISION 1; DATE 1; DESIGNER x; COMPANY x; ASSEMBLY x; LOCATION x;\n";

// The QZV7100 source: unnumbered pins, each register clocked by clk.
std::string qzv7100_source(const Case& c) {
  std::string text = std::string("NAME ") + c.name + "; " + kHeader;
  const std::string words = c.xor_synthesis;
  if (!words.empty())
    text += "PROPERTY QUARN { xor_synthesis " + (words == "on" ? words : "= " + words) + " ; };\n";
  for (const auto* list : {&c.inputs, &c.outputs})
    for (const std::string& pin : *list) text += "PIN = " + pin + ";\n";
  text += c.equations;
  for (const std::string& r : c.registers) text += r + ".ck = clk;\n";
  return text;
}

// The GAL22V10 source: clk on pin 1, the other inputs from pin 2, the outputs from pin 14.
// The device's reset and preset are its global terms on node 25, which act on every
// register: each `<register>.ar = x;` becomes `g.ar = x;`, each `.ap` the synchronous
// preset `g.sp`.
std::string g22v10_source(const Case& c, std::map<std::string, int>& pins) {
  std::string text = std::string("NAME ") + c.name + "; " + kHeader;
  int in = 2, out = 14;
  for (const std::string& pin : c.inputs) {
    pins[pin] = pin == "clk" ? 1 : in++;
    text += "PIN " + std::to_string(pins[pin]) + " = " + pin + ";\n";
  }
  for (const std::string& pin : c.outputs) {
    pins[pin_name(pin)] = out;
    text += "PIN " + std::to_string(out++) + " = " + pin + ";\n";
  }
  std::istringstream lines(c.equations);
  std::string equations, global;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t dot = line.find('.');
    const std::string ext = dot == std::string::npos ? "" : line.substr(dot, 4);
    if (ext == ".ar " || ext == ".ap ")
      global += (ext == ".ar " ? "g.ar" : "g.sp") + line.substr(dot + 3) + "\n";
    else
      equations += line + "\n";
  }
  if (!global.empty()) text += "PINNODE 25 = g;\n" + global;
  return text + equations;
}

// The names of a BLIF network's line of `keyword`.
std::vector<std::string> names_of(const std::string& blif, const std::string& keyword) {
  return testing::decoded_detail::names_of(blif, keyword);
}

// The network with every fan-in that no row of its gate reads dropped: jedutil's network
// lists every input on every gate, which would make a loop of a combinational output that
// is read back.
std::string read_fanins_only(const std::string& blif) {
  std::istringstream in(blif);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string out;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].rfind(".names", 0) != 0) {
      out += lines[k] + "\n";
      continue;
    }
    std::istringstream words(lines[k].substr(6));
    std::vector<std::string> nets;
    for (std::string w; words >> w;) nets.push_back(w);
    std::vector<std::string> rows;
    while (k + 1 < lines.size() && !lines[k + 1].empty() && lines[k + 1][0] != '.')
      rows.push_back(lines[++k]);
    const std::size_t fanins = nets.size() - 1;
    std::vector<bool> read(fanins, false);
    for (const std::string& row : rows)
      for (std::size_t i = 0; i < fanins && i < row.size(); ++i) read[i] = read[i] || row[i] != '-';
    out += ".names";
    for (std::size_t i = 0; i < fanins; ++i)
      if (read[i]) out += " " + nets[i];
    out += " " + nets.back() + "\n";
    for (const std::string& row : rows) {
      std::string kept;
      for (std::size_t i = 0; i < fanins; ++i)
        if (read[i]) kept += row[i];
      out += (kept.empty() ? "" : kept + " ") + row.substr(row.size() - 1) + "\n";
    }
  }
  return out;
}

// Whether the name is a register of the case.
bool registered(const Case& c, const std::string& name) {
  return std::find(c.registers.begin(), c.registers.end(), name) != c.registers.end();
}

// An output pin that the meaning reads back (a combinational output read as an input).
bool read_back(const std::string& meaning, const std::string& name) {
  const std::vector<std::string> inputs = test_support::named_covers_of(meaning).inputs;
  return std::find(inputs.begin(), inputs.end(), "i_" + testing::upper_key(name)) != inputs.end();
}

class RegisterPolarityFitTest : public testing::FitterTest {
 protected:
  int compare(const std::string& reference, const std::string& other) {
    std::ofstream(dir_ / "reference.blif") << reference;
    std::ofstream(dir_ / "other.blif") << other;
    return test_support::abc_equivalent(dir_ / "reference.blif", dir_ / "other.blif", dir_ / "tools");
  }

  // The QZV7100 device read back at its pins against the meaning: 0 equal, 1 not, 77
  // without jedutil or berkeley-abc.
  int device_at_pins(const Case& c, const std::string& meaning) {
    if (!testing::have_jedutil()) return 77;
    std::string why;
    const auto fuses = testing::jedutil_file_fuses(dir_ / (std::string(c.name) + ".jed"), dir_, why);
    EXPECT_TRUE(fuses.has_value()) << why;
    if (!fuses) return 1;
    const std::string placement = read(dir_ / (std::string(c.name) + ".plc"));
    testing::DecodedPair p = testing::decoded_pair(meaning, *fuses, placement, false);
    EXPECT_EQ(p.problem, "") << placement << p.decoded;
    // A combinational pin read back: the decoder reads it as an input at the pin, which the
    // pin's own output drives.
    for (const std::string& pin : c.outputs) {
      const std::string name = pin_name(pin);
      if (registered(c, name) || !read_back(meaning, name)) continue;
      const std::string key = testing::upper_key(name);
      for (std::string* blif : {&p.reference, &p.decoded}) {
        std::vector<std::string> inputs = names_of(*blif, ".inputs");
        std::erase(inputs, "i_" + key);
        testing::decoded_detail::set_names(*blif, ".inputs", inputs);
      }
      p.decoded.insert(p.decoded.rfind(".end"), ".names o_" + key + " i_" + key + "\n1 1\n");
    }
    const int same = compare(p.reference, p.decoded);
    if (same != 77) {
      EXPECT_EQ(same, 0) << placement << "reference:\n" << p.reference << "decoded:\n" << p.decoded;
    }
    return same;
  }

  // The Verilog model the fitter wrote, run by iverilog on random vectors, against the
  // meaning stepped vector by vector. 77 without iverilog.
  int model_at_pins(const Case& c, const std::string& meaning, std::mt19937& random) {
    if (!test_support::have_checker("iverilog") || !test_support::have_checker("vvp")) return 77;
    const std::string model = read(dir_ / (std::string(c.name) + ".vt"));
    std::vector<std::string> inputs, outputs;
    for (const std::string& pin : c.inputs)
      if (pin != "clk") inputs.push_back(pin);
    for (const std::string& pin : c.outputs) outputs.push_back(pin_name(pin));
    std::vector<SimVector> vectors = test_support::random_vectors(random, 40, inputs.size());
    // Reset and preset are never asked for together.
    const auto r = std::find(inputs.begin(), inputs.end(), "r");
    const auto s = std::find(inputs.begin(), inputs.end(), "s");
    if (r != inputs.end() && s != inputs.end())
      for (SimVector& v : vectors)
        if (v.inputs[static_cast<std::size_t>(r - inputs.begin())] != 0)
          v.inputs[static_cast<std::size_t>(s - inputs.begin())] = 0;
    const std::string clock = c.registers.empty() ? "" : "clk";
    // An input that no equation reads (`y0 = !c & c;`) has no port on the model: the bench
    // drives the others.
    const test_support::ModelPorts ports = test_support::model_ports(model);
    std::vector<std::string> driven;
    std::vector<SimVector> bench_vectors = vectors;
    for (SimVector& v : bench_vectors) v.inputs.clear();
    for (std::size_t k = 0; k < inputs.size(); ++k) {
      if (std::find(ports.inputs.begin(), ports.inputs.end(), inputs[k]) == ports.inputs.end()) continue;
      driven.push_back(inputs[k]);
      for (std::size_t n = 0; n < vectors.size(); ++n) bench_vectors[n].inputs.push_back(vectors[n].inputs[k]);
    }
    std::ofstream(dir_ / "tb.v") << test_support::model_bench(c.name, ports, clock, driven, outputs, bench_vectors);
    std::string sources = "tb.v " + std::string(c.name) + ".vt";
    for (const auto& entry : fs::directory_iterator(fs::path(DROM_SHARED_DIR) / "verilog"))
      sources += " " + entry.path().string();
    const test_support::ProgramRun built =
        test_support::run_captured("/bin/sh", {"-c", "iverilog -o tb.vvp " + sources}, dir_ / "tools");
    EXPECT_EQ(built.status, 0) << built.out << built.err;
    const test_support::ProgramRun ran =
        test_support::run_captured("/bin/sh", {"-c", "vvp -n tb.vvp"}, dir_ / "tools");
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    const std::vector<std::string> letters = test_support::bench_letters(ran.out, outputs.size());
    const std::vector<std::string> expected = stepped(meaning, c, inputs, outputs, vectors);
    EXPECT_EQ(letters.size(), vectors.size()) << ran.out;
    for (std::size_t n = 0; n < letters.size() && n < expected.size(); ++n) {
      EXPECT_EQ(letters[n], expected[n]) << "vector " << n + 1 << "\n" << model;
      if (letters[n] != expected[n]) return 1;
    }
    return letters.size() == vectors.size() ? 0 : 1;
  }

  // The meaning stepped as the bench drives the pins: each vector sets the inputs, a
  // clocked vector moves every register to its next level, reset and preset hold a pin
  // low or high, and the pins' letters are read. Registers start low, as the model's do.
  static std::vector<std::string> stepped(const std::string& meaning, const Case& c,
                                          const std::vector<std::string>& inputs,
                                          const std::vector<std::string>& outputs,
                                          const std::vector<SimVector>& vectors) {
    const test_support::PlaCovers covers = test_support::named_covers_of(meaning);
    std::map<std::string, int> level;  // by the meaning's input names, i_<NAME>
    for (const std::string& r : c.registers) level["i_" + testing::upper_key(r) + "_Q"] = 0;
    const auto output_index = [&](const std::string& name) {
      const auto at = std::find(covers.outputs.begin(), covers.outputs.end(), name);
      return at == covers.outputs.end() ? -1 : static_cast<int>(at - covers.outputs.begin());
    };
    // An output's ON cover over the levels; a column named like an output is that output.
    const auto value = [&](auto&& self, int j) -> int {
      for (const auto& [in, out] : covers.rows) {
        if (out[static_cast<std::size_t>(j)] != '1') continue;
        bool all = true;
        for (std::size_t i = 0; i < in.size() && all; ++i) {
          if (in[i] == '-') continue;
          const std::string& column = covers.inputs[i];
          const int node = output_index("o_" + column.substr(2));
          const int v = node >= 0 ? self(self, node) : level[column];
          all = v == (in[i] == '1' ? 1 : 0);
        }
        if (all) return 1;
      }
      return 0;
    };
    const auto of = [&](const std::string& name) {
      const int j = output_index(name);
      return j < 0 ? -1 : value(value, j);
    };
    const auto async = [&] {
      for (const std::string& r : c.registers) {
        const std::string key = testing::upper_key(r);
        if (of("o_" + key + "_AR") == 1) level["i_" + key + "_Q"] = 0;
        if (of("o_" + key + "_AP") == 1) level["i_" + key + "_Q"] = 1;
      }
    };
    std::vector<std::string> letters;
    for (const SimVector& v : vectors) {
      for (std::size_t k = 0; k < inputs.size(); ++k)
        level["i_" + testing::upper_key(inputs[k])] = v.inputs[k];
      level["i_CLK"] = 0;
      async();
      if (v.clocked) {
        std::map<std::string, int> next;
        for (const std::string& r : c.registers) {
          const std::string key = testing::upper_key(r);
          const int d = of("o_" + key + "_D");
          next[key] = d >= 0 ? d : level["i_" + key + "_Q"] ^ of("o_" + key + "_T");
        }
        for (const auto& [key, n] : next) level["i_" + key + "_Q"] = n;
        async();
      }
      std::string row;
      for (const std::string& o : outputs) {
        const std::string key = testing::upper_key(o);
        const int v = registered(c, o) ? level["i_" + key + "_Q"] : of("o_" + key);
        row += v == 1 ? 'H' : 'L';
      }
      letters.push_back(row);
    }
    return letters;
  }

  // The source compiled for the GAL22V10 and read by jedutil, against the meaning at the
  // pins: 0 equal, 1 not, 77 without jedutil or berkeley-abc. jedutil names an input pin
  // i<pin>, a combinational output o<pin> and a registered one rf<pin>: its left-hand side
  // the pin's next level ("rf<pin>.d"), as feedback the register's inverted output, which
  // is the pin's level where the pin shows the register inverted ("/" on the left) and its
  // complement elsewhere. The global asynchronous reset ("ar") clears every register, so
  // it drives a pin showing the register low and one showing it inverted high; the
  // synchronous preset ("sp") sets the registers at the clock, and is compared with the
  // meaning's preset for the level it drives the pin to.
  int g22v10_at_pins(const Case& c, const std::string& meaning) {
    const std::string jedutil = test_support::jedutil_path();
    if (jedutil.empty()) return 77;
    const fs::path sub = dir_ / "g22v10";
    fs::create_directories(sub / "tools");
    std::map<std::string, int> pins;
    std::ofstream(sub / (std::string(c.name) + ".pld")) << g22v10_source(c, pins);
    const test_support::ProgramRun compiled =
        test_support::drom_run(sub, "j", "g22v10", std::string(c.name) + ".pld");
    EXPECT_EQ(compiled.status, 0) << compiled.out << compiled.err;
    const test_support::ProgramRun view = test_support::run_captured(
        jedutil, {"-view", (sub / (std::string(c.name) + ".jed")).string(), "GAL22V10"}, sub / "tools");
    test_support::JedutilEquations equations = test_support::read_jedutil_equations(view.out);
    EXPECT_EQ(equations.error, "") << view.out;
    const fs::path jed = sub / (std::string(c.name) + ".jed");
    EXPECT_EQ(test_support::add_always_true_products(equations, jed, "GAL22V10"), "");
    // A combinational output read back: its feedback literals get a name of their own,
    // driven by the output.
    std::vector<std::string> j_inputs, j_outputs;
    std::string wires, outs;
    for (const std::string& pin : c.inputs) {
      if (pin == "clk") continue;
      const std::string i = "i" + std::to_string(pins[pin]);
      j_inputs.push_back(i);
      wires += ".names i_" + testing::upper_key(pin) + " " + i + "\n1 1\n";
    }
    for (const std::string& pin : c.outputs) {
      const std::string name = pin_name(pin);
      const std::string key = testing::upper_key(name);
      const std::string number = std::to_string(pins[name]);
      if (registered(c, name)) {
        const std::string rf = "rf" + number;
        j_inputs.push_back(rf);
        j_outputs.push_back(rf + ".d");
        const bool inverted = equations.outputs[rf + ".d"].inverted;
        wires += ".names i_" + key + "_Q " + rf + "\n" + (inverted ? "1 1\n" : "0 1\n");
        outs += ".names " + rf + ".d o_" + key + "_D\n1 1\n";
        const std::vector<std::string> meant = test_support::named_covers_of(meaning).outputs;
        if (std::find(meant.begin(), meant.end(), "o_" + key + "_AR") != meant.end()) {
          for (const char* global : {"ar", "sp"})
            if (std::find(j_outputs.begin(), j_outputs.end(), global) == j_outputs.end())
              j_outputs.push_back(global);
          outs += std::string(".names ") + (inverted ? "sp" : "ar") + " o_" + key + "_AR\n1 1\n";
          outs += std::string(".names ") + (inverted ? "ar" : "sp") + " o_" + key + "_AP\n1 1\n";
        }
        continue;
      }
      const std::string o = "o" + number;
      j_outputs.push_back(o);
      if (!read_back(meaning, name)) outs += ".names " + o + " o_" + key + "\n1 1\n";
      j_inputs.push_back("fb_" + o);
      wires += ".names " + o + " fb_" + o + "\n1 1\n";
      for (auto& [out, eq] : equations.outputs)
        for (auto& term : eq.terms)
          for (std::string& literal : term)
            if (literal == o || literal == "/" + o) literal.insert(literal.size() - o.size(), "fb_");
    }
    std::string error;
    const std::string network = test_support::jedutil_blif(equations, j_inputs, j_outputs, error);
    EXPECT_EQ(error, "") << view.out;
    if (!error.empty()) return 1;
    // The meaning's next levels and combinational outputs: its clock columns have no
    // counterpart in the GAL22V10's listing.
    std::string reference = test_support::composed_blif(meaning, '1');
    std::vector<std::string> compared;
    for (const std::string& o : names_of(reference, ".outputs"))
      if (!o.ends_with("_C")) compared.push_back(o);
    testing::decoded_detail::set_names(reference, ".outputs", compared);
    std::string body =
        read_fanins_only(network.substr(network.find('\n', network.find("\n.outputs") + 1) + 1));
    body = body.substr(0, body.rfind(".end"));
    const std::vector<std::string> ins = names_of(reference, ".inputs");
    std::string other = ".model g22v10\n.inputs";
    for (const std::string& i : ins) other += " " + i;
    other += "\n.outputs";
    for (const std::string& o : compared) other += " " + o;
    other += "\n" + wires + body + outs + ".end\n";
    const int same = compare(reference, other);
    if (same != 77) {
      EXPECT_EQ(same, 0) << view.out << "reference:\n" << reference << "jedutil:\n" << other;
    }
    return same;
  }
};

TEST_F(RegisterPolarityFitTest, ComplementedEquationsAndActiveLowPinsAtThePins) {
  std::mt19937 random(20261217);
  int device = 0, model = 0, gal = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.what);
    const std::string meaning = meaning_of(c);
    const std::string file = std::string(c.name) + ".pld";
    std::ofstream(dir_ / file) << qzv7100_source(c);
    const test_support::ProgramRun run = test_support::drom_run(dir_, c.letters, "qzv7100", file);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("----------------  End fitter, Design FITS\n"), std::string::npos) << run.out;
    const std::string report = read(dir_ / (std::string(c.name) + ".fit"));
    EXPECT_NE(report.find(c.report), std::string::npos) << report;
    device += device_at_pins(c, meaning) == 0 ? 1 : 0;
    model += model_at_pins(c, meaning, random) == 0 ? 1 : 0;
    if (c.g22v10) gal += g22v10_at_pins(c, meaning) == 0 ? 1 : 0;
  }
  if (!testing::have_jedutil() || !test_support::have_checker("berkeley-abc") ||
      !test_support::have_checker("iverilog"))
    GTEST_SKIP() << "jedutil (mame-tools), berkeley-abc or iverilog is not installed";
  EXPECT_EQ(device, static_cast<int>(std::size(kCases)));
  EXPECT_EQ(model, static_cast<int>(std::size(kCases)));
  EXPECT_EQ(gal, static_cast<int>(std::count_if(std::begin(kCases), std::end(kCases),
                                                [](const Case& c) { return c.g22v10; })));
}

}  // namespace register_polarity_fit_test
}  // namespace drom::small

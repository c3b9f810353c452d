#pragma once
// Test support: a QZV71xx device read back from its JEDEC file and ".pin" file into logic,
// written from the fuse layout rules alone (fuse_layout_reading.hpp) and never from the
// fitter's fuse map or JEDEC writer, so that berkeley-abc can compare a fitted device with
// the ".tt2" the fitter was given (registers cut as in equiv_support.hpp).
//
// The fuses are jedec_reader.hpp's image ('1' intact, '0' connected or selected); a row the
// file leaves out reads as the F0 default: every input connected, a false term.
//
// How each part reads (Sn = configuration bit n of the macrocell):
// - UIM line k of a block carries the candidate whose fuse is '0'; none or several: an
//   unknown source (a free input, so a literal on it fails the comparison). "GND" is 0,
//   "GCLK", "OE2", "GCLR", "OE1" the dedicated pins (global clock 1, global clock 2, global
//   clear, output enable 1), "<b><n>p" the pin of macrocell n, "<b><n>fb" its feedback (the
//   register output when the macrocell is registered, else its logic X).
// - A product term is the AND of its connected literals; foldback column i reads the
//   complement of PT1 of the block's macrocell i+1 (a foldback is an inverted product term).
// - The sum: PT1 when S9 = 0; PT2 unless S13 = 1 (XOR input) or S3 S4 S18 = 1 0 0 (PT2 is
//   the buried register's data); PT3 when S16 = 0; PT4 when S12 = 0; PT5 when S14 = 0; and
//   the sum of the macrocell below in the block (m-1) when that one is a cascade follower
//   (S6 = 1 with a product term used, S21 = 0): a chain's followers sit below its head, so
//   the silicon hands each follower's sum up to the next macrocell.
// - X: S6 = 1 and no cascade: constant 1; else the sum through the XOR gate, whose second
//   input S10 S11 select: 0 0 nothing (the sum), 0 1 PT2 when S13 = 1 (PT2 then leaves the
//   sum), else constant 1 (the sum complemented), 1 0 and 1 1 the register's output, true
//   or complemented (a T register: next state Q XOR the sum, or Q XOR its complement).
//   With PT2 on the XOR no inversion is left: S13 = 1 with S10 S11 other than 0 1 is no form
//   the fuse map writes and reads as an unknown (a free input, so the comparison fails).
// - Registered when S4 = 1 and S18 = 0 (S4 = 1, S18 = 1 is a tri-state driver); a latch
//   when S23 = 0.
// - Clock: S5 = 1: PT4 when S12 = 1, else constant 1; S5 = 0: global clock line by S7 S19
//   (1 1 line 1, 0 0 line 2, 0 1 line 3), whose pin is selected by global characters
//   34-35, 31-32, 28-29 ("11" clock pin 1, "01" pin 2, "00" pin 3) and inverted when
//   character 36, 33, 30 is 1; clock enable PT4 when S12 = 1.
// - Reset: S15 = 0 the global clear pin (inverted when global character 37 is 0); else PT3
//   when S16 = 1. Set: PT5 when S14 = S17 = 1.
// - Output enable S0 S1 S2: 000 never; 111 always when S17 = 1, else PT5 (so a used cell
//   with no pin signal that keeps 111 and S17 = 0 drives its pin: the comparison requires
//   such a pin's enable to be 0); 001 to 110 global OE line 1 to 6, whose source is the
//   '0' of its row, inverted when global character 44 - line is 0.
// - Whose register a registered macrocell holds: its pin signal's when that signal is (or
//   carries) a register, else its buried node's, also when the pin serves as an input. A
//   registered pin shows the stored value. The ".pin" file may name, instead of a register,
//   the output that only passes the register's output on (y = R.Q, or y = !R.Q when the
//   fitter moved the register to the output and stores its complement): fuse_decode_check.hpp
//   finds the register through that output and compares the complemented one accordingly.
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/tests/equiv_support.hpp"
#include "fitters/cpld/tests/fuse_layout_reading.hpp"

namespace drom::cpld::fuse_decoder {

using equiv_support::Fn;

// One line of a ".pin" file: a signal and its pin (below 300) or node number.
struct PinLine {
  std::string name;
  int number = 0;
};

// The assignments of a ".pin" file (its CHIP line skipped).
inline std::vector<PinLine> ReadPinFile(const std::string& text) {
  std::vector<PinLine> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::size_t colon = line.find(':');
    if (line.rfind("CHIP", 0) == 0 || colon == std::string::npos) continue;
    std::istringstream name(line.substr(0, colon)), number(line.substr(colon + 1));
    PinLine p;
    if (name >> p.name && number >> p.number) lines.push_back(p);
  }
  return lines;
}

// How names of the design become columns of the cut comparison: the register (gate key)
// whose output, complement or tri-state output a signal is.
struct Naming {
  std::function<std::string(const std::string&)> gate_of;  // "" when none
  std::function<Fn(const std::string&)> column;            // the column a pin signal reads
};

class FuseDecoder {
 public:
  FuseDecoder(const BuildFuses& build, const DeviceModel& model, const PackageData& package,
              const std::vector<bool>& fuses, const std::vector<PinLine>& pins, Naming naming)
      : b_(build), model_(model), pkg_(package), fuses_(fuses), naming_(std::move(naming)) {
    for (const PinLine& p : pins) by_number_[p.number] = p.name;
  }
  // The device read at its pins, without the design (PinLevelOutputs).
  FuseDecoder(const BuildFuses& build, const DeviceModel& model, const PackageData& package,
              const std::vector<bool>& fuses)
      : b_(build), model_(model), pkg_(package), fuses_(fuses), neutral_(true) {}

  // Configuration bits S0..S23 of macrocell m.
  std::string Config(int m) const {
    std::string c;
    for (int n = 0; n < 24; ++n) c += Bit(ConfigFuse(b_, m, n)) ? '1' : '0';
    return c;
  }
  char Global(int c) const { return Bit(GlobalFuse(b_, c)) ? '1' : '0'; }

  // The decoded outputs: OBS_<signal> of combinational outputs, NEXT_, CLK_, AR_, AP_, OE_
  // of every register by its gate key, FREEPIN_<pin> for the enable of a pin without a signal.
  std::map<std::string, Fn> Outputs() {
    for (int m = 1; m <= b_.blocks * 16; ++m) Macrocell(m);
    return outputs_;
  }
  const std::set<std::string>& FreeColumns() const { return free_; }

  // The device at its pins, read without the design: PIN<p> and OE<p> of every macrocell pin
  // (what the pin shows when enabled: a register's stored value, else the macrocell's logic),
  // and NEXT_, CLK_, AR_, AP_ of every register by its macrocell M<m>. The functions read the
  // pads as columns P<p> and the registers as CUT_Q_M<m>.
  std::map<std::string, Fn> PinLevelOutputs() {
    for (int m = 1; m <= b_.blocks * 16; ++m) {
      const std::string c = Config(m);
      const std::string key = "M" + std::to_string(m);
      if (Registered(m)) Register(m, key, X(m), false);
      if (Pt2Buried(m)) Register(m, key, equiv_support::NotIf(c[11] == '1', Term(m, 2)), false);
      const int pin = PinOf(m);
      if (pin <= 0) continue;
      outputs_["PIN" + std::to_string(pin)] = Registered(m) ? Feedback(m) : X(m);
      outputs_["OE" + std::to_string(pin)] = Oe(m, c);
    }
    return outputs_;
  }
  // The macrocell whose pin is `pin`, 0 when none.
  int MacrocellOfPin(int pin) const {
    for (int m = 1; m <= b_.blocks * 16; ++m)
      if (PinOf(m) == pin) return m;
    return 0;
  }

 private:
  bool Bit(int f) const { return f >= 0 && static_cast<std::size_t>(f) < fuses_.size() && fuses_[f]; }
  Fn Free(const std::string& name) {
    free_.insert(equiv_support::Upper(name));
    return equiv_support::Column(name);
  }
  int PinOf(int m) const { return pkg_.pins[static_cast<std::size_t>(m - 1)].pin; }
  std::string NameAt(int number) const {
    const auto it = by_number_.find(number);
    return it == by_number_.end() ? std::string() : it->second;
  }
  Fn PinColumn(int pin) {
    if (neutral_) return equiv_support::Column("P" + std::to_string(pin));
    const std::string name = NameAt(pin);
    return name.empty() ? Free("FREE_PIN" + std::to_string(pin)) : naming_.column(name);
  }
  // The register key of macrocell m (its pin signal's, else its buried node's), or "".
  std::string GateOf(int m) const {
    if (neutral_) return Registered(m) || Pt2Buried(m) ? "M" + std::to_string(m) : std::string();
    for (const std::string& n : {NameAt(PinOf(m)), NameAt(model_.buried_node_base + m)})
      if (!n.empty() && !naming_.gate_of(n).empty()) return naming_.gate_of(n);
    return {};
  }
  bool Registered(int m) const {
    const std::string c = Config(m);
    return c[4] == '1' && c[18] == '0';
  }
  // PT2 is the data of the macrocell's buried register while its logic drives the pin.
  bool Pt2Buried(int m) const {
    const std::string c = Config(m);
    return c[3] == '1' && c[4] == '0' && c[18] == '0';
  }
  // The macrocell always drives its pin (output enable 111 with S17 = 1).
  bool DrivesPin(int m) const {
    const std::string c = Config(m);
    return c.substr(0, 3) == "111" && c[17] == '1';
  }
  Fn Feedback(int m) {
    if (Registered(m)) {
      const std::string g = GateOf(m);
      return g.empty() ? Free("FREE_Q" + std::to_string(m)) : equiv_support::Column("CUT_Q_" + g);
    }
    return X(m);
  }
  Fn Source(std::string_view name) {
    const std::string s(name);
    if (s == "GND") return equiv_support::Constant(false);
    if (s == "GCLK") return PinColumn(pkg_.dedicated.global_clocks[0]);
    if (s == "OE2") return PinColumn(pkg_.dedicated.global_clocks[1]);
    if (s == "GCLR") return PinColumn(pkg_.dedicated.global_clear);
    if (s == "OE1") return PinColumn(pkg_.dedicated.oe1);
    const bool fb = s.ends_with("fb");
    const int m = std::stoi(s.substr(1, s.size() - (fb ? 3 : 2)));
    if (fb) return Feedback(m);
    // A pin that a combinational cell drives always reads that cell's logic (and, read at
    // the pin level, one that a register drives always reads the stored value).
    if (DrivesPin(m) && !Registered(m)) return X(m);
    if (neutral_ && DrivesPin(m)) return Feedback(m);
    return PinColumn(PinOf(m));
  }
  Fn Line(int block, int line) {
    int chosen = -1, count = 0;
    for (int c = 0; c < b_.candidates; ++c)
      if (!Bit(UimFuse(b_, block, line, c))) chosen = c, ++count;
    if (count != 1) return Free("FREE_UIM" + std::to_string(block) + "_" + std::to_string(line));
    return Source(model_.uim_sources[static_cast<std::size_t>(line)][static_cast<std::size_t>(chosen)]);
  }
  Fn Term(int m, int t) {
    const int first = PTermRowFuse(b_, m, t), block = (m - 1) / 16 + 1;
    Fn f{'*', "", false, {}};
    f.sons.push_back(equiv_support::Constant(true));
    // A line connected both ways makes the term false (so is a row the file leaves out).
    for (int k = 0; k < 40; ++k)
      if (!Bit(first + InputColumn(b_, k, false)) && !Bit(first + InputColumn(b_, k, true)))
        return equiv_support::Constant(false);
    for (int i = 0; i < 16; ++i) {
      if (Bit(first + i)) continue;
      const int owner = (block - 1) * 16 + i + 1;
      if (!folding_.insert(owner).second) return Free("FREE_FOLDBACK_LOOP" + std::to_string(owner));
      f.sons.push_back(equiv_support::Not(Term(owner, 1)));
      folding_.erase(owner);
    }
    for (int k = 0; k < 40; ++k) {
      const bool t_on = !Bit(first + InputColumn(b_, k, false));
      const bool c_on = !Bit(first + InputColumn(b_, k, true));
      if (!t_on && !c_on) continue;
      const Fn line = Line(block, k);
      if (t_on) f.sons.push_back(line);
      if (c_on) f.sons.push_back(equiv_support::Not(line));
    }
    return f;
  }
  bool Follower(int m) const {
    const std::string c = Config(m);
    return c[6] == '1' && c[21] == '0';
  }
  Fn Sum(int m) {
    const std::string c = Config(m);
    Fn f{'+', "", false, {equiv_support::Constant(false)}};
    if (c[9] == '0') f.sons.push_back(Term(m, 1));
    const bool pt2_buried = c[3] == '1' && c[4] == '0' && c[18] == '0';
    if (c[13] == '0' && !pt2_buried) f.sons.push_back(Term(m, 2));
    if (c[16] == '0') f.sons.push_back(Term(m, 3));
    if (c[12] == '0') f.sons.push_back(Term(m, 4));
    if (c[14] == '0') f.sons.push_back(Term(m, 5));
    if ((m - 1) % 16 != 0 && Follower(m - 1)) f.sons.push_back(Sum(m - 1));
    return f;
  }
  // The macrocell's logic X (before its register).
  Fn X(int m) {
    if (const auto it = x_.find(m); it != x_.end()) return it->second;
    if (!in_progress_.insert(m).second) return Free("FREE_LOOP" + std::to_string(m));
    const std::string c = Config(m);
    Fn x = equiv_support::Constant(true);
    if (c[13] == '1')
      x = c[10] == '0' && c[11] == '1' ? equiv_support::Op('^', Sum(m), Term(m, 2))
                                       : Free("FREE_XOR" + std::to_string(m));
    else if (c[6] == '0')
      x = equiv_support::NotIf(c[11] == '1', Sum(m));
    in_progress_.erase(m);
    x_[m] = x;
    return x;
  }
  Fn ClockLine(const std::string& c) {
    const int line = c[7] == '1' && c[19] == '1' ? 1 : c[7] == '0' && c[19] == '0' ? 2 : 3;
    const int sel = line == 1 ? 34 : line == 2 ? 31 : 28;
    const std::string pins = {Global(sel), Global(sel + 1)};
    const int which = pins == "11" ? 0 : pins == "01" ? 1 : 2;
    const bool inverted = Global(sel + 2) == '1';
    return equiv_support::NotIf(inverted,
                                PinColumn(pkg_.dedicated.global_clocks[static_cast<std::size_t>(which)]));
  }
  Fn OeLine(int line) {
    int chosen = -1, count = 0;
    for (int c = 0; c < b_.candidates; ++c)
      if (!Bit(OeFuse(b_, line, c))) chosen = c, ++count;
    const bool inverted = Global(44 - line) == '0';
    if (count != 1) return Free("FREE_OELINE" + std::to_string(line));
    return equiv_support::NotIf(
        inverted,
        Source(model_.oe_sources[static_cast<std::size_t>(line - 1)][static_cast<std::size_t>(chosen)]));
  }
  Fn Oe(int m, const std::string& c) {
    const std::string bits = c.substr(0, 3);
    if (bits == "000") return equiv_support::Constant(false);
    if (bits == "111") return c[17] == '1' ? equiv_support::Constant(true) : Term(m, 5);
    return OeLine((bits[0] - '0') * 4 + (bits[1] - '0') * 2 + (bits[2] - '0'));
  }
  void Register(int m, const std::string& gate, const Fn& data, bool at_pin) {
    const std::string c = Config(m);
    const Fn q = equiv_support::Column("CUT_Q_" + gate);
    const Fn t = c[12] == '1' ? Term(m, 4) : equiv_support::Constant(true);
    Fn clock = c[5] == '1' ? t : ClockLine(c);
    const Fn enable = c[5] == '1' ? equiv_support::Constant(true) : t;
    const Fn next = c[10] == '1' ? equiv_support::Op('^', data, q) : data;
    outputs_["NEXT_" + gate] = equiv_support::Choose(enable, next, q);
    outputs_["CLK_" + gate] = clock;
    outputs_["AR_" + gate] =
        c[15] == '0'   ? equiv_support::NotIf(Global(37) == '0', PinColumn(pkg_.dedicated.global_clear))
        : c[16] == '1' ? Term(m, 3)
                       : equiv_support::Constant(false);
    outputs_["AP_" + gate] = c[14] == '1' && c[17] == '1' ? Term(m, 5) : equiv_support::Constant(false);
    outputs_["OE_" + gate] = at_pin ? Oe(m, c) : equiv_support::Constant(true);
  }
  void Macrocell(int m) {
    const std::string c = Config(m);
    const int pin = PinOf(m);
    const std::string at_pin = pin > 0 ? NameAt(pin) : std::string();
    const std::string buried = NameAt(model_.buried_node_base + m);
    const bool pt2_buried = c[3] == '1' && c[4] == '0' && c[18] == '0';
    if (!at_pin.empty()) {
      const std::string gate = naming_.gate_of(at_pin);
      if (Registered(m) && !gate.empty()) {
        Register(m, gate, X(m), true);
        // The pin shows the stored value (an output that carries a register reads it).
        outputs_["OBS_" + equiv_support::Upper(at_pin)] = equiv_support::Column("CUT_Q_" + gate);
      } else if (c[4] == '1' && !gate.empty()) {  // a tri-state driver
        outputs_["NEXT_" + gate] = X(m);
        outputs_["CLK_" + gate] = equiv_support::Constant(false);
        outputs_["AR_" + gate] = equiv_support::Constant(false);
        outputs_["AP_" + gate] = equiv_support::Constant(false);
        outputs_["OE_" + gate] = Oe(m, c);
      } else if (c.substr(0, 3) != "000") {
        outputs_["OBS_" + equiv_support::Upper(at_pin)] = X(m);
      }
    } else if (pin > 0 && c.substr(0, 3) != "000") {
      outputs_["FREEPIN_" + std::to_string(pin)] = Oe(m, c);
    }
    if (!buried.empty()) {
      const std::string gate = naming_.gate_of(buried);
      if (pt2_buried && !gate.empty())
        Register(m, gate, equiv_support::NotIf(c[11] == '1', Term(m, 2)), false);
      else if (Registered(m) && !gate.empty() && (at_pin.empty() || naming_.gate_of(at_pin).empty()))
        Register(m, gate, X(m), false);
      else if (gate.empty())
        outputs_["OBS_" + equiv_support::Upper(buried)] = X(m);
    }
  }

  const BuildFuses& b_;
  const DeviceModel& model_;
  const PackageData& pkg_;
  const std::vector<bool>& fuses_;
  Naming naming_;
  bool neutral_ = false;
  std::map<int, std::string> by_number_;
  std::map<int, Fn> x_;
  std::set<int> in_progress_, folding_;
  std::map<std::string, Fn> outputs_;
  std::set<std::string> free_;
};

}  // namespace drom::cpld::fuse_decoder

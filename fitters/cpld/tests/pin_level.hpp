#pragma once
// Test support: a fitted QZV71xx device against the meaning of its design written by hand,
// at the device's pins. The fuse decoder reads the JEDEC file without the design
// (FuseDecoder::PinLevelOutputs: pads P<p>, registers by macrocell), so nothing of the
// fitter's or the kit's reading of the ".tt2" takes part; the expected behaviour is a short
// text in the terms a board designer would use:
//
//   PIN17 = !Q17          what pin 17 shows while enabled (physical level)
//   OE17 = P6             its output enable (1 when the line is left out; 0 for a pin
//                         that is no output: every pin without a PIN line must not drive)
//   NEXT17 = P4 & P5      next state of the register whose pin is 17 (Q17 its stored value,
//   CLK17 = P43           which that pin shows); CLK, AR, AP default to 0, NEXT17 is taken
//   AR17 = P1             as sampled on a rising CLK17
//   NEXTM15 = P4          a register by its macrocell (QM15, CLKM15, ARM15, APM15): one
//                         that no pin shows, a buried node of the fit
//
// P<n> is the level at pin n, 0 and 1 constants, ! & # $ and parentheses as in the source
// language. berkeley-abc's cec compares the two (ExpectDeviceMeans), and a cycle simulation
// of the decoded device gives the pin letters of a vector list (SimulatePins), to compare
// with tvax.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/tests/fuse_decode_check.hpp"
#include "fitters/cpld/tests/fuse_decoder.hpp"
#include "tests/support/jedec_reader.hpp"
#include "tests/support/vector_bench.hpp"

namespace drom::cpld::pin_level {

using equiv_support::Fn;

// A fitted device read at its pins.
struct Device {
  bool ok = false;
  std::string error;
  std::map<std::string, Fn> outputs;  // PIN<p>, OE<p>, NEXT_M<m>, CLK_M<m>, AR_M<m>, AP_M<m>
  std::map<int, int> macrocell_of_pin;
};

// The package pins of a fit's ".pin" file: signal -> "P<pin>", the name the decoded device
// gives the pin (node numbers, 300 and up, are left out).
inline std::map<std::string, std::string> PackagePins(const std::string& pin_file) {
  std::map<std::string, std::string> at;
  for (const fuse_decoder::PinLine& line : fuse_decoder::ReadPinFile(pin_file))
    if (line.number < 300) at[line.name] = "P" + std::to_string(line.number);
  return at;
}

// The meaning with every {name} replaced by the pin the ".pin" file gives that signal ("?name"
// for a signal it does not place on a pin).
inline std::string AtPins(const std::string& meaning, const std::string& pin_file) {
  std::map<std::string, int> pins;
  for (const fuse_decoder::PinLine& line : fuse_decoder::ReadPinFile(pin_file))
    if (line.number < 300) pins[line.name] = line.number;
  std::string text;
  const std::regex name(R"(\{(\w+)\})");
  std::size_t last = 0;
  for (auto it = std::sregex_iterator(meaning.begin(), meaning.end(), name); it != std::sregex_iterator();
       ++it) {
    const auto at = pins.find((*it)[1].str());
    text += meaning.substr(last, static_cast<std::size_t>(it->position()) - last);
    text += at == pins.end() ? "?" + (*it)[1].str() : std::to_string(at->second);
    last = static_cast<std::size_t>(it->position() + it->length());
  }
  return text + meaning.substr(last);
}

// The meaning line "PIN<p> = PIN<a> $ PIN<b> ..." of output `out` as the XOR of the inputs
// x0 .. x<count - 1>, at the pins `at` gives them; empty, with a test failure naming the
// signal, when one of them has no pin.
inline std::string XorOfInputsAtPins(const std::map<std::string, std::string>& at, const std::string& out,
                                     int count, const std::string& pin_file) {
  std::string line;
  for (int i = -1; i < count; ++i) {
    const std::string name = i < 0 ? out : "x" + std::to_string(i);
    const auto it = at.find(name);
    if (it == at.end()) {
      ADD_FAILURE() << name << " has no pin\n" << pin_file;
      return {};
    }
    line += i < 0 ? "PIN" + it->second.substr(1) + " = " : (i == 0 ? "" : " $ ") + it->second;
  }
  return line + "\n";
}

// The XOR of the inputs i_X0 .. i_X<count - 1> (the ".tt2"'s inputs x0 .. as
// test_support spells them for BLIF) as a chain of two-input gates, the reference of a
// parity written apart from the compiler: output `out`, beside `more_outputs` whose gates
// are `more_gates`.
inline std::string ParityBlif(int count, const std::string& out, const std::string& more_outputs = "",
                              const std::string& more_gates = "") {
  std::string text = ".model parity\n.inputs";
  for (int i = 0; i < count; ++i) text += " i_X" + std::to_string(i);
  text += "\n.outputs " + out + more_outputs + "\n" + more_gates + ".names i_X0 t0\n1 1\n";
  for (int i = 1; i < count; ++i)
    text += ".names t" + std::to_string(i - 1) + " i_X" + std::to_string(i) + " t" + std::to_string(i) +
            "\n10 1\n01 1\n";
  return text + ".names t" + std::to_string(count - 1) + " " + out + "\n1 1\n.end\n";
}

inline Device ReadDevice(const DeviceModel& model, const std::string& package, const std::string& jed) {
  Device d;
  const fuse_decoder::BuildFuses* build = fuse_decoder::BuildOf(model.number);
  const PackageData* pkg = fuse_decoder::PackageOf(model, package);
  const test_support::JedecFile file = test_support::parse_jedec(jed);
  if (build == nullptr || pkg == nullptr || !file.error.empty() ||
      file.fuses.size() != static_cast<std::size_t>(build->fuse_count)) {
    d.error = "cannot decode: build " + std::string(model.number) + ", package " + package + ", JEDEC: " +
              file.error;
    return d;
  }
  fuse_decoder::FuseDecoder decoder(*build, model, *pkg, file.fuses);
  d.outputs = decoder.PinLevelOutputs();
  for (int pin = 1; pin <= pkg->pin_count; ++pin)
    if (const int m = decoder.MacrocellOfPin(pin); m != 0) d.macrocell_of_pin[pin] = m;
  d.ok = true;
  return d;
}

// The expected behaviour, parsed: functions by the decoder's output names.
struct Meaning {
  std::string error;
  std::map<std::string, Fn> outputs;
  std::set<int> registers;  // macrocells whose register the text describes
};

class MeaningParser {
 public:
  MeaningParser(const std::string& text, const std::map<int, int>& macrocell_of_pin)
      : text_(text), macrocells_(macrocell_of_pin) {}

  Meaning Parse() {
    std::istringstream lines(text_);
    for (std::string line; std::getline(lines, line) && meaning_.error.empty();) {
      line = line.substr(0, line.find("//"));
      const std::size_t eq = line.find('=');
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      if (eq == std::string::npos) {
        meaning_.error = "no '=' in: " + line;
        break;
      }
      s_ = line.substr(eq + 1);
      at_ = 0;
      const std::string target = Trim(line.substr(0, eq));
      Fn f = Expr();
      Blanks();
      if (at_ != s_.size()) meaning_.error = "cannot read: " + line;
      Define(target, std::move(f));
    }
    // Defaults: an output enabled always, a register without reset or set.
    std::map<std::string, Fn> defaults;
    for (const auto& [name, f] : meaning_.outputs)
      if (name.rfind("PIN", 0) == 0) defaults["OE" + name.substr(3)] = equiv_support::Constant(true);
    for (int m : meaning_.registers)
      for (const char* control : {"AR_M", "AP_M"})
        defaults[control + std::to_string(m)] = equiv_support::Constant(false);
    for (auto& [name, f] : defaults) meaning_.outputs.emplace(name, f);
    return meaning_;
  }

 private:
  static std::string Trim(const std::string& t) {
    const std::size_t a = t.find_first_not_of(" \t\r"), b = t.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
  }
  int Macrocell(int pin) {
    const auto it = macrocells_.find(pin);
    if (it != macrocells_.end()) return it->second;
    if (meaning_.error.empty()) meaning_.error = "pin " + std::to_string(pin) + " has no macrocell";
    return 0;
  }
  void Define(const std::string& target, Fn f) {
    std::size_t digits = target.find_first_of("0123456789");
    const std::string kind = target.substr(0, digits);
    const int pin = digits == std::string::npos ? 0 : std::atoi(target.c_str() + digits);
    if (kind == "PIN" || kind == "OE") {
      meaning_.outputs[kind + std::to_string(pin)] = std::move(f);
    } else if (kind == "NEXT" || kind == "CLK" || kind == "AR" || kind == "AP") {
      const int m = Macrocell(pin);
      meaning_.registers.insert(m);
      meaning_.outputs[kind + "_M" + std::to_string(m)] = std::move(f);
    } else if (kind == "NEXTM" || kind == "CLKM" || kind == "ARM" || kind == "APM") {
      meaning_.registers.insert(pin);  // the number is the macrocell's
      meaning_.outputs[kind.substr(0, kind.size() - 1) + "_M" + std::to_string(pin)] = std::move(f);
    } else if (meaning_.error.empty()) {
      meaning_.error = "unknown target " + target;
    }
  }
  void Blanks() {
    while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_])) != 0) ++at_;
  }
  bool Take(char c) {
    Blanks();
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  Fn Expr() {
    Fn f = Xor();
    while (Take('#')) f = equiv_support::Op('+', f, Xor());
    return f;
  }
  Fn Xor() {
    Fn f = And();
    while (Take('$')) f = equiv_support::Op('^', f, And());
    return f;
  }
  Fn And() {
    Fn f = Factor();
    while (Take('&')) f = equiv_support::Op('*', f, Factor());
    return f;
  }
  Fn Factor() {
    if (Take('!')) return equiv_support::Not(Factor());
    if (Take('(')) {
      Fn f = Expr();
      if (!Take(')') && meaning_.error.empty()) meaning_.error = "')' expected in: " + s_;
      return f;
    }
    Blanks();
    std::string word;
    while (at_ < s_.size() && std::isalnum(static_cast<unsigned char>(s_[at_])) != 0) word += s_[at_++];
    if (word == "0" || word == "1") return equiv_support::Constant(word == "1");
    if (word.size() > 2 && word.rfind("QM", 0) == 0 &&
        word.find_first_not_of("0123456789", 2) == std::string::npos)
      return equiv_support::Column("CUT_Q_M" + word.substr(2));
    if (word.size() > 1 && (word[0] == 'P' || word[0] == 'Q') &&
        word.find_first_not_of("0123456789", 1) == std::string::npos) {
      const int pin = std::stoi(word.substr(1));
      if (word[0] == 'P') return equiv_support::Column(word);
      return equiv_support::Column("CUT_Q_M" + std::to_string(Macrocell(pin)));
    }
    if (meaning_.error.empty()) meaning_.error = "cannot read '" + word + "' in: " + s_;
    return equiv_support::Constant(false);
  }

  const std::string& text_;
  const std::map<int, int>& macrocells_;
  Meaning meaning_;
  std::string s_;
  std::size_t at_ = 0;
};

// What a pin carries as compared: its value where it is enabled, 0 elsewhere.
inline Fn Shown(const Fn& value, const Fn& oe) {
  return equiv_support::Choose(oe, value, equiv_support::Constant(false));
}

// The decoded device against the text's meaning (see the header): every pin the text gives
// shows what it says where it is enabled, with the enable it says; every other pin drives
// nothing; every register the text describes (by its pin) has its next state, clock, reset
// and set. berkeley-abc's cec decides. Failures are test failures with both sides printed.
inline void ExpectDeviceMeans(const Device& device, const std::string& text, const std::filesystem::path& scratch,
                              const std::string& context) {
  ASSERT_TRUE(device.ok) << device.error << "\n" << context;
  const Meaning meaning = MeaningParser(text, device.macrocell_of_pin).Parse();
  ASSERT_TRUE(meaning.error.empty()) << meaning.error;
  std::vector<std::pair<std::string, Fn>> expected, decoded;
  std::string listing;
  const auto add = [&](const std::string& name, const Fn& want, const Fn& got) {
    expected.emplace_back(name, want);
    decoded.emplace_back(name, got);
    // The listing leaves out what reads alike on both sides.
    if (equiv_support::FnText(want) == equiv_support::FnText(got)) return;
    listing += "  " + name + ": expected " + equiv_support::FnText(want) + "\n" + std::string(name.size() + 4, ' ') +
               "decoded  " + equiv_support::FnText(got) + "\n";
  };
  for (const auto& [pin, m] : device.macrocell_of_pin) {
    const std::string p = std::to_string(pin);
    const Fn oe = device.outputs.at("OE" + p);
    const auto want_oe = meaning.outputs.find("OE" + p);
    if (want_oe == meaning.outputs.end()) {
      add("OE" + p, equiv_support::Constant(false), oe);
      continue;
    }
    add("OE" + p, want_oe->second, oe);
    const auto want = meaning.outputs.find("PIN" + p);
    if (want != meaning.outputs.end())
      add("PIN" + p, Shown(want->second, want_oe->second), Shown(device.outputs.at("PIN" + p), oe));
  }
  for (const auto& [name, want] : meaning.outputs) {
    if (name.rfind("PIN", 0) == 0 || name.rfind("OE", 0) == 0) continue;
    const auto got = device.outputs.find(name);
    if (got == device.outputs.end()) {
      ADD_FAILURE() << name << ": the device has no register there\n" << context;
      return;
    }
    // A register samples its next state only at a clock edge: NEXT is compared as it is.
    add(name, want, got->second);
  }
  std::set<std::string> inputs;
  for (const auto& [name, f] : expected) equiv_support::Support(f, inputs);
  for (const auto& [name, f] : decoded) equiv_support::Support(f, inputs);
  std::filesystem::create_directories(scratch);
  const int verdict = equiv_support::SameBlif(equiv_support::FunctionsBlif(inputs, expected, {}),
                                               equiv_support::FunctionsBlif(inputs, decoded, {}), scratch);
  if (verdict == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(verdict, 0) << context << "\n" << listing;
}

// A signal of a vector list at a pin: its name in the ".si", its pin, and whether it is
// active low (tvax shows the signal's value, the pin shows its complement).
struct PinSignal {
  std::string name;
  int pin = 0;
  bool active_low = false;
};

// The letters the decoded device shows on `outputs` for each vector (H, L, Z; X until a
// register it shows has been clocked or reset), the clock pin pulsed low-high-low on a
// clocked vector. Latches are not modelled.
inline std::vector<std::string> SimulatePins(const Device& device, const PinSignal& clock,
                                             const std::vector<PinSignal>& inputs,
                                             const std::vector<PinSignal>& outputs,
                                             const std::vector<test_support::SimVector>& vectors) {
  std::map<std::string, bool> at;
  std::map<std::string, bool> known;  // register state columns that have been set
  std::vector<std::string> registers;
  for (const auto& [name, f] : device.outputs)
    if (name.rfind("NEXT_", 0) == 0) registers.push_back(name.substr(5));
  for (const std::string& r : registers) at["CUT_Q_" + r] = false;
  const auto asynchronous = [&] {
    for (const std::string& r : registers) {
      if (equiv_support::Eval(device.outputs.at("AR_" + r), at)) at["CUT_Q_" + r] = false, known[r] = true;
      else if (equiv_support::Eval(device.outputs.at("AP_" + r), at)) at["CUT_Q_" + r] = true, known[r] = true;
    }
  };
  std::vector<std::string> letters;
  for (const test_support::SimVector& v : vectors) {
    for (std::size_t k = 0; k < inputs.size(); ++k) at["P" + std::to_string(inputs[k].pin)] = v.inputs[k] != 0;
    const std::string clk = "P" + std::to_string(clock.pin);
    at[clk] = false;
    asynchronous();
    if (v.clocked) {
      std::map<std::string, bool> before;
      for (const std::string& r : registers) before[r] = equiv_support::Eval(device.outputs.at("CLK_" + r), at);
      std::map<std::string, bool> next;
      for (const std::string& r : registers) next[r] = equiv_support::Eval(device.outputs.at("NEXT_" + r), at);
      at[clk] = true;
      for (const std::string& r : registers)
        if (!before[r] && equiv_support::Eval(device.outputs.at("CLK_" + r), at))
          at["CUT_Q_" + r] = next[r], known[r] = true;
      asynchronous();
      at[clk] = false;
      asynchronous();
    }
    std::string row;
    for (const PinSignal& o : outputs) {
      const std::string p = std::to_string(o.pin);
      if (!equiv_support::Eval(device.outputs.at("OE" + p), at)) {
        row += 'Z';
        continue;
      }
      std::set<std::string> support;
      equiv_support::Support(device.outputs.at("PIN" + p), support);
      bool determined = true;
      for (const std::string& column : support)
        if (column.rfind("CUT_Q_", 0) == 0 && !known[column.substr(6)]) determined = false;
      const bool level = equiv_support::Eval(device.outputs.at("PIN" + p), at);
      row += !determined ? 'X' : (level != o.active_low) ? 'H' : 'L';
    }
    letters.push_back(row);
  }
  return letters;
}

}  // namespace drom::cpld::pin_level

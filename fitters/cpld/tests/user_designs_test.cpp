// Designs a user writes, compiled by drom for a QZV71xx record as a user would (the
// compiler runs the fitter), and the fitted device read at its pins without the design
// (pin_level.hpp): what each pin shows, and what each register stores and when, compared
// by berkeley-abc with the design's meaning written by hand in pin terms, and by tvax on the
// same source compiled for a GAL22V10. Every pin the sources name must be where they say.
//
// Sources and meanings are written once over pin placeholders ({clk}, {gclr}, {oe1}, {oe2}:
// the package's global clock 1, global clear and output-enable pins; {1} .. {12}: I/O pins
// of the package), filled in for each record.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/tests/model_cosim.hpp"
#include "fitters/cpld/tests/pin_level.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/model_against_tvax.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace user_designs_test {

namespace fs = std::filesystem;
using test_support::read_text;

const char* const kHeader =
    "PARTNO x; REVISION 1; DATE 2026-12-16; DESIGNER x; COMPANY x; ASSEMBLY x; LOCATION x;\n";

// A device record of each build, the decoder's view of it and the pins the placeholders take.
struct Record {
  const char* name;  // the device library's record
  const DeviceModel& model;
  const char* package;
  int clk, gclr, oe1, oe2;
  std::array<int, 12> io;  // I/O pins that are no JTAG or power-down pin
};
const Record& RecordOf(const std::string& name) {
  static const Record records[] = {
      {"qzv7180q100", Qzv7180Device(), "PQFP100", 89, 91, 90, 92, {30, 31, 32, 33, 34, 35, 37, 38, 39, 29, 27, 26}},
      {"qzv7140c84", Qzv7140Device(), "PLCC84", 83, 1, 84, 2, {4, 5, 6, 8, 9, 10, 11, 12, 15, 16, 17, 18}},
      {"qzv7120c44", Qzv7120Device(), "PLCC44", 43, 1, 44, 2, {4, 5, 6, 8, 9, 12, 14, 16, 17, 18, 19, 20}},
      {"g22v10", Qzv7120Device(), "", 1, 0, 0, 0, {2, 3, 4, 17, 18, 19, 20, 21, 22, 23, 14, 15}},
  };
  for (const Record& r : records)
    if (name == r.name) return r;
  throw std::invalid_argument(name);
}

// The text with its placeholders replaced by the record's pins.
std::string Pins(const std::string& text, const Record& r) {
  std::string out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const std::size_t end = text.find('}', k);
    if (text[k] != '{' || end == std::string::npos) {
      out += text[k];
      continue;
    }
    const std::string key = text.substr(k + 1, end - k - 1);
    const bool named = key == "clk" || key == "gclr" || key == "oe1" || key == "oe2";
    if (!named && (key.empty() || key.find_first_not_of("0123456789") != std::string::npos)) {
      out += text[k];  // a brace of the source language
      continue;
    }
    const int pin = key == "clk"    ? r.clk
                    : key == "gclr" ? r.gclr
                    : key == "oe1"  ? r.oe1
                    : key == "oe2"  ? r.oe2
                                    : r.io.at(static_cast<std::size_t>(std::stoi(key) - 1));
    out += std::to_string(pin);
    k = end;
  }
  return out;
}

// The header statements on one line, as a ".si" begins.
std::string OneLine(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

class UserDesigns : public test_support::ScratchDirTest {
 protected:
  // `body` (with placeholders) as design `name` compiled for `record` in its own directory
  // (drom -ja: the JEDEC file, the absolute file); the run's console on failure.
  fs::path Compile(const std::string& record, const std::string& name, const std::string& body) {
    const fs::path dir = dir_ / (name + "_" + record);
    fs::create_directories(dir / "tools");  // where the programs' output is caught
    std::ofstream(dir / (name + ".pld")) << "NAME " << name << ";\n" << kHeader << Pins(body, RecordOf(record));
    const test_support::ProgramRun run = test_support::drom_run(dir, "ja", record, name + ".pld");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    return dir;
  }
  // The fit of `name` in `dir` against `meaning` (with placeholders).
  pin_level::Device ExpectMeans(const std::string& record, const fs::path& dir, const std::string& name,
                                const std::string& meaning) {
    const Record& r = RecordOf(record);
    const std::string jed = dir / (name + ".jed");
    const pin_level::Device device =
        pin_level::ReadDevice(r.model, r.package, fs::exists(jed) ? read_text(jed) : std::string());
    pin_level::ExpectDeviceMeans(device, Pins(meaning, r), dir / "abc",
                                 fs::exists(dir / (name + ".fit")) ? read_text(dir / (name + ".fit")) : "");
    return device;
  }
};

// A registered pin declared active low shows the complement of its signal, as on the
// GAL22V10; the register feeds the signal's own value back. nq: an active-low pin with a
// true equation, m: an active-high pin with a complemented equation, each with a
// feedback user of its own polarity.
TEST_F(UserDesigns, RegisteredActiveLowPinsShowTheirSignalsComplement) {
  const std::string pins =
      "PIN {clk} = clk;\nPIN {1} = a;\nPIN {2} = b;\nPIN {3} = c;\nPIN {4} = !nq;\nPIN {5} = m;\n"
      "PIN {6} = y;\nPIN {7} = !w;\nnq.d = a & b;\n!m.d = a & b;\ny = nq & c;\nw = m # c;\n";
  const std::string clocks = "nq.ck = clk;\nm.ck = clk;\n";
  // nq = a & b is stored, the pin shows !nq; m = !(a & b) shows as it is; y = nq & c;
  // w = m # c on an active-low pin.
  const std::string meaning =
      "PIN{4} = Q{4}\nNEXT{4} = !(P{1} & P{2})\nCLK{4} = P{clk}\n"
      "PIN{5} = Q{5}\nNEXT{5} = !(P{1} & P{2})\nCLK{5} = P{clk}\n"
      "PIN{6} = !Q{4} & P{3}\nPIN{7} = !(Q{5} # P{3})\n";
  for (const char* record : {"qzv7120c44", "qzv7180q100", "qzv7140c84"}) {
    SCOPED_TRACE(record);
    const fs::path dir = Compile(record, "pol", pins + clocks);
    const pin_level::Device device = ExpectMeans(record, dir, "pol", meaning);

    // The same source on a GAL22V10 (whose clock is pin 1), simulated by tvax, and the
    // decoded device under the same vectors show the same letters.
    if (std::string(record) != "qzv7120c44") continue;
    const fs::path gal = Compile("g22v10", "pol", pins);
    test_support::DrivenModel drive{"clk", {"a", "b", "c"}, {"!nq", "m", "y", "!w"}, {1, 1, 1}, 9};
    std::mt19937 random(20261216);
    const test_support::TvaxLetters tvax =
        test_support::tvax_letters(gal, "pol", "NAME pol; " + OneLine(kHeader), drive, random, 60);
    const Record& r = RecordOf(record);
    const std::vector<std::string> letters = pin_level::SimulatePins(
        device, {"clk", r.clk}, {{"a", r.io[0]}, {"b", r.io[1]}, {"c", r.io[2]}},
        {{"nq", r.io[3], true}, {"m", r.io[4]}, {"y", r.io[5]}, {"w", r.io[6], true}}, tvax.vectors);
    if (tvax.ran) test_support::expect_letters_agree(tvax.letters, letters, "tvax against the decoded device");
  }
}

// A register or latch whose equation's left-hand side is complemented stores that side as
// written, as on the GAL22V10 and in tvax: `!y.d = a` stores !y, so its reset makes y 1 and
// its set makes y 0, `!y.t = a` toggles !y (so y) when a is 1, and `!y.l = a` passes a to
// the stored !y. The pin shows y on an active-high pin and the stored value on an
// active-low one; every user of y reads y, through y or y.io. In pin terms (a registered
// pin shows its stored value): y's register on an active-high pin stores y, takes !a and is
// set by the reset; on an active-low pin it stores !y, takes a and is cleared by the reset.
// The fitters used to read `!y.d = a` as `y.d = !a` (so the reset cleared y) and `!y.t = a`
// as `y.t = !a` (toggling when a is 0).
//
// The registers' pins and their users' pins are compared with tvax on the same source
// compiled for the same record.
TEST_F(UserDesigns, ComplementedRegisterEquationsStoreTheirLeftHandSide) {
  struct Case {
    const char* name;
    std::string body;
    std::string meaning;
    // The pins tvax is compared on, by placeholder: inputs (the data a, the reset r, the
    // set s), then registers (their signals, "!" when the pin is active low) and their users.
    std::vector<std::pair<std::string, std::string>> inputs, tvax_pins;
  };
  const std::string head = "PIN {clk} = clk;\nPIN {1} = a;\nPIN {2} = r;\n";
  const Case cases[] = {
      {"d",
       head + "PIN {3} = s;\n"
              "PIN {4} = y1;\n!y1.d = a;\ny1.ck = clk;\ny1.ar = r;\ny1.ap = s;\n"
              "PIN {5} = !y2;\n!y2.d = a;\ny2.ck = clk;\ny2.ar = r;\ny2.ap = s;\n"
              "PIN {6} = !y3;\ny3.d = a;\ny3.ck = clk;\ny3.ar = r;\n"
              "PIN {7} = y4;\ny4.d = a;\ny4.ck = clk;\ny4.ar = r;\n"
              "PIN {8} = q1;\nq1 = y1 & s;\nPIN {9} = q2;\nq2 = y2 & s;\n"
              "PIN {10} = q3;\nq3 = y3.io & s;\nPIN {11} = q4;\nq4 = y4.io & s;\n",
       // y1: reset HIGH, set LOW; y2 (pin !y2): reset LOW, set HIGH; y3 (pin !y3): reset HIGH;
       // y4: reset LOW.
       "PIN{4} = Q{4}\nNEXT{4} = !P{1}\nCLK{4} = P{clk}\nAR{4} = P{3}\nAP{4} = P{2}\n"
       "PIN{5} = Q{5}\nNEXT{5} = P{1}\nCLK{5} = P{clk}\nAR{5} = P{2}\nAP{5} = P{3}\n"
       "PIN{6} = Q{6}\nNEXT{6} = !P{1}\nCLK{6} = P{clk}\nAP{6} = P{2}\n"
       "PIN{7} = Q{7}\nNEXT{7} = P{1}\nCLK{7} = P{clk}\nAR{7} = P{2}\n"
       "PIN{8} = Q{4} & P{3}\nPIN{9} = !Q{5} & P{3}\nPIN{10} = !Q{6} & P{3}\nPIN{11} = Q{7} & P{3}\n",
       {{"a", "{1}"}, {"r", "{2}"}, {"s", "{3}"}},
       {{"y1", "{4}"}, {"!y2", "{5}"}, {"!y3", "{6}"}, {"y4", "{7}"}, {"q1", "{8}"}, {"q2", "{9}"}, {"q3", "{10}"},
        {"q4", "{11}"}}},
      {"t",
       head + "PIN {4} = w1;\n!w1.t = a;\nw1.ck = clk;\nw1.ar = r;\n"
              "PIN {5} = !w2;\n!w2.t = a;\nw2.ck = clk;\nw2.ar = r;\n"
              "PIN {6} = w3;\nw3.t = a;\nw3.ck = clk;\nw3.ar = r;\n"
              "PIN {7} = !w4;\nw4.t = a;\nw4.ck = clk;\nw4.ar = r;\n"
              "PIN {8} = q1;\nq1 = w1 & a;\nPIN {9} = q2;\nq2 = w2 & a;\n"
              "PIN {10} = q3;\nq3 = w3 & a;\nPIN {11} = q4;\nq4 = w4.io & a;\n",
       // All four toggle when a is 1; w1: reset HIGH, w2 (pin !w2): reset LOW, w3: reset LOW,
       // w4 (pin !w4): reset HIGH.
       "PIN{4} = Q{4}\nNEXT{4} = Q{4} $ P{1}\nCLK{4} = P{clk}\nAP{4} = P{2}\n"
       "PIN{5} = Q{5}\nNEXT{5} = Q{5} $ P{1}\nCLK{5} = P{clk}\nAR{5} = P{2}\n"
       "PIN{6} = Q{6}\nNEXT{6} = Q{6} $ P{1}\nCLK{6} = P{clk}\nAR{6} = P{2}\n"
       "PIN{7} = Q{7}\nNEXT{7} = Q{7} $ P{1}\nCLK{7} = P{clk}\nAP{7} = P{2}\n"
       "PIN{8} = Q{4} & P{1}\nPIN{9} = !Q{5} & P{1}\nPIN{10} = Q{6} & P{1}\nPIN{11} = !Q{7} & P{1}\n",
       {{"a", "{1}"}, {"r", "{2}"}},
       {{"w1", "{4}"}, {"!w2", "{5}"}, {"w3", "{6}"}, {"!w4", "{7}"}, {"q1", "{8}"}, {"q2", "{9}"}, {"q3", "{10}"},
        {"q4", "{11}"}}},
      // The reset on the global clear pin, which clears a register only: a register that
      // must be set by it takes a product term.
      {"g",
       "PIN {clk} = clk;\nPIN {1} = a;\nPIN {gclr} = r;\n"
       "PIN {4} = y1;\n!y1.d = a;\ny1.ck = clk;\ny1.ar = r;\n"
       "PIN {5} = !y2;\n!y2.d = a;\ny2.ck = clk;\ny2.ar = r;\n"
       "PIN {6} = w1;\n!w1.t = a;\nw1.ck = clk;\nw1.ar = r;\n"
       "PIN {7} = !w2;\n!w2.t = a;\nw2.ck = clk;\nw2.ar = r;\n"
       "PIN {8} = q1;\nq1 = y1 & !y2 & w1 & !w2;\n",
       "PIN{4} = Q{4}\nNEXT{4} = !P{1}\nCLK{4} = P{clk}\nAP{4} = P{gclr}\n"
       "PIN{5} = Q{5}\nNEXT{5} = P{1}\nCLK{5} = P{clk}\nAR{5} = P{gclr}\n"
       "PIN{6} = Q{6}\nNEXT{6} = Q{6} $ P{1}\nCLK{6} = P{clk}\nAP{6} = P{gclr}\n"
       "PIN{7} = Q{7}\nNEXT{7} = Q{7} $ P{1}\nCLK{7} = P{clk}\nAR{7} = P{gclr}\n"
       "PIN{8} = Q{4} & Q{5} & Q{6} & Q{7}\n",
       {{"a", "{1}"}, {"r", "{gclr}"}},
       {{"y1", "{4}"}, {"!y2", "{5}"}, {"w1", "{6}"}, {"!w2", "{7}"}, {"q1", "{8}"}}},
      // Latches (enable g on pin {2}), and registers with an output enable (en on pin {3})
      // whose pins are read back: y.io reads the pin, the signal on an active-high pin and its
      // complement on an active-low one, also while the enable is off.
      {"l",
       "PIN {clk} = clk;\nPIN {1} = a;\nPIN {2} = g;\nPIN {3} = en;\n"
       "PIN {4} = l1;\n!l1.l = a;\nl1.le = g;\n"
       "PIN {5} = !l2;\n!l2.l = a;\nl2.le = g;\n"
       "PIN {6} = u1;\n!u1.d = a;\nu1.ck = clk;\nu1.oe = en;\n"
       "PIN {7} = !u2;\n!u2.d = a;\nu2.ck = clk;\nu2.oe = en;\n"
       "PIN {8} = q1;\nq1 = l1 & g;\nPIN {9} = q2;\nq2 = l2 & g;\n"
       "PIN {10} = q3;\nq3 = u1.io & g;\nPIN {11} = q4;\nq4 = u2.io & g;\nPIN {12} = q5;\nq5 = u1 & !u2;\n",
       "PIN{4} = Q{4}\nNEXT{4} = !P{1}\nCLK{4} = P{2}\n"
       "PIN{5} = Q{5}\nNEXT{5} = P{1}\nCLK{5} = P{2}\n"
       "PIN{6} = Q{6}\nNEXT{6} = !P{1}\nCLK{6} = P{clk}\nOE{6} = P{3}\n"
       "PIN{7} = Q{7}\nNEXT{7} = P{1}\nCLK{7} = P{clk}\nOE{7} = P{3}\n"
       "PIN{8} = Q{4} & P{2}\nPIN{9} = !Q{5} & P{2}\nPIN{10} = P{6} & P{2}\nPIN{11} = !P{7} & P{2}\n"
       "PIN{12} = Q{6} & Q{7}\n",
       {},
       {}},
  };
  for (const char* record : {"qzv7120c44", "qzv7180q100"}) {
    const Record& r = RecordOf(record);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(record) + ": " + c.name + "\n" + Pins(c.body, r));
      const std::string name = std::string("lhs") + c.name;
      const fs::path dir = Compile(record, name, c.body);
      const pin_level::Device device = ExpectMeans(record, dir, name, c.meaning);
      if (c.tvax_pins.empty() || std::string(record) != "qzv7120c44") continue;

      // tvax on the compiled source and the decoded device under the same vectors: a reset
      // first, then random data, resets and sets, never a reset and a set at once (the
      // register would be left to whichever the device lets win).
      std::vector<pin_level::PinSignal> outputs;
      std::vector<std::string> signals;
      for (const auto& [signal, placeholder] : c.tvax_pins) {
        const bool low = signal.front() == '!';
        signals.push_back(low ? signal.substr(1) : signal);
        outputs.push_back({signals.back(), std::stoi(Pins(placeholder, r)), low});
      }
      std::vector<pin_level::PinSignal> inputs;
      std::vector<std::string> input_names;
      for (const auto& [input, placeholder] : c.inputs) {
        inputs.push_back({input, std::stoi(Pins(placeholder, r))});
        input_names.push_back(input);
      }
      std::mt19937 random(20261217);
      std::vector<test_support::SimVector> vectors =
          test_support::random_vectors(random, 40, c.inputs.size());
      vectors[0].clocked = false;
      for (std::size_t n = 0; n < vectors.size(); ++n) {
        std::vector<int>& in = vectors[n].inputs;  // a, r (and s)
        if (n == 0) in[1] = 1;
        if (in.size() > 2 && in[1] != 0 && in[2] != 0) in[n == 0 ? 2 : n % 2 + 1] = 0;
      }
      std::ofstream(dir / (name + ".si")) << test_support::si_text("NAME " + name + "; " + OneLine(kHeader),
                                                                   "clk", input_names, signals, vectors);
      const test_support::ProgramRun simulated = test_support::run_captured_in(
          dir, (fs::path(DROM_SHARED_DIR) / "tvax").string(),
          {"-lu", (fs::path(DROM_SHARED_DIR) / "drom.dl").string(), name}, dir / "tools");
      const std::vector<std::string> tvax = test_support::wo_outputs(
          fs::exists(dir / (name + ".wo")) ? read_text(dir / (name + ".wo")) : "", outputs.size());
      ASSERT_EQ(tvax.size(), vectors.size()) << simulated.out << simulated.err;
      const std::vector<std::string> letters =
          pin_level::SimulatePins(device, {"clk", r.clk}, inputs, outputs, vectors);
      const std::size_t determined =
          test_support::expect_letters_agree(tvax, letters, "tvax against the decoded device");
      EXPECT_GT(determined, vectors.size() * outputs.size() * 9 / 10);
    }
  }
}

// Equations the fitter reduces to a constant that the compiler left as a cover (or as a
// signal that collapses to one): a register keeps its left-hand side as written (`!y.d = 1`
// stores !y = 1, so y = 0), an active-low pin shows its signal's complement, and an output
// enable that is constant 0 never drives its pin. The fitters used to program the
// uncomplemented constant (the pin showing 1 for `!y.d = 1`) and to drive a pin whose
// enable is constant 0 always.
TEST_F(UserDesigns, ConstantEquationsKeepTheirComplementAndEnable) {
  struct Case {
    const char* name;
    std::string body;
    std::string meaning;
  };
  const std::string head = "PIN {clk} = clk;\nPIN {1} = a;\nPIN {2} = b;\nPIN {3} = c;\n";
  const Case cases[] = {
      // D registers: !y1.d = 1 (y1 = 0) on an active-high and an active-low pin; !y3.d = 0
      // (y3 = 1, through y4 = b) on both; y5.d = 1 on an active-low pin.
      {"d",
       head + "PIN {4} = y1;\n!y1.d = !b # a # !a & b;\ny1.ck = clk;\n"
              "PIN {5} = !y2;\n!y2.d = !b # a # !a & b;\ny2.ck = clk;\n"
              "PIN {7} = y4;\ny4 = b;\nPIN {6} = y3;\n!y3.d = !y4 & b;\ny3.ck = clk;\n"
              "PIN {8} = !y6;\n!y6.d = !y4 & b;\ny6.ck = clk;\n"
              "PIN {9} = !y5;\ny5.d = a # !a & b # !b;\ny5.ck = clk;\n",
       // Pin terms: each pin shows its register's stored value.
       "PIN{4} = Q{4}\nNEXT{4} = 0\nCLK{4} = P{clk}\n"
       "PIN{5} = Q{5}\nNEXT{5} = 1\nCLK{5} = P{clk}\n"
       "PIN{6} = Q{6}\nNEXT{6} = 1\nCLK{6} = P{clk}\nPIN{7} = P{2}\n"
       "PIN{8} = Q{8}\nNEXT{8} = 0\nCLK{8} = P{clk}\n"
       "PIN{9} = Q{9}\nNEXT{9} = 0\nCLK{9} = P{clk}\n"},
      // Constants through a combinational output the fitter collapses: y1 = 1 on an
      // active-low pin (shows 0), y2 = 0 on an active-low pin (shows 1).
      {"collapsed",
       head + "PIN {4} = y0;\ny0 = !c # c;\n"
              "PIN {5} = !y1;\ny1.d = a # (!a & y0);\ny1.ck = clk;\n"
              "PIN {6} = y4;\ny4 = b;\n"
              "PIN {7} = !y2;\ny2.d = !y4 & b;\ny2.ck = clk;\n",
       "PIN{4} = 1\nPIN{5} = Q{5}\nNEXT{5} = 0\nCLK{5} = P{clk}\nPIN{6} = P{2}\n"
       "PIN{7} = Q{7}\nNEXT{7} = 1\nCLK{7} = P{clk}\n"},
      // Latches (enable c): !y5.l = 1 stores !y5, so y5 = 0; !y6.l = 0 on an active-low pin
      // shows the stored 0.
      {"latch",
       head + "PIN {4} = y5;\n!y5.l = (b # a) $ !(b # a);\ny5.le = c;\n"
              "PIN {5} = y4;\ny4 = b;\n"
              "PIN {6} = !y6;\n!y6.l = !y4 & b;\ny6.le = c;\n",
       "PIN{4} = Q{4}\nNEXT{4} = 0\nCLK{4} = P{3}\nPIN{5} = P{2}\n"
       "PIN{6} = Q{6}\nNEXT{6} = 0\nCLK{6} = P{3}\n"},
      // Output enables: constant 0 (as a cover, and through y4 = b) never drives; constant 1
      // always drives; a register's constant 0 enable too.
      {"oe",
       head + "PIN {4} = y;\ny = a;\ny.oe = c & !c;\n"
              "PIN {5} = y4;\ny4 = b;\n"
              "PIN {6} = w;\nw = a & c;\nw.oe = !y4 & b;\n"
              "PIN {7} = v;\nv = !a;\nv.oe = c # !c;\n"
              "PIN {8} = q;\nq.d = a;\nq.ck = clk;\nq.oe = c & !c;\n",
       "OE{4} = 0\nPIN{5} = P{2}\nOE{6} = 0\nPIN{7} = !P{1}\n"
       "OE{8} = 0\nNEXT{8} = P{1}\nCLK{8} = P{clk}\n"},
  };
  for (const char* record : {"qzv7120c44", "qzv7180q100", "qzv7140c84"}) {
    const Record& r = RecordOf(record);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(record) + ": " + c.name + "\n" + Pins(c.body, r));
      const std::string name = std::string("const") + c.name;
      ExpectMeans(record, Compile(record, name, c.body), name, c.meaning);
    }
  }
}

// A register or latch with an output enable whose pin shows the complement of what it stores
// (`!y.d = a` on an active-high pin, `y.d = a` on an active-low one): the pin shows that
// complement while its enable is on and drives nothing while it is off. One macrocell holds
// both only when the register stores the pin's level, its reset then acting as a set and its
// set as a reset; otherwise the register is a buried node ({m}: its macrocell, from the
// ".pin" file) and the pin is an enabled copy of its complement, as it must be without the
// push-gate step and for a reset beside the enable (a set and the enable share the
// macrocell's one product term). The fitters used to keep the enable at the buried node, so
// that the pin drove always, and to refuse a reset beside a product-term enable ("Fuse
// mapping fail") or a set beside it ("Conflict between Set an Output Enable").
//
// Each design reads the pin back (q, y.io: the pin's level, the complement of it on an
// active-low pin) and the register (w, y). The fits of the QZV7120 are refitted with their
// Verilog and VHDL models, simulated against the designs' Verilog written here.
TEST_F(UserDesigns, EnabledRegistersShowingTheirComplementDriveOnlyWhenEnabled) {
  struct Case {
    const char* name;
    std::string body;     // the register on pin {4}, q on {5} and w on {6}
    bool buried;          // the fit keeps the register in a buried node
    std::string meaning;  // {m}: the buried register's macrocell
    std::string verilog;  // the design's module (its name is replaced)
    bool every_build;     // else the QZV7180 and QZV7120
  };
  const std::string off = "PROPERTY QUARN { push_gate off ; };\n";
  const std::string head =
      "PIN {clk} = clk;\nPIN {1} = a;\nPIN {2} = b;\nPIN {3} = c;\nPIN {7} = d;\nPIN {8} = g;\nPIN {9} = e;\n"
      "PIN {5} = q;\nPIN {6} = w;\n";
  // The readers of the pin and of the register, where the pin is active high.
  const std::string high_readers = "q = y.io & e;\nw = y & e;\n";
  const std::string high_buried =
      "PIN{5} = P{4} & P{9}\nPIN{6} = !QM{m} & P{9}\nCLKM{m} = P{clk}\nPIN{4} = !QM{m}\n";
  const std::string low_buried =
      "PIN{5} = !P{4} & P{9}\nPIN{6} = QM{m} & P{9}\nCLKM{m} = P{clk}\nPIN{4} = !QM{m}\n";
  const std::string ports = "module top(input clk, a, b, c, d, g, e, inout y, output q, w);\n  reg s;\n";
  const std::string high_models = "  assign q = y & e;\n  assign w = !s & e;\nendmodule\n";
  const std::string low_models = "  assign q = !y & e;\n  assign w = s & e;\nendmodule\n";
  const Case cases[] = {
      // Without the push-gate step: !y.d on an active-high pin, y.d on an active-low one, with
      // a reset, a T register and a latch; !y.d on an active-low pin, whose register stays at
      // its pin.
      {"off high", off + head + "PIN {4} = y;\n!y.d = a;\ny.ck = clk;\ny.oe = b;\n" + high_readers, true,
       high_buried + "OE{4} = P{2}\nNEXTM{m} = P{1}\n",
       ports + "  always @(posedge clk) s <= a;\n  assign y = b ? !s : 1'bz;\n" + high_models, true},
      {"off low", off + head + "PIN {4} = !y;\ny.d = y;\ny.ck = clk;\ny.oe = a;\nq = y.io & e;\nw = y & e;\n",
       true, low_buried + "OE{4} = P{1}\nNEXTM{m} = QM{m}\n",
       ports + "  always @(posedge clk) s <= s;\n  assign y = a ? !s : 1'bz;\n" + low_models, true},
      {"off low reset",
       off + head + "PIN {4} = !y;\ny.d = d;\ny.ck = clk;\ny.ar = a;\ny.oe = b;\n" + high_readers, true,
       low_buried + "OE{4} = P{2}\nNEXTM{m} = P{7}\nARM{m} = P{1}\n",
       ports + "  always @(posedge clk or posedge a) s <= a ? 1'b0 : d;\n  assign y = b ? !s : 1'bz;\n" +
           low_models,
       false},
      {"off toggle", off + head + "PIN {4} = y;\n!y.t = d;\ny.ck = clk;\ny.oe = b;\n" + high_readers, true,
       high_buried + "OE{4} = P{2}\nNEXTM{m} = QM{m} $ P{7}\n",
       ports + "  always @(posedge clk) if (d) s <= !s;\n  assign y = b ? !s : 1'bz;\n" + high_models, false},
      {"off latch", off + head + "PIN {4} = y;\n!y.l = d;\ny.le = g;\ny.oe = b;\n" + high_readers, true,
       "PIN{5} = P{4} & P{9}\nPIN{6} = !QM{m} & P{9}\nPIN{4} = !QM{m}\nOE{4} = P{2}\nNEXTM{m} = P{7}\n"
       "CLKM{m} = P{8}\n",
       ports + "  always @* if (g) s = d;\n  assign y = b ? !s : 1'bz;\n" + high_models, false},
      {"off stays",
       off + head + "PIN {4} = !y;\n!y.d = d;\ny.ck = clk;\ny.ar = a;\ny.oe = b & g;\n" + high_readers, false,
       "PIN{4} = Q{4}\nOE{4} = P{2} & P{8}\nNEXT{4} = P{7}\nCLK{4} = P{clk}\nAR{4} = P{1}\n"
       "PIN{5} = !P{4} & P{9}\nPIN{6} = !Q{4} & P{9}\n",
       ports + "  always @(posedge clk or posedge a) s <= a ? 1'b0 : d;\n  assign y = b & g ? s : 1'bz;\n" +
           "  assign q = !y & e;\n  assign w = !s & e;\nendmodule\n",
       false},
      // With the push-gate step: a reset beside an enable of a product term or of a pin (the
      // refused reproducers), a set beside it (the register takes the inversion, the set
      // becoming its reset), both.
      {"reset term", head + "PIN {4} = y;\n!y.d = d;\ny.ck = clk;\ny.ar = a;\ny.oe = b & g;\n" + high_readers,
       true, high_buried + "OE{4} = P{2} & P{8}\nNEXTM{m} = P{7}\nARM{m} = P{1}\n",
       ports + "  always @(posedge clk or posedge a) s <= a ? 1'b0 : d;\n  assign y = b & g ? !s : 1'bz;\n" +
           high_models,
       true},
      {"reset pin",
       head + "PIN {4} = !y;\ny.d = a;\ny.ck = clk;\ny.ar = a;\ny.oe = a;\nq = y.io & e;\nw = y & e;\n", true,
       low_buried + "OE{4} = P{1}\nNEXTM{m} = P{1}\nARM{m} = P{1}\n",
       ports + "  always @(posedge clk or posedge a) s <= a ? 1'b0 : a;\n  assign y = a ? !s : 1'bz;\n" +
           low_models,
       true},
      {"set term", head + "PIN {4} = y;\n!y.d = d;\ny.ck = clk;\ny.ap = a;\ny.oe = b & g;\n" + high_readers,
       false,
       "PIN{4} = Q{4}\nOE{4} = P{2} & P{8}\nNEXT{4} = !P{7}\nCLK{4} = P{clk}\nAR{4} = P{1}\n"
       "PIN{5} = P{4} & P{9}\nPIN{6} = Q{4} & P{9}\n",
       ports + "  always @(posedge clk or posedge a) s <= a ? 1'b1 : d;\n  assign y = b & g ? !s : 1'bz;\n" +
           high_models,
       false},
      {"reset and set",
       head + "PIN {4} = y;\n!y.d = d;\ny.ck = clk;\ny.ar = a;\ny.ap = c;\ny.oe = b & g;\n" + high_readers,
       true, high_buried + "OE{4} = P{2} & P{8}\nNEXTM{m} = P{7}\nARM{m} = P{1}\nAPM{m} = P{3}\n",
       ports +
           "  always @(posedge clk or posedge a or posedge c) s <= a & c ? 1'bx : a ? 1'b0 : c ? 1'b1 : "
           "d;\n" +
           "  assign y = b & g ? !s : 1'bz;\n" + high_models,
       false},
  };
  std::vector<model_cosim::FittedModel> models;
  for (const char* record : {"qzv7120c44", "qzv7180q100", "qzv7140c84"}) {
    const Record& r = RecordOf(record);
    for (const Case& c : cases) {
      if (!c.every_build && std::string(record) == "qzv7140c84") continue;
      SCOPED_TRACE(std::string(record) + ": " + c.name + "\n" + Pins(c.body, r));
      const std::string name = "cpin" + std::to_string(&c - cases);
      const fs::path dir = Compile(record, name, c.body);
      const std::string pin_file = fs::exists(dir / (name + ".pin")) ? read_text(dir / (name + ".pin")) : "";
      std::vector<int> buried;
      for (const fuse_decoder::PinLine& line : fuse_decoder::ReadPinFile(pin_file))
        if (line.number >= 600) buried.push_back(line.number - 600);
      if (buried.size() != (c.buried ? 1u : 0u)) {
        ADD_FAILURE() << (c.buried ? "no buried register, or more than one\n" : "a buried register\n")
                      << pin_file;
        continue;
      }
      const std::string meaning =
          std::regex_replace(c.meaning, std::regex("\\{m\\}"), c.buried ? std::to_string(buried[0]) : "");
      ExpectMeans(record, dir, name, meaning);
      if (std::string(record) != "qzv7120c44") continue;

      const test_support::ProgramRun refit = test_support::run_captured_in(
          dir, (fs::path(DROM_SHARED_DIR) / "zorn7120").string(),
          {name + ".tt2", "-drom", "-strategy", "Verilog_sim", "Verilog", "-strategy", "Vhdl_sim", "VHDL"},
          dir / "tools");
      ASSERT_EQ(refit.status, 0) << refit.out << refit.err;
      models.push_back(
          {name, "", read_text(dir / (name + ".vo")), read_text(dir / (name + ".vho")), c.verilog});
    }
  }
  for (const model_cosim::Verdict& v : model_cosim::CoSimulate(models, dir_ / "models")) {
    SCOPED_TRACE("model " + v.stem);
    if (v.verilog.find("not installed") != std::string::npos) GTEST_SKIP() << v.verilog;
    EXPECT_EQ(v.verilog, "");
    EXPECT_EQ(v.vhdl, "");
    EXPECT_GT(v.verilog_compared, 0u);
    EXPECT_GT(v.vhdl_compared, 0u);
  }
}

// A register control straight from a pin whose product term another use takes (an enable
// beside a set, a clock beside a clock enable) must come from the pin's global line, also
// when it reads the pin inverted: a pin the source numbers elsewhere is refused by name and
// (preassign try) the design fits again without its pins; a pin that also enables a latch
// takes an OE pin, and the latch a product term. The fitters used to give such a pin no
// global line, or a clock pin, and refuse the design late ("Fuse mapping fail").
// The meanings name pins by signal ({b}: where the ".pin" file puts b).
TEST_F(UserDesigns, PinControlsBesideATermTheyCannotShareTakeTheirGlobalLine) {
  struct Case {
    const char* name;
    std::string body;
    std::string refused;  // the signal the refit without pins names, or ""
    std::string meaning;
  };
  const std::string head = "PIN {clk} = clk;\nPIN = a;\nPIN = c;\nPIN = d;\n";
  const Case cases[] = {
      {"inverted enable", head + "PIN {1} = b;\nPIN {4} = y;\ny.d = c;\ny.ck = clk;\ny.ap = d;\ny.oe = !b;\n",
       "b", "PIN{y} = Q{y}\nNEXT{y} = P{c}\nCLK{y} = P{clk}\nAP{y} = P{d}\nOE{y} = !P{b}\n"},
      {"inverted clock", head + "PIN {1} = b;\nPIN {4} = y;\ny.d = c;\ny.ck = !b;\ny.ce = d;\n", "b",
       "PIN{y} = Q{y}\nNEXT{y} = P{d} & P{c} # !P{d} & Q{y}\nCLK{y} = !P{b}\n"},
      {"latch enable",
       head +
           "PIN = b;\nPIN = l;\nPIN = y;\nl.l = a;\nl.le = b;\ny.d = c;\ny.ck = clk;\ny.ap = d;\ny.oe = b;\n",
       "",
       "PIN{l} = Q{l}\nNEXT{l} = P{a}\nCLK{l} = P{b}\n"
       "PIN{y} = Q{y}\nNEXT{y} = P{c}\nCLK{y} = P{clk}\nAP{y} = P{d}\nOE{y} = P{b}\n"},
  };
  for (const char* record : {"qzv7120c44", "qzv7180q100", "qzv7140c84"}) {
    const Record& r = RecordOf(record);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(record) + ": " + c.name + "\n" + Pins(c.body, r));
      const std::string name = "gline" + std::to_string(&c - cases);
      const fs::path dir = Compile(record, name, c.body);
      const std::string report = fs::exists(dir / (name + ".fit")) ? read_text(dir / (name + ".fit")) : "";
      const std::string pin_file = fs::exists(dir / (name + ".pin")) ? read_text(dir / (name + ".pin")) : "";
      // Where the pin can drive a global line (an OE source of the QZV7140's package) it stays.
      if (!c.refused.empty() && pin_level::AtPins("{" + c.refused + "}", pin_file) != Pins("{1}", r))
        EXPECT_NE(report.find("## ERROR : " + c.refused + " can not be placed on pin " + Pins("{1}", r) +
                              ": it must take a global pin\n"),
                  std::string::npos)
            << report;
      ExpectMeans(record, dir, name, pin_level::AtPins(c.meaning, pin_file));
    }
  }
}

// A register whose clock and reset come from the global pins takes one macrocell, also on
// the clock's falling edge: twelve of them with their clock and reset fill twelve of the
// QZV7120's 32 macrocells, and the pins read back as the shift register the source
// describes (every fourth stage clocked on the falling edge).
TEST_F(UserDesigns, RegistersWithGlobalClockAndResetTakeOneMacrocellEach) {
  std::string body = "PIN {clk} = clk;\nPIN {gclr} = rst;\nPIN 21 = din;\n";
  std::string meaning;
  for (int k = 1; k <= 12; ++k) {
    const std::string q = "q" + std::to_string(k), p = "{" + std::to_string(k) + "}";
    const bool falling = k % 4 == 0;
    body += "PIN " + p + " = " + q + ";\n" + q + ".d = " + (k == 1 ? "din" : "q" + std::to_string(k - 1)) +
            ";\n" + q + ".ck = " + (falling ? "!" : "") + "clk;\n" + q + ".ar = rst;\n";
    meaning += "PIN" + p + " = Q" + p + "\nNEXT" + p + " = " + (k == 1 ? "P21" : "Q{" + std::to_string(k - 1) + "}") +
               "\nCLK" + p + " = " + (falling ? "!" : "") + "P{clk}\nAR" + p + " = P{gclr}\n";
  }
  const fs::path dir = Compile("qzv7120c44", "shift", body);
  const std::string report = fs::exists(dir / "shift.fit") ? read_text(dir / "shift.fit") : "";
  EXPECT_NE(report.find("Total Logic cells used \t\t12/32"), std::string::npos) << report;
  ExpectMeans("qzv7120c44", dir, "shift", meaning);
}

// Users of one global pin in both polarities: a rising and a falling clock, a reset and an
// inverted reset, an enable and an inverted enable, and an active-low enable pin; each
// register and output acts on the polarity its source gives.
TEST_F(UserDesigns, GlobalPinsServeBothPolarities) {
  const std::string body =
      "PIN {clk} = clk;\nPIN {gclr} = rst;\nPIN {oe1} = oe;\nPIN {oe2} = !noe;\nPIN {1} = d;\n"
      "PIN {2} = q;\nPIN {3} = w;\nPIN {4} = x;\nPIN {5} = y;\nPIN {6} = z;\nPIN {7} = v;\n"
      "q.d = d;\nq.ck = clk;\nq.ar = rst;\n"
      "w.d = d;\nw.ck = !clk;\n"
      "x.d = !d;\nx.ck = clk;\nx.ar = !rst;\n"
      "y = d;\ny.oe = oe;\nz = !d;\nz.oe = !oe;\nv = d;\nv.oe = noe;\n";
  const std::string meaning =
      "PIN{2} = Q{2}\nNEXT{2} = P{1}\nCLK{2} = P{clk}\nAR{2} = P{gclr}\n"
      "PIN{3} = Q{3}\nNEXT{3} = P{1}\nCLK{3} = !P{clk}\n"
      "PIN{4} = Q{4}\nNEXT{4} = !P{1}\nCLK{4} = P{clk}\nAR{4} = !P{gclr}\n"
      "PIN{5} = P{1}\nOE{5} = P{oe1}\nPIN{6} = !P{1}\nOE{6} = !P{oe1}\nPIN{7} = P{1}\nOE{7} = !P{oe2}\n";
  for (const char* record : {"qzv7120c44", "qzv7180q100", "qzv7140c84"}) {
    SCOPED_TRACE(record);
    ExpectMeans(record, Compile(record, "glob", body), "glob", meaning);
  }
}

// An active-low pin (PIN = !yn) driven through an enable and read back, as a signal of an
// equation, as yn.io and as a whole output (z = yn): the read-back is the signal, the
// complement of the pin's level, and every numbered pin keeps its signal and its enable. The
// same for a register on an active-low pin with an enable, read back as q, as q.io and as the
// whole complement of an output (w = !q). The fitter used to read the driven pin true
// (z = b & yn.PIN), to move the driver to z's pin with z = yn (yn's pin then always driven),
// to move the enabled register to w's pin, and to lose the register's pin when it was read
// back through q.io.
//
// The post-fit Verilog model of the combinational designs on the PLCC44 shows the same while
// the pin is enabled; its pin is an output port, so a read-back of a level driven from
// outside (the enable off) is no part of the comparison.
TEST_F(UserDesigns, ActiveLowEnabledPinsReadBackTheirSignal) {
  const std::string pins = "PIN {1} = a;\nPIN {2} = en;\nPIN {5} = b;\nPIN {4} = z;\n";
  const std::string driver = pins + "PIN {3} = !yn;\nyn = a;\nyn.oe = en;\n";
  const std::string reg = pins + "PIN {clk} = clk;\nPIN {6} = c;\nPIN {7} = y;\nPIN {3} = !q;\n" +
                          "q.d = a;\nq.ck = clk;\nq.oe = en;\n";
  // The driven pin shows !a while en is 1; the register stores !a, which its pin shows.
  const std::string driven = "PIN{3} = !P{1}\nOE{3} = P{2}\n";
  const std::string stored = "PIN{3} = Q{3}\nNEXT{3} = !P{1}\nCLK{3} = P{clk}\nOE{3} = P{2}\n";
  // The model's letters of yn's pin and z for a, b and en (X: not compared).
  using Letters = std::string (*)(bool a, bool b, bool en);
  const Letters and_b = [](bool a, bool b, bool en) {
    return en ? std::string(a ? "L" : "H") + (a && b ? "H" : "L") : std::string("ZX");
  };
  const Letters copy = [](bool a, bool, bool en) {
    return en ? std::string(a ? "LH" : "HL") : std::string("ZX");
  };
  struct Case {
    const char* name;
    std::string body;
    std::string meaning;
    Letters model;  // null: no model run
  };
  const Case cases[] = {
      {"yn in an equation", driver + "z = yn & b;\n", driven + "PIN{4} = P{5} & !P{3}\n", and_b},
      // The same ".tt2" but for the name of the read-back column: no model run.
      {"yn.io", driver + "z = yn.io & b;\n", driven + "PIN{4} = P{5} & !P{3}\n", nullptr},
      {"z = yn", driver + "z = yn;\n", driven + "PIN{4} = !P{3}\n", copy},
      // q is the stored value's complement, q.io the complement of the pin's level, and w, the
      // complement of q, comes before q in the fitter's equations.
      {"q, q.io and !q", reg + "PIN {8} = w;\ny = q & c;\nz = q.io & b;\nw = !q;\n",
       stored + "PIN{7} = !Q{3} & P{6}\nPIN{4} = P{5} & !P{3}\nPIN{8} = Q{3}\n", nullptr},
  };
  const bool simulators = test_support::have_checker("iverilog") && test_support::have_checker("vvp");
  for (const char* record : {"qzv7120c44", "qzv7180q100"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(record) + ": " + c.name + "\n" + Pins(c.body, RecordOf(record)));
      const std::string name = "low" + std::to_string(&c - cases);
      const fs::path dir = Compile(record, name, c.body);
      ExpectMeans(record, dir, name, c.meaning);
      if (c.model == nullptr || std::string(record) != "qzv7120c44" || !simulators) continue;

      const test_support::ProgramRun refit = test_support::run_captured_in(
          dir, (fs::path(DROM_SHARED_DIR) / "zorn7120").string(),
          {name + ".tt2", "-drom", "-strategy", "Verilog_sim", "Verilog"}, dir / "tools");
      ASSERT_EQ(refit.status, 0) << refit.out << refit.err;
      // The model's inputs among a, b and en (an input the design does not read is no port).
      const std::vector<std::string> ports =
          test_support::model_ports(read_text(dir / (name + ".vo"))).inputs;
      test_support::DrivenModel drive{"", {}, {"yn", "z"}, {}, 9};
      for (const char* input : {"a", "b", "en"})
        if (std::find(ports.begin(), ports.end(), input) != ports.end()) drive.inputs.push_back(input);
      std::vector<test_support::SimVector> vectors;
      std::vector<std::string> expected;
      for (int k = 0; k < 8; ++k) {
        const std::map<std::string, int> level = {{"a", k & 1}, {"b", (k >> 1) & 1}, {"en", (k >> 2) & 1}};
        test_support::SimVector vector;
        for (const std::string& input : drive.inputs) vector.inputs.push_back(level.at(input));
        vectors.push_back(vector);
        expected.push_back(c.model(level.at("a") != 0, level.at("b") != 0, level.at("en") != 0));
      }
      const test_support::BenchRun bench = test_support::run_verilog_bench(
          dir, name, name + ".vo", {(fs::path(DROM_SHARED_DIR) / "verilog" / "aprim_cells.v").string()},
          drive, vectors);
      ASSERT_TRUE(bench.ran) << bench.out;
      test_support::expect_letters_agree(expected, bench.letters, read_text(dir / (name + ".vo")));
    }
  }
}

// A pin driven through an enable and read back by logic: the readers read the level at the
// pin (which comes from outside while the enable is off), not the macrocell's logic. w is
// read as a signal, as w.io, through an active-low pin (the read-back is then the
// complement of the level), from a register (w.io reads the pin, w the stored value) and
// with an enable of several inputs. The driver reaches its readers through the pin alone
// (one UIM line); the same shapes from netlists are in mapped_fit_test.cpp.
TEST_F(UserDesigns, EnabledPinsReadBackTheLevelAtThePin) {
  const std::string pins = "PIN {1} = a;\nPIN {2} = b;\nPIN {3} = e;\nPIN {5} = r;\n";
  const std::string comb = pins + "PIN {4} = w;\nw = a & !b;\nw.oe = e;\n";
  const std::string reg = pins + "PIN {4} = w;\nPIN {clk} = clk;\nPIN {6} = s;\nw.d = a & !b;\nw.ck = clk;\n";
  // r selects a where the pin is high, b where it is low.
  const std::string reads = "PIN{5} = P{4} & P{1} # !P{4} & P{2}\n";
  struct Case {
    const char* name;
    std::string body;
    std::string meaning;
    bool every_build;  // else the PLCC44 only
  };
  const Case cases[] = {
      {"w", comb + "r = w & a # !w & b;\n", "PIN{4} = P{1} & !P{2}\nOE{4} = P{3}\n" + reads, true},
      {"w.io", comb + "r = w.io & a # !w.io & b;\n", "PIN{4} = P{1} & !P{2}\nOE{4} = P{3}\n" + reads, false},
      {"active low", pins + "PIN {4} = !w;\nw = a & !b;\nw.oe = e;\nr = !w & a # w & b;\n",
       "PIN{4} = !(P{1} & !P{2})\nOE{4} = P{3}\n" + reads, false},
      {"register", reg + "w.oe = e;\nr = w.io & a # !w.io & b;\ns = w & a;\n",
       "PIN{4} = Q{4}\nNEXT{4} = P{1} & !P{2}\nCLK{4} = P{clk}\nOE{4} = P{3}\nPIN{6} = Q{4} & P{1}\n" + reads,
       true},
      {"term enable", pins + "PIN {4} = w;\nw = a & !b;\nw.oe = e & !a # b;\nr = w & a # !w & b;\n",
       "PIN{4} = P{1} & !P{2}\nOE{4} = P{3} & !P{1} # P{2}\n" + reads, false},
  };
  for (const char* record : {"qzv7120c44", "qzv7180q100", "qzv7140c84"}) {
    for (const Case& c : cases) {
      if (!c.every_build && std::string(record) != "qzv7120c44") continue;
      SCOPED_TRACE(std::string(record) + ": " + c.name + "\n" + Pins(c.body, RecordOf(record)));
      const std::string name = "rb" + std::to_string(&c - cases);
      ExpectMeans(record, Compile(record, name, c.body), name, c.meaning);
    }
  }
}

// An output read both as itself and as its pin (y0.io) in one design: both read the pin's
// feedback. Where the pin is always driven that is the output's own equation (a), the signal
// on an active-low pin too (the complement of the pin's level); behind an enable both read
// the level at the pin. The ".tt2" has the two columns y0 and y0.PIN for the one pin, and
// the fitters used to refuse it ("Variable y0 can not be in .ilb and .olb").
TEST_F(UserDesigns, OutputsReadAsThemselvesAndThroughIoReadOnePin) {
  const std::string pins =
      "PIN {1} = a;\nPIN {2} = b;\nPIN {3} = c;\nPIN {7} = e;\nPIN {5} = y2;\nPIN {6} = y4;\n";
  const std::string reads = "y0 = a;\ny2 = y0.io;\ny4 = y0;\n";
  const std::string enabled = "y0 = a;\ny0.oe = e;\ny2 = y0.io & b;\ny4 = y0 # c;\n";
  struct Case {
    const char* name;
    std::string body;
    std::string meaning;
  };
  const Case cases[] = {
      {"plain output", pins + "PIN {4} = y0;\n" + reads, "PIN{4} = P{1}\nPIN{5} = P{1}\nPIN{6} = P{1}\n"},
      // y2 toggles on the pin of y4 and y5 copies y4.
      {"registered output",
       pins + "PIN {clk} = clk;\nPIN {8} = y5;\ny2.t = y4.io;\ny2.ck = clk;\ny5 = y4;\ny4 = a;\n",
       "PIN{6} = P{1}\nPIN{8} = P{1}\nPIN{5} = Q{5}\nNEXT{5} = Q{5} $ P{1}\nCLK{5} = P{clk}\n"},
      {"active-low pin", pins + "PIN {4} = !y0;\n" + reads, "PIN{4} = !P{1}\nPIN{5} = P{1}\nPIN{6} = P{1}\n"},
      {"enabled pin", pins + "PIN {4} = y0;\n" + enabled,
       "PIN{4} = P{1}\nOE{4} = P{7}\nPIN{5} = P{4} & P{2}\nPIN{6} = P{4} # P{3}\n"},
      {"enabled active-low pin", pins + "PIN {4} = !y0;\n" + enabled,
       "PIN{4} = !P{1}\nOE{4} = P{7}\nPIN{5} = !P{4} & P{2}\nPIN{6} = !P{4} # P{3}\n"},
  };
  for (const char* record : {"qzv7120c44", "qzv7180q100", "qzv7140c84"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(record) + ": " + c.name + "\n" + Pins(c.body, RecordOf(record)));
      const std::string name = "io" + std::to_string(&c - cases);
      ExpectMeans(record, Compile(record, name, c.body), name, c.meaning);
    }
  }
}

}  // namespace user_designs_test
}  // namespace drom::cpld

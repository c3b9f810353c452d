// Latches of the symbol-driven engine against their meaning, written by hand: a latch is
// transparent while its enable expression is 1 and holds while it is 0, whatever the
// polarity of its pin; an active-low pin ("PIN = !q") shows the complement of the latched
// value, and its column the signal's value (the latched value itself). One design holds the
// four cases, {active-high, active-low pin} x {le = c, le = !c}; tvax runs it on the
// device-independent target and on both fitted families, and the fitted devices' JEDEC
// files, read back by the fitters' test decoders (written from the fuse layouts alone), are
// driven through the same vectors at their pins.
//
// No GAL or PAL device of the library has a latch (their extension tables hold d, oe, ar and
// sp at most), so engine A has no latch to compare here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/tests/pin_level.hpp"
#include "fitters/small/tests/fuse_decoder.hpp"
#include "tests/support/jedec_reader.hpp"
#include "tests/support/jedutil_fuses.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::sim {
namespace engine_v_latch_test {

namespace fs = std::filesystem;
using test_support::ProgramRun;
using test_support::read_text;
using test_support::run_captured_in;

const std::string kShared = DROM_SHARED_DIR;
const std::string kHeader = "NAME x; PARTNO P1; REV 1; DATE today; DESIGNER T; COMPANY D; ASSY A; LOC U1;\n";

// The vectors: the levels of d and c.
struct Levels {
  int d;
  int c;
};
const Levels kVectors[] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}};

// One latch `signal`.l = d, `signal`.le = `enable`; `letters` is its column, the latched
// value per vector (X: never loaded).
struct Latch {
  const char* signal;
  bool active_low;
  const char* enable;
  const char* letters;
};
const Latch kLatches[] = {
    // open while c is 1: loads 0, 1; holds 1 over both c = 0 vectors; loads 0, 1; holds.
    {"ha", false, "c", "LHHHLHH"},
    {"la", true, "c", "LHHHLHH"},
    // open while c is 0: unknown until c falls, then loads 1, 0; holds 0 while c is 1.
    {"hb", false, "!c", "XXHLLLH"},
    {"lb", true, "!c", "XXHLLLH"},
};

std::string design_source() {
  std::string text = kHeader + "PIN = d;\nPIN = c;\n";
  for (const Latch& l : kLatches)
    text += std::string("PIN = ") + (l.active_low ? "!" : "") + l.signal + ";\n";
  for (const Latch& l : kLatches)
    text += std::string(l.signal) + ".l = d;\n" + l.signal + ".le = " + l.enable + ";\n";
  return text;
}

// The test program: the hand-written letters are its expected values.
std::string test_program() {
  std::string text = kHeader + "ORDER: d, c, %1";
  for (const Latch& l : kLatches) text += std::string(", ") + l.signal;
  text += ";\nVECTORS:\n";
  for (std::size_t v = 0; v < std::size(kVectors); ++v) {
    text += std::to_string(kVectors[v].d) + std::to_string(kVectors[v].c) + " ";
    for (const Latch& l : kLatches) text += l.letters[v] == 'X' ? '*' : l.letters[v];
    text += "\n";
  }
  return text;
}

// The waveform lines the run must write.
std::vector<std::string> expected_lines() {
  std::vector<std::string> lines;
  for (std::size_t v = 0; v < std::size(kVectors); ++v) {
    std::string line = std::to_string(v + 1);
    line = std::string(4 - line.size(), '0') + line + " " + std::to_string(kVectors[v].d) +
           std::to_string(kVectors[v].c);
    for (const Latch& l : kLatches) line += l.letters[v];
    lines.push_back(line);
  }
  return lines;
}

// The letter pin `l` shows for vector v: the column's letter, complemented on an active-low pin.
char pin_letter(const Latch& l, std::size_t v) {
  const char c = l.letters[v];
  return !l.active_low || c == 'X' ? c : c == 'H' ? 'L' : 'H';
}

// The design compiled (and fitted) for `device` and simulated in one run in `dir`.
struct Compiled {
  ProgramRun run;
  std::vector<std::string> lines;  // the waveform lines ("#V")
};
Compiled compile_and_simulate(const fs::path& dir, const std::string& device) {
  std::ofstream(dir / "x.pld") << design_source();
  std::ofstream(dir / "x.si") << test_program();
  // (j: the fitted device's JEDEC file; tvax notes that it adds no vectors to it)
  Compiled out{run_captured_in(dir, kShared + "/drom", {"-jasu", kShared + "/drom.dl", device, "x.pld"}, dir),
               {}};
  std::istringstream wo(read_text(dir / "x.wo"));
  for (std::string line; std::getline(wo, line);)
    if (line.rfind("#V ", 0) == 0) out.lines.push_back(line.substr(3));
  return out;
}

// A fitted device driven through the vectors at its pins: the letters each latch's pin
// shows, in the order of kLatches.
using PinLetters = std::vector<std::string>;

// QZV71xx: the pin-level reading of the fuse decoder; a macrocell is a latch when its
// configuration bit S23 is 0 (see fuse_decoder.hpp), and a latch takes NEXT while CLK is 1.
PinLetters qzv71xx_pins(const fs::path& dir, const cpld::DeviceModel& model, const std::string& package) {
  namespace fd = cpld::fuse_decoder;
  namespace eq = cpld::equiv_support;
  std::map<std::string, int> pin_of;
  for (const fd::PinLine& line : fd::ReadPinFile(read_text(dir / "x.pin")))
    if (line.number < 300) pin_of[line.name] = line.number;
  const test_support::JedecFile file = test_support::parse_jedec(read_text(dir / "x.jed"));
  const fd::BuildFuses* build = fd::BuildOf(model.number);
  const cpld::PackageData* pkg = fd::PackageOf(model, package);
  EXPECT_TRUE(file.error.empty()) << file.error;
  if (build == nullptr || pkg == nullptr || file.fuses.size() != static_cast<std::size_t>(build->fuse_count))
    return {};
  fd::FuseDecoder decoder(*build, model, *pkg, file.fuses);
  const std::map<std::string, eq::Fn> f = decoder.PinLevelOutputs();
  struct Cell {
    int pin;
    std::string key;  // M<m>
  };
  std::vector<Cell> cells;
  for (const Latch& l : kLatches) {
    const int pin = pin_of[l.signal];
    const int m = decoder.MacrocellOfPin(pin);
    EXPECT_NE(m, 0) << l.signal << " at pin " << pin;
    if (m == 0) return {};
    EXPECT_EQ(decoder.Config(m)[23], '0') << l.signal << ": macrocell " << m << " is no latch";
    cells.push_back({pin, "M" + std::to_string(m)});
  }
  std::map<std::string, bool> at;
  std::set<std::string> loaded;
  for (const Cell& cell : cells) at["CUT_Q_" + cell.key] = false;
  PinLetters letters(cells.size());
  for (const Levels& v : kVectors) {
    at["P" + std::to_string(pin_of["d"])] = v.d != 0;
    at["P" + std::to_string(pin_of["c"])] = v.c != 0;
    for (const Cell& cell : cells) {
      const std::string& k = cell.key;
      if (eq::Eval(f.at("AR_" + k), at)) {
        at["CUT_Q_" + k] = false, loaded.insert(k);
      } else if (eq::Eval(f.at("AP_" + k), at)) {
        at["CUT_Q_" + k] = true, loaded.insert(k);
      } else if (eq::Eval(f.at("CLK_" + k), at)) {
        at["CUT_Q_" + k] = eq::Eval(f.at("NEXT_" + k), at), loaded.insert(k);
      }
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const std::string p = std::to_string(cells[i].pin);
      std::set<std::string> support;
      eq::Support(f.at("PIN" + p), support);
      bool known = true;
      for (const std::string& column : support)
        if (column.rfind("CUT_Q_", 0) == 0 && !loaded.contains(column.substr(6))) known = false;
      letters[i] += !eq::Eval(f.at("OE" + p), at)   ? 'Z'
                    : !known                        ? 'X'
                    : eq::Eval(f.at("PIN" + p), at) ? 'H'
                                                    : 'L';
    }
  }
  return letters;
}

// The value of net `net` of a BLIF network of ".names" gates (ON rows only, as the QZV7100
// decoder writes them) under the input values `at`.
bool blif_value(
    const std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>>& gates,
    const std::string& net, const std::map<std::string, bool>& at) {
  if (const auto in = at.find(net); in != at.end()) return in->second;
  const auto g = gates.find(net);
  if (g == gates.end()) {
    ADD_FAILURE() << "undriven net " << net;
    return false;
  }
  const auto& [inputs, rows] = g->second;
  for (const std::string& row : rows) {
    bool holds = true;
    for (std::size_t i = 0; i < inputs.size() && holds; ++i)
      if (row[i] != '-') holds = blif_value(gates, inputs[i], at) == (row[i] == '1');
    if (holds) return true;
  }
  return false;
}

// QZV7100: the decoded network of the fuse image jedutil makes of the JEDEC file; a latch
// has the outputs o_<S>_L (data) and o_<S>_LE (gate), its stored value is the input
// i_<S>_Q, and its pin shows that value.
PinLetters qzv7100_pins(const fs::path& dir) {
  namespace st = small::testing;
  fs::create_directories(dir / "jedutil");
  const auto fuses = test_support::jedutil_fuses(read_text(dir / "x.jed"), dir / "jedutil");
  if (!fuses) return {};
  const std::vector<st::PlacementLine> placed = st::read_placement(read_text(dir / "x.plc"));
  st::FuseDecoder decoder(*fuses, placed);
  std::istringstream blif(decoder.Blif());
  std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> gates;
  std::string driven;
  for (std::string line; std::getline(blif, line);) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == ".names") {
      std::vector<std::string> nets;
      for (std::string w; words >> w;) nets.push_back(w);
      driven = nets.back();
      nets.pop_back();
      gates[driven] = {nets, {}};
    } else if (!first.empty() && first[0] != '.' && !driven.empty()) {
      gates[driven].second.push_back(gates[driven].first.empty() ? "" : first);
    } else {
      driven.clear();
    }
  }
  std::map<std::string, bool> at;
  std::set<std::string> loaded;
  PinLetters letters(std::size(kLatches));
  for (const Latch& l : kLatches) {
    const std::string key = st::upper_key(l.signal);
    EXPECT_TRUE(gates.contains("o_" + key + "_LE")) << l.signal << " is no latch:\n" << decoder.Blif();
    if (!gates.contains("o_" + key + "_LE")) return {};
    at["i_" + key + "_Q"] = false;
  }
  for (const Levels& v : kVectors) {
    at["i_D"] = v.d != 0;
    at["i_C"] = v.c != 0;
    for (const Latch& l : kLatches) {
      const std::string o = "o_" + st::upper_key(l.signal) + "_", q = "i_" + st::upper_key(l.signal) + "_Q";
      if (blif_value(gates, o + "AR", at)) {
        at[q] = false, loaded.insert(q);
      } else if (blif_value(gates, o + "AP", at)) {
        at[q] = true, loaded.insert(q);
      } else if (blif_value(gates, o + "LE", at) && blif_value(gates, o + "CE", at)) {
        at[q] = blif_value(gates, o + "L", at), loaded.insert(q);
      }
    }
    for (std::size_t i = 0; i < std::size(kLatches); ++i) {
      const std::string key = st::upper_key(kLatches[i].signal), q = "i_" + key + "_Q";
      letters[i] += !blif_value(gates, "o_" + key + "_OE", at) ? 'Z'
                    : !loaded.contains(q)                      ? 'X'
                    : at[q]                                    ? 'H'
                                                               : 'L';
    }
  }
  return letters;
}

PinLetters expected_pins() {
  PinLetters letters;
  for (const Latch& l : kLatches) {
    std::string row;
    for (std::size_t v = 0; v < std::size(kVectors); ++v) row += pin_letter(l, v);
    letters.push_back(row);
  }
  return letters;
}

struct Target {
  const char* device;
  std::function<PinLetters(const fs::path&)> read_pins;  // none for the unfitted target
};

class LatchEnable : public ::testing::TestWithParam<Target> {};

// tvax shows the hand-written letters and passes the test program; on a fitted device the
// fuses show the same at the pins (an active-low pin complemented).
TEST_P(LatchEnable, OpensWhileItsExpressionIsOneWhateverThePinPolarity) {
  const Target& t = GetParam();
  test_support::ScratchDir dir;
  const Compiled out = compile_and_simulate(dir.path(), t.device);
  EXPECT_EQ(out.run.status, 0) << out.run.out << out.run.err;
  EXPECT_NE(out.run.out.find("kvaxa"), std::string::npos) << out.run.out;
  EXPECT_EQ(out.lines, expected_lines()) << out.run.out;
  if (!t.read_pins) return;
  // (jedutil reads the QZV7100's file: without it, noted as missing, that check is left out)
  if (std::string(t.device) == "qzv7100" && test_support::jedutil_program().empty()) return;
  EXPECT_EQ(t.read_pins(dir.path()), expected_pins()) << read_text(dir / "x.pin") << read_text(dir / "x.plc");
}

INSTANTIATE_TEST_SUITE_P(Devices, LatchEnable,
                         ::testing::Values(Target{"virtual", {}}, Target{"qzv7100", qzv7100_pins},
                                           Target{"qzv7120c44",
                                                  [](const fs::path& dir) {
                                                    return qzv71xx_pins(dir, cpld::Qzv7120Device(), "PLCC44");
                                                  }},
                                           Target{"qzv7180q100",
                                                  [](const fs::path& dir) {
                                                    return qzv71xx_pins(dir, cpld::Qzv7180Device(),
                                                                        "PQFP100");
                                                  }}),
                         [](const auto& info) { return std::string(info.param.device); });

}  // namespace engine_v_latch_test
}  // namespace drom::sim

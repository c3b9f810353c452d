// Real fits of the three builds read back from the outside: each design is fitted in process
// (FitMain with the real fit command, in a scratch directory), its ".jed" and ".pin" go
// through the test's own fuse decoder (fuse_decoder.hpp, written from the layout rules only)
// and berkeley-abc's cec compares the decoded device with the ".tt2" (registers cut). jedutil
// reads the QZV7140 and QZV7120 files (checksums included) to the image our JEDEC reader
// reads; the QZV7180's files are past jedutil's fuse limit. A flipped literal fuse makes the
// comparison fail; a refit from the ".pin" file with the pins kept gives the same ".pin"
// file and a device that decodes equal too. The same fits write both timing models
// (-strategy Verilog_Sim Verilog -strategy Vhdl_sim VHDL), which one iverilog run and one
// ghdl run per test simulate against the ".tt2" on random vectors (model_cosim.hpp).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/frame/fit_main.hpp"
#include "fitters/cpld/output/cpld_outputs.hpp"
#include "fitters/cpld/place/placement_stage.hpp"
#include "fitters/cpld/tests/fuse_decode_check.hpp"
#include "fitters/cpld/tests/real_fit.hpp"
#include "fitters/cpld/tests/fuse_layout_reading.hpp"
#include "fitters/cpld/tests/model_cosim.hpp"
#include "fitters/cpld/tests/saved_signals.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/jedec_reader.hpp"
#include "tests/support/jedutil_fuses.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace fit_decode_test {

namespace fs = std::filesystem;
using namespace real_fit;
using test_support::read_text;

const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "fitters/cpld/tests/fixtures";

// The option words that ask for both timing models with their own primitives.
const std::vector<std::string> kModelOptions = {"-strategy", "Verilog_Sim", "Verilog",
                                                "-strategy", "Vhdl_sim",    "VHDL"};

// jedutil accepts the file (fuse checksum and transmission checksum) and reads the image that
// our reader reads, a row the file leaves out reading as 0.
void ExpectJedutilAgrees(const std::string& jed, const fs::path& dir) {
  if (test_support::jedutil_program().empty()) return;
  const std::optional<std::vector<bool>> image = test_support::jedutil_fuses(jed, dir);
  ASSERT_TRUE(image.has_value());
  const std::vector<bool> ours = test_support::parse_jedec(jed).fuses;
  ASSERT_GE(image->size(), ours.size());
  std::size_t first_difference = ours.size();
  for (std::size_t k = 0; k < ours.size() && first_difference == ours.size(); ++k)
    if ((*image)[k] != ours[k]) first_difference = k;
  EXPECT_EQ(first_difference, ours.size()) << "jedutil reads fuse " << first_difference << " otherwise";
}

// The fuse of the first connected literal of a used product-term row, or -1.
int FirstConnectedLiteral(const Build& build, const std::string& jed) {
  const fuse_decoder::BuildFuses& b = *fuse_decoder::BuildOf(build.model.number);
  const std::vector<bool> fuses = test_support::parse_jedec(jed).fuses;
  for (int m = 1; m <= b.blocks * 16; ++m) {
    for (int t = 1; t <= 5; ++t) {
      const int row = fuse_decoder::PTermRowFuse(b, m, t);
      int connected = -1, count = 0;
      for (int k = 16; k < 96; ++k)
        if (!fuses[static_cast<std::size_t>(row + k)]) connected = row + k, ++count;
      if (count > 0 && count < 80) return connected;  // a row that the file leaves out has all 80
    }
  }
  return -1;
}

// The JEDEC text with fuse `fuse` set to 1 (the checksums left as they were: our reader
// reads the fuses all the same).
std::string Flipped(std::string jed, int fuse) {
  for (std::size_t at = jed.find("\nL"); at != std::string::npos; at = jed.find("\nL", at + 1)) {
    std::size_t k = at + 2;
    int number = 0;
    while (k < jed.size() && std::isdigit(static_cast<unsigned char>(jed[k])) != 0)
      number = number * 10 + (jed[k++] - '0');
    for (; k < jed.size() && jed[k] != '*'; ++k) {
      if (jed[k] != '0' && jed[k] != '1') continue;
      if (number++ == fuse) {
        jed[k] = '1';
        return jed;
      }
    }
  }
  return jed;
}

// The timing models of the fits, all simulated at once against their designs
// (model_cosim.hpp): each Verilog and VHDL model agrees with its design wherever the
// design's letters are known, and some letters are compared at all.
void ExpectModelsAgree(const std::vector<model_cosim::FittedModel>& fits, const fs::path& dir) {
  std::size_t compared = 0;
  for (const model_cosim::Verdict& v : model_cosim::CoSimulate(fits, dir)) {
    SCOPED_TRACE("model " + v.stem);
    EXPECT_EQ(v.verilog, "");
    EXPECT_EQ(v.vhdl, "");
    compared += v.verilog_compared + v.vhdl_compared;
  }
  EXPECT_GT(compared, 0u);
}

// The designs: the fitter's fixtures that fit in each build's smallest package here.
const char* const kDesigns[] = {
    "decode/and2.tt2",
    "decode/cascade.tt2",
    "decode/xor_xnor.tt2",
    "decode/oe_global.tt2",
    "prepare_equiv/foldback.tt2",
    "prepare_equiv/clock_inverted_pin.tt2",
    "prepare_equiv/data_locals.tt2",
    "prepare_equiv/latches.tt2",
    "prepare_equiv/push_gate.tt2",
    "prepare_equiv/register_oe.tt2",
    "prepare_equiv/shared_clocks.tt2",
    "prepare_equiv/shift_register.tt2",
    "prepare_equiv/toggle.tt2",
    "prepare_equiv/xor_candidate.tt2",
    "prepare/clock_inverted.tt2",
    "prepare/push_gate.tt2",
    "prepare/register_swap.tt2",
    "prepare/shared_clocks.tt2",
    "prepare/xor.tt2",
    "variants/small_comb.tt2",
    "command/counter.tt2",
};

class FitDecode : public test_support::ScratchDirTest {};

// Every fixture in every build: it fits, jedutil agrees, and the decoded device is the design.
// The first fit of each build also fails the comparison with a literal fuse flipped.
TEST_F(FitDecode, FixturesDecodeEqualInEveryBuild) {
  std::vector<model_cosim::FittedModel> models;
  for (int k = 0; k < 3; ++k) {
    const Build& build = BuildAt(k);
    bool flipped = false;
    for (const char* design : kDesigns) {
      SCOPED_TRACE(std::string(build.code) + " " + design);
      const std::string tt2 = read_text(kFixtures / design);
      const std::string stem = "f" + std::string(build.model.number) + "_" + std::to_string(models.size());
      const FitFiles f = Fit(build, tt2, dir_, stem, kModelOptions);
      EXPECT_EQ(f.code, 0) << f.console;
      if (f.code != 0) continue;
      models.push_back({stem, tt2, f.vo, f.vho});
      if (std::string(build.model.number) != "7180") ExpectJedutilAgrees(f.jed, dir_);
      const fuse_decoder::DecodeResult r = Decode(build, f.jed, f, tt2, dir_);
      if (r.verdict == 77) GTEST_SKIP() << "berkeley-abc is not installed";
      EXPECT_EQ(r.verdict, 0) << r.diagnostic << f.pin;
      if (flipped || r.verdict != 0) continue;
      const int fuse = FirstConnectedLiteral(build, f.jed);
      ASSERT_GE(fuse, 0);
      const std::string broken = Flipped(f.jed, fuse);
      ASSERT_NE(broken, f.jed);
      EXPECT_EQ(Decode(build, broken, f, tt2, dir_).verdict, 1) << "fuse " << fuse;
      flipped = true;
    }
  }
  ExpectModelsAgree(models, dir_ / "models");
}

// The compiler's test designs compiled for a device of each build (the ones whose registers
// all have their clock column, which the fitter's reader needs): each fits and decodes equal.
// They name their pins: the fit places every named signal of the design on its pin, or,
// where the design names a pin the package cannot give that signal (a supply, JTAG or
// dedicated pin of the package, one it does not have), refuses that pin on the console,
// naming the signal and the pin, and (the compiler runs the fitter in the default
// preassignment mode, try) fits again without the design's pins, saying so.
TEST_F(FitDecode, CompilerDesignsDecodeEqualInEveryBuild) {
  const char* const records[] = {"qzv7180q100", "qzv7140c84", "qzv7120c44"};
  std::vector<model_cosim::FittedModel> models;
  for (int k = 0; k < 3; ++k) {
    const Build& build = BuildAt(k);
    const fs::path dir = dir_ / records[k];
    fs::create_directories(dir);
    const std::vector<test_support::CompiledDesign> designs = test_support::compiled_designs(dir, records[k]);
    int fitted = 0, kept = 0, given_up = 0;
    for (const test_support::CompiledDesign& design : designs) {
      SCOPED_TRACE(std::string(records[k]) + " " + design.name);
      const std::string stem = "c" + std::string(build.model.number) + "_" + std::to_string(models.size());
      const FitFiles f = Fit(build, design.pla, dir, stem, kModelOptions);
      if (f.code != 0) {
        // Only a design the fitter cannot take (too large, or a register without its clock
        // column) may fail, never with an internal error.
        EXPECT_EQ(f.console.find("nternal"), std::string::npos) << f.console;
        continue;
      }
      ++fitted;
      models.push_back({stem, design.pla, f.vo, f.vho});
      const std::map<std::string, int> named = OfSignals(NamedNumbers(design.pla, "PINS"), design.pla);
      if (f.console.find("Pin assignments given up") == std::string::npos) {
        EXPECT_EQ(Misplaced(named, PlacedNumbers(f.pin)), "") << f.console << f.pin;
        kept += named.empty() ? 0 : 1;
      } else {
        bool refused = false;
        for (const auto& [name, number] : named)
          refused = refused || f.console.find(name + " can not be placed on pin " + std::to_string(number) + ": ") !=
                                   std::string::npos;
        EXPECT_TRUE(refused) << f.console;
        ++given_up;
      }
      if (std::string(build.model.number) != "7180") ExpectJedutilAgrees(f.jed, dir);
      const fuse_decoder::DecodeResult r = Decode(build, f.jed, f, design.pla, dir);
      if (r.verdict == 77) GTEST_SKIP() << "berkeley-abc is not installed";
      EXPECT_EQ(r.verdict, 0) << r.diagnostic << f.pin;
    }
    // The compiler's designs were written for small devices: each names a supply, JTAG or
    // dedicated pin, or one the package lacks, in all three packages here, so none keeps its
    // pins (DesignPins checks designs that do); every refusal above is the fitter's word.
    EXPECT_GT(fitted, 0);
    RecordProperty(records[k], std::to_string(fitted) + " of " + std::to_string(designs.size()) + " fitted, " +
                                   std::to_string(kept) + " on their pins, " + std::to_string(given_up) +
                                   " refitted without them");
  }
  ExpectModelsAgree(models, dir_ / "models");
}

// A refit from the ".pin" file (-strategy pinfile) with the pins kept (-preassign keep)
// writes the same ".pin" file, and both fits decode equal to the design: one table over the
// three builds.
TEST_F(FitDecode, PinFileRefitKeepsThePinsInEveryBuild) {
  struct Case {
    int build;
    const char* design;
  } const cases[] = {
      {0, "decode/cascade.tt2"},    {1, "prepare_equiv/data_locals.tt2"}, {2, "decode/oe_global.tt2"},
      {0, "prepare/push_gate.tt2"}, {2, "prepare_equiv/push_gate.tt2"},
  };
  for (const Case& c : cases) {
    const Build& build = BuildAt(c.build);
    SCOPED_TRACE(std::string(build.code) + " " + c.design);
    const std::string tt2 = read_text(kFixtures / c.design);
    const FitFiles first = Fit(build, tt2, dir_, "r");
    ASSERT_EQ(first.code, 0) << first.console;
    const FitFiles again =
        Fit(build, tt2, dir_, "r", {"-strategy", "pinfile", "r.pin", "-preassign", "keep"});
    ASSERT_EQ(again.code, 0) << again.console;
    EXPECT_EQ(again.pin, first.pin);
    for (const FitFiles* f : {&first, &again}) {
      const fuse_decoder::DecodeResult r = Decode(build, f->jed, *f, tt2, dir_);
      if (r.verdict == 77) GTEST_SKIP() << "berkeley-abc is not installed";
      EXPECT_EQ(r.verdict, 0) << r.diagnostic << f->pin;
    }
  }
}

// A bidirectional pin read through its pad: d0 drives a while en enables it, and y and z read
// the level at d0's pad, whoever drives it (the source's "d0.io", the PLA's "d0.PIN"). The
// design as the compiler hands it over (compiled for the QZV7180) and as another tool writes
// it are fitted, and the decoded device is compared with the behaviour written here by hand:
// y and z follow the pad, not the macrocell's logic and no other pin.
TEST_F(FitDecode, PinFeedbackReadsThePad) {
  const std::string source =
      "NAME bidir; PARTNO X; REVISION 1; DATE 2026; DESIGNER DROM; COMPANY DROM; ASSEMBLY none;\n"
      "LOCATION none; DEVICE qzv7180q100;\n"
      "PIN 30 = a;\nPIN 29 = b;\nPIN 31 = en;\nPIN 34 = d0;\nPIN 37 = y;\nPIN 35 = z;\n"
      "d0.oe = en;\nd0 = a;\ny = d0.io # b;\nz = d0.io & b;\n";
  const std::string pla =
      "#$ TOOL DROM\n#$ PINS 6 a:30 b:29 d0:34 en:31 y:37 z:35\n.i 4\n.o 4\n.ilb a b d0.PIN en\n"
      ".ob d0 d0.OE y z\n.p 5\n1--- 1000\n---1 0100\n--1- 0010\n-1-- 0010\n-11- 0001\n.e\n";
  std::ofstream(dir_ / "bidir.pld") << source;
  const test_support::ProgramRun compiled = test_support::drom_run(dir_, "b", "qzv7180q100", "bidir.pld");
  ASSERT_EQ(compiled.status, 0) << compiled.out << compiled.err;

  using equiv_support::Column;
  using equiv_support::Constant;
  using equiv_support::Fn;
  using equiv_support::Op;
  const std::vector<std::pair<std::string, Fn>> expected = {
      {"NEXT_D0", Column("A")},
      {"OE_D0", Column("EN")},
      {"CLK_D0", Constant(false)},
      {"AR_D0", Constant(false)},
      {"AP_D0", Constant(false)},
      {"OBS_Y", Op('+', Column("PAD_D0"), Column("B"))},
      {"OBS_Z", Op('*', Column("PAD_D0"), Column("B"))},
  };
  // d0 is a tri-state driver whose pin reads the pad; every other name is its own column.
  fuse_decoder::Naming naming;
  naming.gate_of = [](const std::string& name) { return equiv_support::Upper(name) == "D0" ? "D0" : ""; };
  naming.column = [](const std::string& name) {
    return equiv_support::Upper(name) == "D0" ? Column("PAD_D0") : Column(name);
  };

  const Build& build = BuildAt(0);
  for (const auto& [name, tt2] :
       {std::pair<std::string, std::string>{"compiled .io", test_support::read_text(dir_ / "bidir.tt2")},
        {"written .PIN", pla}}) {
    SCOPED_TRACE(name);
    const FitFiles f = Fit(build, tt2, dir_, "p");
    ASSERT_EQ(f.code, 0) << f.console;
    const std::vector<bool> fuses = test_support::parse_jedec(f.jed).fuses;
    fuse_decoder::FuseDecoder decoder(*fuse_decoder::BuildOf(build.model.number), build.model,
                                      *fuse_decoder::PackageOf(build.model, build.package), fuses,
                                      fuse_decoder::ReadPinFile(f.pin), naming);
    std::map<std::string, Fn> decoded = decoder.Outputs();
    std::string text;
    for (const auto& [output, fn] : decoded) text += output + " = " + equiv_support::FnText(fn) + "\n";
    std::vector<std::pair<std::string, Fn>> mine;
    std::set<std::string> inputs = {"A", "B", "EN", "PAD_D0"};
    for (const auto& [output, fn] : expected) {
      const auto it = decoded.find(output);
      ASSERT_NE(it, decoded.end()) << output << " is not decoded\n" << text;
      mine.emplace_back(output, it->second);
      equiv_support::Support(it->second, inputs);
    }
    const int same = equiv_support::SameBlif(equiv_support::FunctionsBlif(inputs, mine, {}),
                                             equiv_support::FunctionsBlif(inputs, expected, {}), dir_);
    if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(same, 0) << text << f.pin;
  }
}

}  // namespace fit_decode_test
}  // namespace drom::cpld

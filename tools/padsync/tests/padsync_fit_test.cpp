// padsync after a real fit: `drom -j` compiles a design for the QZV7100 and zorn7100 fits
// it (through the compiler kernel), and the Verilog model of that fit, in iverilog, gives
// tvax's letters on random vectors; padsync writes the placement file's numbers into the
// source; compiled and fitted again with "PROPERTY QUARN { preassign keep ; };" every
// signal of the source stays at its number, and the second JEDEC file, read back by the
// fitter tests' fuse decoder (jedutil for the fuse image, berkeley-abc for the comparison),
// holds the same logic as the first; `padsync -f` then takes the numbers out again (the
// floated source fits with nothing preassigned) and `padsync -p` writes the pins alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fitters/small/tests/fitted_abc.hpp"
#include "fitters/small/tests/fitter_support.hpp"
#include "fitters/small/tests/fuse_decoder.hpp"
#include "fitters/small/tests/jedec_support.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/model_against_tvax.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"
#include "tests/support/text_pattern.hpp"

namespace drom::padsync {
namespace padsync_fit_test {

namespace fs = std::filesystem;
using test_support::ProgramRun;
using test_support::read_text;

const char* const kHeader =
    "PARTNO T1; REVISION A; DATE today; DESIGNER Tester; COMPANY Drom; ASSEMBLY Board; LOCATION U1;\n";

// Each design writes its single-form statements as "PIN   = name;", the form padsync -f
// gives back, so that floating the placed source returns the text it started from; a list
// comes back with 0 for each member.
struct Design {
  const char* name;
  const char* device;
  bool tqfp;
  const char* body;
  const char* placement_holds;        // a text of the first fit's placement file, if any
  bool fitted_as_written = true;      // whether the fitted PLA is checked against the source
  test_support::DrivenModel drive{};  // how the first fit's model is driven against tvax (no inputs: not)
};

// Combinational logic with XOR, an output enable and active-low pins; D and T registers,
// a latch and a buried register at a node; a foldback expander node; lists with and
// without numbers; the TQFP44.
const Design kDesigns[] = {
    {"comb",
     "qzv7100",
     false,
     "PIN   = a;\nPIN   = b;\nPIN   = c;\nPIN   = d;\nPIN   = !oe;\n"
     "PIN   = x;\nPIN   = !y;\nPIN   = par;\nPIN   = z;\n"
     "x = a $ b;\nx.oe = !oe;\ny = a & b # c & !d;\npar = a $ b $ c $ d;\nz = a & !b & c # !a & d;\n",
     nullptr,
     true,
     {"", {"a", "b", "c", "d", "!oe"}, {"x", "!y", "par", "z"}, {}, 9}},
    // A node made a foldback expander, held inverted: the placement file says "!n".
    {"expander",
     "qzv7100",
     false,
     "PROPERTY QUARN { expander n ; };\n"
     "PIN   = a;\nPIN   = b;\nPIN   = c;\nPIN   = x;\nPIN   = y;\nPINNODE   = n;\n"
     "n = a # b;\nx = n & c # a & !c;\ny = n & !c # b & !a;\n",
     "  !n  Comb ;\n",
     true,
     {"", {"a", "b", "c"}, {"x", "y"}, {}, 9}},
    {"regs",
     "qzv7100",
     false,
     "PIN   = clk;\nPIN   = d;\nPIN   = en;\nPIN   = rst;\nPIN   = g;\n"
     "PIN   = q;\nPIN   = t;\nPIN   = l;\nPIN   = y;\nPINNODE   = h;\n"
     "q.d = d & en # q & !en;\nq.ck = clk;\nq.ar = rst;\n"
     "t.t = en;\nt.ck = clk;\nt.ap = rst & g;\n"
     "h.d = d $ q;\nh.ck = clk;\n"
     "l.l = d & h;\nl.le = g;\n"
     "y = h & t # !h & en;\n",
     "  h  Reg ;\n",
     true,
     {"clk", {"d", "en", "rst", "g"}, {"q", "t", "l", "y"}, {1, 1, 0, 1}, 6}},
    {"bus", "qzv7100", false,
     "PIN   = clk;\nPIN [5..7] = [s0..2];\nPIN [16,17,18] = [c0..2];\nPIN = [e0..1];\nPIN   = carry;\n"
     "c0.t = s0;\nc0.ck = clk;\nc1.t = s1 & c0;\nc1.ck = clk;\nc2.t = s2 & c0 & c1;\nc2.ck = clk;\n"
     "carry = c0 & c1 & c2 & (e0 # e1);\n",
     nullptr},
    {"tqfp",
     "qzv7100t",
     true,
     "PIN   = clk;\nPIN   = a;\nPIN   = b;\nPIN   = c;\n"
     "PIN   = q;\nPIN   = y;\n"
     "q.d = a & b # !c;\nq.ck = clk;\ny = a $ b $ c;\n",
     nullptr,
     true,
     {"clk", {"a", "b", "c"}, {"q", "y"}, {}, 9}},
};

// A list statement, with its numbers ("PIN [5..7] = [s0..2];") or without ("PIN = [s0..2];"):
// the members' stem, first and last index.
const char* const kList = R"(PIN (?:\[[0-9.,]+\] )?= \[([a-z]+)([0-9])\.\.([0-9])\];)";

const std::string kKeep = "PROPERTY QUARN { preassign keep ; };\n";

// The placement file's numbers by signal name.
std::map<std::string, int> numbers_of(const std::string& plc) {
  std::map<std::string, int> numbers;
  for (const small::testing::PlacementLine& p : small::testing::read_placement(plc))
    numbers[p.name] = p.number;
  return numbers;
}

int number_of(const std::map<std::string, int>& numbers, const std::string& name) {
  const auto found = numbers.find(name);
  return found == numbers.end() ? 0 : found->second;
}

// The source with the placement's numbers written in: "PIN   = x;" becomes "PIN 12 = x;"
// and a list's numbers become the numbers of its members, in the list's order. With
// `pins_only` (padsync -p) a PINNODE statement stays without its number.
std::string placed_source(const std::string& source, const std::map<std::string, int>& numbers,
                          bool pins_only = false) {
  static const test_support::TextPattern single(R"((PIN|PINNODE)   = (!?)(\w+);)");
  static const test_support::TextPattern list(kList);
  std::string result;
  std::istringstream in(source);
  for (std::string line; std::getline(in, line);) {
    if (const std::optional<test_support::TextMatch> m = single.match(line)) {
      const int n = pins_only && (*m)[1] == "PINNODE" ? 0 : number_of(numbers, (*m)[3]);
      line = (*m)[1] + (n == 0 ? "   " : " " + std::to_string(n) + " ") + "= " + (*m)[2] + (*m)[3] + ";";
    } else if (const std::optional<test_support::TextMatch> m = list.match(line)) {
      std::string placed;
      for (int i = std::stoi((*m)[2]); i <= std::stoi((*m)[3]); ++i)
        placed +=
            (placed.empty() ? "" : ",") + std::to_string(number_of(numbers, (*m)[1] + std::to_string(i)));
      line = "PIN [" + placed + "] = [" + (*m)[1] + (*m)[2] + ".." + (*m)[3] + "];";
    }
    result += line + "\n";
  }
  return result;
}

// The source as padsync -f leaves it: single forms without numbers, lists with 0 for each
// member.
std::string floated_source(const std::string& source) {
  static const test_support::TextPattern list(kList);
  std::string result;
  std::istringstream in(source);
  for (std::string line; std::getline(in, line);) {
    if (const std::optional<test_support::TextMatch> m = list.match(line)) {
      std::string zeros;
      for (int i = std::stoi((*m)[2]); i <= std::stoi((*m)[3]); ++i) zeros += zeros.empty() ? "0" : ",0";
      line = "PIN [" + zeros + "] = [" + (*m)[1] + (*m)[2] + ".." + (*m)[3] + "];";
    }
    result += line + "\n";
  }
  return result;
}

// The names of the signals a source declares (both forms, list members expanded).
std::vector<std::string> declared(const std::string& source) {
  static const test_support::TextPattern single(R"((PIN|PINNODE)   = !?(\w+);)");
  static const test_support::TextPattern list(kList);
  std::vector<std::string> names;
  std::istringstream in(source);
  for (std::string line; std::getline(in, line);) {
    if (const std::optional<test_support::TextMatch> m = single.match(line)) names.push_back((*m)[2]);
    if (const std::optional<test_support::TextMatch> m = list.match(line))
      for (int i = std::stoi((*m)[2]); i <= std::stoi((*m)[3]); ++i)
        names.push_back((*m)[1] + std::to_string(i));
  }
  return names;
}

class PadsyncFit : public test_support::ScratchDirTest {
 protected:
  ProgramRun padsync(const std::vector<std::string>& words) {
    return test_support::run_captured_in(dir_, DROM_PADSYNC, words, dir_ / "tools");
  }
  // The fit's JEDEC file read back as a BLIF network, written to `blif`.
  void decode(const std::string& name, bool tqfp, const std::string& blif) {
    const auto fuses = small::testing::jedutil_fuses(read_text(dir_ / (name + ".jed")), dir_);
    ASSERT_TRUE(fuses.has_value());
    const std::string plc = read_text(dir_ / (name + ".plc"));
    std::ofstream(dir_ / blif)
        << small::testing::FuseDecoder(*fuses, small::testing::read_placement(plc), tqfp).Blif();
  }
};

TEST_F(PadsyncFit, PlacedNumbersSurviveASecondFitAndFloatAgain) {
  if (small::testing::jedutil_program().empty()) GTEST_SKIP() << "jedutil (mame-tools) is not installed";
  const std::string library = (fs::path(DROM_SHARED_DIR) / "drom.dl").string();
  int at_last_pin = 0;
  int models = 0;
  std::mt19937 random(20261214);
  for (const Design& d : kDesigns) {
    SCOPED_TRACE(d.name);
    const std::string name = d.name;
    const std::string pld = name + ".pld";
    const std::string source = std::string("NAME ") + d.name + ";\n" + kHeader + d.body;
    std::ofstream(dir_ / pld) << source;

    // The first fit, every signal floating; its Verilog model against tvax.
    const ProgramRun first = test_support::drom_run(dir_, "ja", d.device, pld);
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    ASSERT_NE(first.out.find("End fitter, Design FITS"), std::string::npos) << first.out;
    if (!d.drive.inputs.empty()) {
      std::string header = std::string("NAME ") + d.name + "; " + kHeader;
      header.pop_back();
      models += test_support::expect_model_agrees_with_tvax(dir_, name, header, d.drive, random) ? 1 : 0;
    }
    const std::string first_plc = read_text(dir_ / (name + ".plc"));
    const std::map<std::string, int> first_numbers = numbers_of(first_plc);
    if (d.placement_holds != nullptr) {
      EXPECT_NE(first_plc.find(d.placement_holds), std::string::npos) << first_plc;
    }
    for (const std::string& signal : declared(source))
      EXPECT_NE(number_of(first_numbers, signal), 0) << signal << " is not placed\n" << first_plc;
    decode(name, d.tqfp, "first.blif");
    const std::string first_tt2 = read_text(dir_ / (name + ".tt2"));

    // padsync writes the numbers into the source and keeps the old one.
    const ProgramRun placed = padsync({"-u", library, d.device, pld});
    ASSERT_EQ(placed.status, 0) << placed.out;
    EXPECT_NE(placed.out.find("Reading pin placement file: " + name + ".plc\n"), std::string::npos)
        << placed.out;
    EXPECT_EQ(placed.out.find("Warning"), std::string::npos) << placed.out;
    EXPECT_EQ(read_text(dir_ / (name + ".bak")), source);
    const std::string placed_text = read_text(dir_ / pld);
    EXPECT_EQ(placed_text, placed_source(source, first_numbers)) << first_plc;

    // The second fit keeps every number the source now gives.
    std::ofstream(dir_ / pld, std::ios::app) << kKeep;
    const ProgramRun second = test_support::drom_run(dir_, "j", d.device, pld);
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_NE(second.out.find("Preassign = KEEP"), std::string::npos) << second.out;
    ASSERT_NE(second.out.find("End fitter, Design FITS"), std::string::npos) << second.out;
    const std::string second_plc = read_text(dir_ / (name + ".plc"));
    const std::map<std::string, int> second_numbers = numbers_of(second_plc);
    for (const std::string& signal : declared(source))
      EXPECT_EQ(number_of(second_numbers, signal), number_of(first_numbers, signal))
          << signal << "\n"
          << first_plc << second_plc;

    // The second JEDEC file holds the first one's logic, and the second fitted PLA the
    // design's.
    decode(name, d.tqfp, "second.blif");
    const int same = test_support::abc_equivalent(dir_ / "first.blif", dir_ / "second.blif", dir_ / "tools");
    if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(same, 0) << read_text(dir_ / "first.blif") << read_text(dir_ / "second.blif");
    if (d.fitted_as_written) {
      EXPECT_EQ(
          small::testing::abc_fitted_equivalent(first_tt2, read_text(dir_ / (name + ".tt4")), dir_ / "tools"),
          0);
    }

    // padsync -f, as the IDE starts it for a design without a device: the single forms
    // lose their numbers again; a list gets 0 for each member.
    const ProgramRun floated = padsync({"-f", "virtual", pld});
    ASSERT_EQ(floated.status, 0) << floated.out;
    EXPECT_EQ(floated.out.find("Reading pin placement file"), std::string::npos) << floated.out;
    EXPECT_EQ(read_text(dir_ / pld), floated_source(source) + kKeep);
    EXPECT_EQ(read_text(dir_ / (name + ".bak")), placed_text + kKeep);

    // The floated source is a source without numbers again: a list of zeros is a list of
    // floating members, and the fit preassigns nothing.
    const ProgramRun third = test_support::drom_run(dir_, "j", d.device, pld);
    ASSERT_EQ(third.status, 0) << third.out << third.err;
    EXPECT_NE(third.out.find("Preassign = NONE"), std::string::npos) << third.out;
    const std::map<std::string, int> third_numbers = numbers_of(read_text(dir_ / (name + ".plc")));

    // padsync -p writes package pins only, up to the last (pin 44, a dedicated input).
    const ProgramRun pins = padsync({"-p", "-u", library, d.device, pld});
    ASSERT_EQ(pins.status, 0) << pins.out;
    EXPECT_EQ(read_text(dir_ / pld), placed_source(floated_source(source), third_numbers, true) + kKeep);
    for (const std::string& signal : declared(source))
      at_last_pin += number_of(third_numbers, signal) == 44 ? 1 : 0;
  }
  EXPECT_GT(at_last_pin, 0);  // the designs put a signal at pin 44, which -p keeps
  const bool iverilog = test_support::have_checker("iverilog") && test_support::have_checker("vvp");
  EXPECT_EQ(models, iverilog ? 4 : 0);
}

// Numbers the fitter did not keep: pin 3 is a supply pin, so the passes that keep the
// numbers fail and the last pass places every signal anew; padsync writes where the
// signals went. Warning 10 comes only for a number written right before '='.
TEST_F(PadsyncFit, NumbersTheFitterMovedAreReplaced) {
  const std::string library = (fs::path(DROM_SHARED_DIR) / "drom.dl").string();
  const std::string source =
      std::string("NAME moved;\n") + kHeader + "PIN 3 = a;\nPIN   = b;\nPIN 5= y;\ny = a & b;\n";
  std::ofstream(dir_ / "moved.pld") << source;
  const ProgramRun fit = test_support::drom_run(dir_, "j", "qzv7100", "moved.pld");
  ASSERT_EQ(fit.status, 0) << fit.out << fit.err;
  EXPECT_NE(fit.out.find("Preassign = IGNORE"), std::string::npos) << fit.out;
  const std::map<std::string, int> numbers = numbers_of(read_text(dir_ / "moved.plc"));
  ASSERT_NE(number_of(numbers, "a"), 3);
  ASSERT_NE(number_of(numbers, "y"), 5);
  const ProgramRun placed = padsync({"-u", library, "qzv7100", "moved.pld"});
  ASSERT_EQ(placed.status, 0) << placed.out;
  EXPECT_NE(placed.out.find("[0010ps] Warning: existing pin number has been changed: y\n"), std::string::npos)
      << placed.out;
  EXPECT_EQ(placed.out.find("changed: a"), std::string::npos) << placed.out;
  EXPECT_EQ(read_text(dir_ / "moved.pld"),
            std::string("NAME moved;\n") + kHeader + "PIN " + std::to_string(number_of(numbers, "a")) +
                " = a;\nPIN " + std::to_string(number_of(numbers, "b")) + " = b;\nPIN " +
                std::to_string(number_of(numbers, "y")) + "= y;\ny = a & b;\n");
}

}  // namespace padsync_fit_test
}  // namespace drom::padsync

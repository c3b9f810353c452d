// The pins and nodes a DROM design names are where it names them, in the three builds. The
// sources are compiled by the compiler of the installation tree for a device of each build,
// and the fitted PLA it wrote is fitted as the compiler has the fitter run it (-dev only, so
// in the default preassignment mode). The ".pin" file must place every named signal on its
// number (the table's expectations are hand-written from the source, not read from the
// fitter), and the fuse map read back by the tests' decoder must be the design
// (fuse_decode_check.hpp). The design takes two clocks named on global clock pins and two
// output enables named on the output-enable pins, in both orders, so that a swap shows in
// the ".pin" file or in the decoded enables.
//
// A pin that cannot take its signal (a JTAG pin, a supply pin, a pin the package does not
// have, a dedicated input pin for an output) is refused with a message naming the signal and
// the pin, on the console and in the report: with "preassign keep" the fit fails; in the
// default mode (try) the fit goes on without the design's pins and says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fitters/cpld/tests/real_fit.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace design_pins_test {

namespace fs = std::filesystem;
using namespace real_fit;
using test_support::read_text;

// The numbers of the design's signals, in this order: ck1 ck2 en1 en2 a b c q r y z w, then
// the PINNODE number of n.
struct Numbers {
  int ck1, ck2, en1, en2, a, b, c, q, r, y, z, w, n;
};

// The design: two registers clocked by ck1 and ck2, two outputs enabled by en1 and en2, and a
// buried node n that two outputs share (an OR and an XOR, so it stays a node); `extra` adds
// source lines (a PROPERTY line).
std::string Source(const Numbers& p, const std::string& extra = "") {
  const auto pin = [](int number, const char* name) {
    return "PIN " + std::to_string(number) + " = " + name + ";\n";
  };
  std::string text = "NAME pins;\n";
  text += pin(p.ck1, "ck1") + pin(p.ck2, "ck2") + pin(p.en1, "en1") + pin(p.en2, "en2") + pin(p.a, "a") +
          pin(p.b, "b") + pin(p.c, "c") + pin(p.q, "q") + pin(p.r, "r") + pin(p.y, "y") + pin(p.z, "z") +
          pin(p.w, "w");
  text += "PINNODE " + std::to_string(p.n) + " = n;\n";
  text += extra;
  text +=
      "n = a & b;\n"
      "q.d = a;\nq.ck = ck1;\n"
      "r.d = a $ b;\nr.ck = ck2;\n"
      "y = q # c;\ny.oe = en1;\n"
      "z = n # r;\nz.oe = en2;\n"
      "w = n $ c;\n";
  return text;
}

// The expected placement: every named signal on its number, n on the fitter's node number.
std::map<std::string, int> Expected(const Numbers& p, int node) {
  return {{"ck1", p.ck1}, {"ck2", p.ck2}, {"en1", p.en1}, {"en2", p.en2}, {"a", p.a}, {"b", p.b}, {"c", p.c},
          {"q", p.q},     {"r", p.r},     {"y", p.y},     {"z", p.z},     {"w", p.w}, {"n", node}};
}

// Compiles the source for the device record in dir (drom -b) and gives the fitted PLA text.
std::string Compile(const fs::path& dir, const std::string& record, const std::string& source) {
  std::ofstream(dir / "pins.pld") << source;
  const test_support::ProgramRun run = test_support::drom_run(dir, "b", record, "pins.pld");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  return read_text(dir / "pins.pla");
}

class DesignPins : public test_support::ScratchDirTest {};

// One design of each build: the numbers of the source, and the node number the fitter
// places n on.
struct BuildDesign {
  int build;
  const char* record;
  Numbers numbers;
  int node;
};
// PQFP100: global clocks 89 and 87, OE1 90, OE2 92; n on the buried node of macrocell 1,
// whose pin 4 holds the input a.
const BuildDesign kQ100{0, "qzv7180q100", {89, 87, 90, 92, 4, 3, 2, 15, 16, 22, 24, 25, 601}, 601};
// PLCC84 of the QZV7140, the enables the other way round: global clocks 83 and 81, OE2 2,
// OE1 84; macrocell 1 at pin 22.
const BuildDesign kC84{1, "qzv7140c84", {83, 81, 2, 84, 22, 21, 20, 18, 17, 16, 15, 12, 601}, 601};
// PLCC44 of the QZV7120: global clocks 43 and 41, OE1 44, OE2 2; the compiler numbers the
// buried node of macrocell 1 (pin 4) 77, the fitter 601.
const BuildDesign kC44{2, "qzv7120c44", {43, 41, 44, 2, 4, 5, 6, 8, 9, 11, 12, 14, 77}, 601};

// Every named pin and node is in place and the device decodes equal to the design, in the
// three builds. Then the QZV7180's fit again with a pin file that moves w (-strategy pinfile,
// -preassign keep): the pin file, the user's later choice, wins over the design's number and
// the console says so. Fails when the fitter ignores the design's numbers (the signals land
// on pins of its own choice).
TEST_F(DesignPins, NamedPinsAreKeptInEveryBuild) {
  for (const BuildDesign& c : {kQ100, kC84, kC44}) {
    const Build& build = BuildAt(c.build);
    const std::string pla = Compile(dir_, c.record, Source(c.numbers));
    SCOPED_TRACE(std::string(c.record) + "\n" + Source(c.numbers) + pla);
    const FitFiles f = Fit(build, pla, dir_, "pins");
    ASSERT_EQ(f.code, 0) << f.console;
    EXPECT_EQ(f.console.find("given up"), std::string::npos) << f.console;
    EXPECT_EQ(Misplaced(Expected(c.numbers, c.node), PlacedNumbers(f.pin)), "") << f.pin;
    const fuse_decoder::DecodeResult r = Decode(build, f.jed, f, pla, dir_);
    if (r.verdict == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(r.verdict, 0) << r.diagnostic << f.pin;
    if (c.build != 0) continue;

    // w from pin 25 to pin 1 (macrocell 6) in the pin file.
    std::string moved = f.pin;
    const std::size_t at = moved.find("\nw\t");
    ASSERT_NE(at, std::string::npos) << moved;
    moved.replace(moved.find(": 25", at), 4, ": 1");
    std::ofstream(dir_ / "pins.pin") << moved;
    const FitFiles again = Fit(build, pla, dir_, "pins", {"-strategy", "pinfile", "pins.pin", "-preassign", "keep"});
    ASSERT_EQ(again.code, 0) << again.console;
    EXPECT_NE(again.console.find("Note : w : the command line's 1 replaces the design's 25"), std::string::npos)
        << again.console;
    Numbers numbers = c.numbers;
    numbers.w = 1;
    EXPECT_EQ(Misplaced(Expected(numbers, c.node), PlacedNumbers(again.pin)), "") << again.pin;
  }
}

// A pin that cannot take its signal is refused, naming the signal and the pin on the console
// and in the report: with "preassign keep" (a PROPERTY line of the source) the fit fails, in
// the default mode it refits without the design's pins and says so. Fails when the numbers
// are ignored (every case fits quietly).
TEST_F(DesignPins, PinsThatCannotTakeTheirSignalAreRefused) {
  const std::string keep = "PROPERTY QUARN { preassign keep ; };\n";
  struct Case {
    BuildDesign design;
    int Numbers::*field;
    int number;
    bool keep;
    const char* refusal;  // on the console and in the report
  } const cases[] = {
      {kQ100, &Numbers::a, 6, true, "a can not be placed on pin 6: a JTAG pin"},
      // A supply pin of the PQFP100, in the default mode (try).
      {kQ100, &Numbers::a, 5, false, "a can not be placed on pin 5: it is no input or output pin"},
      // The global clear pin of the PLCC84, a dedicated input, for the register q.
      {kC84, &Numbers::q, 1, true, "q can not be placed on pin 1: a dedicated input pin"},
      // The QZV7120 reads 45 to 108 as its node numbers, but never a PIN's number.
      {kC44, &Numbers::a, 50, true, "a can not be placed on pin 50: the PLCC44 has no such pin"},
  };
  for (const Case& c : cases) {
    const Build& build = BuildAt(c.design.build);
    Numbers numbers = c.design.numbers;
    numbers.*c.field = c.number;
    const std::string source = Source(numbers, c.keep ? keep : "");
    SCOPED_TRACE(std::string(c.design.record) + "\n" + source);
    const FitFiles f = Fit(build, Compile(dir_, c.design.record, source), dir_, "pins");
    EXPECT_NE(f.console.find(c.refusal), std::string::npos) << f.console;
    EXPECT_NE(f.report.find(c.refusal), std::string::npos) << f.report;
    if (c.keep) {
      EXPECT_NE(f.code, 0) << f.console;
      continue;
    }
    // Given up aloud: the console names the pins it gives up, and the fit goes on.
    ASSERT_EQ(f.code, 0) << f.console;
    EXPECT_NE(f.console.find("Pin assignments given up (preassign try), refitting without them: "),
              std::string::npos)
        << f.console;
    EXPECT_NE(f.console.find("a (5)"), std::string::npos) << f.console;
    EXPECT_NE(PlacedNumbers(f.pin)["a"], 5) << f.pin;
  }
}

}  // namespace design_pins_test
}  // namespace drom::cpld

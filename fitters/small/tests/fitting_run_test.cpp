// The whole fitting run from a DROM design: `drom -ju <lib> <device> x.pld` compiles it
// and starts zorn7100 with "x.tt2 -drom", which minimizes into ".tt3", runs the placement
// passes and writes the fitted ".tt4". Every design that fits ends with exit code 0 and a
// fitted PLA that berkeley-abc finds equivalent to the ".tt2" (registers cut); the report
// shows the resources each design was written to use. Preassigned pins the device cannot
// take show how each preassign mode goes through its passes, and a design too large for
// the device ends with exit code 2, its verdict, the no-fit summary and the ".err" file.
#include <fstream>
#include <random>

#include "fitters/small/tests/decoded_abc.hpp"
#include "fitters/small/tests/fitted_abc.hpp"
#include "fitters/small/tests/fitter_support.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/model_against_tvax.hpp"

namespace drom::small {
namespace fitting_run_test {

namespace fs = std::filesystem;
using test_support::drom_run;
using testing::FitterTest;

const char* const kHeader =
    "PARTNO T1; REVISION A; DATE today; DESIGNER Tester; COMPANY Drom; ASSEMBLY Board; LOCATION U1;\n";

// Registers of every kind the macrocell has, with their controls (PLCC44 pin numbers).
const char* const kRegisters =
    "PIN 43 = clk;\nPIN [5..9] = [d, en, rst, pre, g];\nPIN [12..14] = [q, t, l];\n"
    "PIN [16..18] = [sr, ce_q, arq];\n"
    "q.d = d & en # q & !en;\nq.ck = clk;\nq.ar = rst;\n"
    "t.t = en;\nt.ck = clk;\nt.ap = pre;\n"
    "l.l = d;\nl.le = g;\n"
    "sr.s = pre & d;\nsr.r = rst & d;\nsr.ck = clk;\n"
    "ce_q.d = d;\nce_q.ck = clk;\nce_q.ce = en;\n"
    "arq.d = !d;\narq.ck = clk;\narq.ar = rst & g;\narq.ap = pre & g;\n";

// Registered pins of both polarities with equations of both sides: an active-low pin shows
// its signal's complement, and each register feeds its signal's own value back.
const char* const kPolarities =
    "PIN 43 = clk;\nPIN [5..7] = [a, b, c];\nPIN 12 = !nq;\nPIN 13 = m;\nPIN 14 = y;\nPIN 16 = !w;\n"
    "nq.d = a & b;\nnq.ck = clk;\n!m.d = a & b;\nm.ck = clk;\ny = nq & c;\nw = m # c;\n";

// Registers of the other kinds whose pins show the complement of their equation's
// left-hand side (by the pin, by the equation's side, or both, which cancel), with reset
// and preset acting on that side, and a buried node register whose equation is
// complemented: every reader takes the signal.
const char* const kRegisterPolarities =
    "PIN 43 = clk;\nPIN [5..8] = [a, b, c, r];\nPIN 12 = !t1;\nPIN 13 = t2;\nPIN 14 = l;\nPIN 16 = !q;\n"
    "PIN [17..19] = [y1, y2, y3];\nPINNODE = n;\n"
    "t1.t = a;\nt1.ck = clk;\nt1.ar = r;\n!t2.t = a;\nt2.ck = clk;\nt2.ap = r;\n!l.l = b;\nl.le = c;\n"
    "!q.d = a & b;\nq.ck = clk;\nq.ar = r;\n!n.d = a # c;\nn.ck = clk;\n"
    "y1 = t1 & b # t2 & !b;\ny2 = l & a # n & !a;\ny3 = q & c # !q & !c;\n";

// Combinational logic: XOR, a pin and a product-term output enable, wide functions that
// foldback expanders take, with the sleep pin and XOR synthesis on.
const char* const kCombinational =
    "PROPERTY QUARN { sleep on ; xor_synthesis on ; };\n"
    "PIN [5..9] = [a, b, c, d, e];\nPIN 41 = f;\nPIN [11..14] = [oe, x, par, wide];\n"
    "PIN [16..18] = [ptoe, fb1, fb2];\n"
    "x = a $ b;\nx.oe = oe;\npar = a $ b $ c $ d $ e $ f;\n"
    "wide = a & b & !c # b & c & !d # c & d & !e # d & e & !f # e & f & !a # f & a & !b\n"
    "     # a & !b & c & d # !a & b & !c & e # a & c & e & !f # b & d & f & !a\n"
    "     # !a & !b & !c & !d & !e # a & b & c & d & e & f;\n"
    "ptoe = a & b # c;\nptoe.oe = d & e;\n"
    "fb1 = a & b & c & d # e & f # a & !f # !b & c & e # d & !e & f # a & b & !c # !d & e;\n"
    "fb2 = a & b & c & d # e & f # a & !f # !b & c & e # d & !e & f # b & c & !a # !c & f;\n";

// Without foldback expanders a function of twelve terms takes a cascade chain; TQFP44 pin
// numbers, a D register and a counter of T registers beside it.
const char* const kCascade =
    "PROPERTY QUARN { foldback_logic off ; cascade_logic on ; };\n"
    "PIN 37 = clk;\nPIN [1..3] = [a, b, c];\nPIN [5..7] = [d, e, f];\nPIN 8 = wide;\nPIN [10..12] = [q, c0, "
    "c1];\n"
    "wide = a & b & !c # b & c & !d # c & d & !e # d & e & !f # e & f & !a # f & a & !b\n"
    "     # a & !b & c & d # !a & b & !c & e # a & c & e & !f # b & d & f & !a\n"
    "     # !a & !b & !c & !d & !e # a & b & c & d & e & f;\n"
    "q.d = a & b # c & d & !e;\nq.ck = clk;\n"
    "c0.t = e;\nc0.ck = clk;\nc1.t = e & c0;\nc1.ck = clk;\n";

// A node of the expander list is held as its complement while it is placed; its readers
// take its feedback as the node itself.
const char* const kExpander =
    "PROPERTY QUARN { expander n ; };\nPIN [5..7] = [a, b, c];\nPIN [12,13] = [x, y];\nPINNODE = n;\n"
    "n = a # b;\nx = n & c # a & !c;\ny = n & !c # b & !a;\n";

struct Design {
  const char* name;
  const char* device;
  const char* body;
  std::vector<const char*> report;      // texts the report shows
  std::vector<const char*> jedec = {};  // texts the JEDEC file shows
  const char* letters = "j";            // the compiler's options
  std::string reference = {};           // the function to compare with, when not the ".tt2"
  int most_macrocells = 0;              // the macrocells the fit may use (0: not checked)
};

std::string source(const Design& d) { return std::string("NAME ") + d.name + ";\n" + kHeader + d.body; }

// Compiles and fits the design in `dir` with `drom -j`, checks its report and JEDEC texts, and
// has berkeley-abc compare the fitted PLA and the device decoded from the JEDEC file with
// the ".tt2". Returns the number of images decoded, 77 when a checker is missing, -1 when
// the run failed.
int fit_and_decode(const fs::path& dir, const Design& d, bool damage) {
  const std::string name = d.name;
  std::ofstream(dir / (name + ".pld")) << source(d);
  const test_support::ProgramRun run = drom_run(dir, d.letters, d.device, name + ".pld");
  const std::string report = test_support::read_text(dir / (name + ".fit"));
  EXPECT_EQ(run.status, 0) << run.out << run.err << report;
  if (run.status != 0) return -1;
  EXPECT_NE(run.out.find("----------------  End fitter, Design FITS\n"), std::string::npos) << run.out;
  EXPECT_NE(report.find("Project fits successfully"), std::string::npos);
  for (const char* text : d.report) EXPECT_NE(report.find(text), std::string::npos) << text << "\n" << report;
  EXPECT_FALSE(fs::exists(dir / (name + ".err")));
  if (d.most_macrocells > 0) {
    EXPECT_LE(testing::macrocells_in_use(report), d.most_macrocells) << report;
  }
  const std::string jedec = test_support::read_text(dir / (name + ".jed"));
  for (const char* text : d.jedec) EXPECT_NE(jedec.find(text), std::string::npos) << text << "\n" << jedec;
  const std::string fitted = test_support::read_text(dir / (name + ".tt4"));
  EXPECT_NE(fitted.find(".type fr\n"), std::string::npos) << fitted;
  const std::string given = d.reference.empty() ? test_support::read_text(dir / (name + ".tt2")) : d.reference;
  const int same = testing::abc_fitted_equivalent(given, fitted, dir / "tools");
  if (same == 77) return 77;
  EXPECT_EQ(same, 0) << given << fitted;
  return testing::expect_device_equivalent(dir, name, std::string(d.device) == "qzv7100t", damage, d.reference);
}

TEST_F(FitterTest, DesignsOfEveryKindFitAndStayEquivalent) {
  const Design designs[] = {
      {"regs",
       "qzv7100",
       kRegisters,
       {"Total Flip-Flop used                     6/32", "q is placed at pin 12"}},
      {"comb",
       "qzv7100",
       kCombinational,
       {"POWER_DOWN is placed at pin 4 (MC 1)", "sleep_mode = TRUE", "x is placed at pin 12",
        "is placed at foldback expander node"}},
      {"casc",
       "qzv7100t",
       kCascade,
       {"package_type = TQFP", "wide is placed at pin 8 (MC 10)",
        "Total cascade used                       1"}},
      {"expd", "qzv7100", kExpander, {"n is placed at foldback expander node"}},
  };
  int decoded = 0;
  for (const Design& d : designs) {
    SCOPED_TRACE(d.name);
    const int images = fit_and_decode(dir_, d, std::string(d.name) == "regs");
    if (images == 77) GTEST_SKIP() << "jedutil (mame-tools) or berkeley-abc is not installed";
    decoded += images;
  }
  EXPECT_EQ(decoded, 5);  // four devices and one damaged image
}

// The XOR of n inputs, whose sum of products has 2^(n-1) products: of 8 its 128 products
// split fit in 28 macrocells, but rebuilt through nodes in 5, which the run keeps (at most
// 6, one and a half times the 4 cells yosys makes of it; the two-level bound is 26); of 12 its 2048 products are past the exclusive sum's bound and too wide to
// split, so the last-resort pass rebuilds it through nodes and it fits (the nodes' OFF sets
// are complements of parities of a thousand minterms and more). Compiled with XOR columns
// ("-kx": X1 the parity of 7 inputs, X2 of the other 7, 64 products each) the XOR of 14
// has halves too wide for the XOR gate and for nodes: the last resort joins them into one
// function and rebuilds that. The device decodes equivalent in each, the last one to the
// parity written here.
std::string xor_of(int n) {
  std::string body = "PIN = [x0.." + std::to_string(n - 1) + "];\nPIN = p;\np = x0";
  for (int i = 1; i < n; ++i) body += " $ x" + std::to_string(i);
  return body + ";\n";
}

// The XOR of x0..x(n-1) as a PLA of its 2^(n-1) minterms.
std::string parity_pla(int n) {
  std::string text = "#$ PINS " + std::to_string(n + 1) + " p";
  for (int i = 0; i < n; ++i) text += " x" + std::to_string(i);
  text += "\n.i " + std::to_string(n) + "\n.o 1\n.ilb";
  for (int i = 0; i < n; ++i) text += " x" + std::to_string(i);
  text += "\n.ob p\n";
  for (unsigned m = 0; m < (1u << n); ++m) {
    if (__builtin_popcount(m) % 2 == 0) continue;
    for (int i = 0; i < n; ++i) text += ((m >> i) & 1) != 0 ? '1' : '0';
    text += " 1\n";
  }
  return text + ".e\n";
}

TEST_F(FitterTest, TheXorOfManyInputsFitsAndDecodesEquivalent) {
  const std::string eight = xor_of(8);
  const std::string twelve = xor_of(12);
  const std::string fourteen = xor_of(14);
  const std::vector<const char*> rebuilt = {"p is placed at pin",
                                            "Unable to split equations into limited node resources\n",
                                            "Equation p is rebuilt through node p_0\n"};
  const Design designs[] = {
      {"xor8",
       "qzv7100",
       eight.c_str(),
       {"p is placed at pin", "Equation p is rebuilt through node p_0\n",
        "The design fits in fewer macrocells with its wide equations rebuilt through nodes: 5 instead of 28\n"},
       {},
       "j",
       parity_pla(8),
       6},
      {"xor12", "qzv7100", twelve.c_str(), rebuilt},
      {"xorkx14", "qzv7100", fourteen.c_str(), rebuilt, {}, "jkx", parity_pla(14)},
  };
  for (const Design& d : designs) {
    SCOPED_TRACE(d.name);
    const int images = fit_and_decode(dir_, d, false);
    if (images == 77) GTEST_SKIP() << "jedutil (mame-tools) or berkeley-abc is not installed";
    EXPECT_EQ(images, 1);
  }
}

TEST_F(FitterTest, The7100AAndTheDip48PackageDecodeEquivalent) {
  const std::string dip48 = std::string("PROPERTY QUARN { p7100dip48 ; };\n") + kCombinational;
  const Design designs[] = {
      {"rega",
       "qzv7100a",
       kRegisters,
       {"device_name = P7100A", "q is placed at pin 12"},
       {"JEDEC file for: P7100A\r\n", "QF24994* QP44* F0*\r\n"}},
      {"dip",
       "qzv7100",
       dip48.c_str(),
       {"x is placed at pin 12", "sleep_mode = TRUE"},
       {"JEDEC file for: P7100\r\n", "QF24993* QP48* F0*\r\n", "\r\nP 5 6 7 8 9 10 "}},
  };
  int decoded = 0;
  for (const Design& d : designs) {
    SCOPED_TRACE(d.name);
    const int images = fit_and_decode(dir_, d, false);
    if (images == 77) GTEST_SKIP() << "jedutil (mame-tools) or berkeley-abc is not installed";
    decoded += images;
  }
  EXPECT_EQ(decoded, 2);
}

// The console's pass headers and verdict of a run of design.tt2, whose input b sits at pin
// 3, a supply pin: each preassign mode goes through its own passes. TRY fits it only
// without its numbers, which the console says with the compiler's warnings.
TEST_F(FitterTest, PreassignModesRunTheirPasses) {
  copy_fixture("design.tt2");
  std::ofstream(dir_ / "free.tt2") << "#$ PINS 3 a b y\n.i 2\n.o 1\n.ilb a b\n.ob y\n.p 1\n11 1\n.e\n";
  const std::string fits = "----------------  End fitter, Design FITS\n";
  const std::string fails = "----------------  End fitter, Design FAILED TO FIT\n";
  // The final strategy block comes when the passes left the strategy varied: after the
  // second KEEP pass (XOR synthesis toggled on), not after the third TRY pass (toggled
  // back) nor after a first pass.
  struct Case {
    std::vector<std::string> words;
    int code;
    std::string headers;
    bool final_block;
    bool numbers_dropped = false;
  } cases[] = {
      {{"design"},
       0,
       " Fitter_Pass 1,  Preassign = KEEP  ,  Algorithm = 1\n"
       " Fitter_Pass 2,  Preassign = KEEP  ,  Algorithm = 2\n"
       " Fitter_Pass 3,  Preassign = IGNORE,  Algorithm = 1\n" +
           fits,
       false,
       true},
      {{"design", "-preassign", "keep"},
       2,
       " Fitter_Pass 1,  Preassign = KEEP  ,  Algorithm = 1\n"
       " Fitter_Pass 2,  Preassign = KEEP  ,  Algorithm = 2\n" +
           fails,
       true},
      {{"design", "-preassign", "keep", "-strategy", "optimize", "off"},
       2,
       " Fitter_Pass 1,  Preassign = KEEP  ,  Algorithm = 1\n" + fails,
       false},
      {{"design", "-preassign", "ignore"},
       0,
       " Fitter_Pass 1,  Preassign = IGNORE,  Algorithm = 1\n" + fits,
       false},
      {{"free"}, 0, " Fitter_Pass 1,  Preassign = NONE  ,  Algorithm = 1\n" + fits, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.size() > 1 ? c.words[2] : c.words[0]);
    std::vector<std::string> argv{"zorn7100", "-abel"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    const testing::MainRun r = run_main(argv);
    EXPECT_EQ(r.code, c.code) << r.out;
    const std::size_t at = r.out.find(" Fitter_Pass 1");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(at, c.headers.size()), c.headers);
    const std::string note = testing::numbers_dropped_note(c.words[0] + ".fit");
    EXPECT_EQ(r.out.find(c.headers + note) != std::string::npos, c.numbers_dropped) << r.out;
    const std::string report = read(dir_ / (c.words[0] + ".fit"));
    EXPECT_EQ(report.find(note) != std::string::npos, c.numbers_dropped);
    EXPECT_EQ(fs::exists(dir_ / (c.words[0] + ".err")), c.code != 0);
    const std::size_t final_block = report.find("****** Final fitting strategy and property ******");
    EXPECT_EQ(final_block != std::string::npos, c.final_block);
    if (c.final_block) {
      EXPECT_NE(report.find("xor_synthesis = ON\n", final_block), std::string::npos);
    }
    if (c.code != 0) {
      EXPECT_NE(report.find("**** Project failed to fit ****"), std::string::npos) << report;
      EXPECT_NE(report.find("No-Fit Summary:\n"), std::string::npos) << report;
    }
    fs::remove(dir_ / (c.words[0] + ".err"));
  }
}

// Thirty outputs of six inputs, each a function of 32 minterms that no sum of a few
// products covers: far more product terms than 32 macrocells hold.
std::string too_large() {
  std::string text = "#$ PINS 36 a b c d e f";
  for (int k = 0; k < 30; ++k) text += " y" + std::to_string(k);
  text += "\n.i 6\n.o 30\n.ilb a b c d e f\n.ob";
  for (int k = 0; k < 30; ++k) text += " y" + std::to_string(k);
  text += "\n";
  for (int m = 0; m < 64; ++m) {
    std::string in, out;
    for (int i = 5; i >= 0; --i) in += (m >> i & 1) != 0 ? '1' : '0';
    for (int k = 0; k < 30; ++k) {
      const int parity = __builtin_popcount(static_cast<unsigned>(m ^ (k * 7))) & 1;
      out += parity != 0 ? '1' : '0';
    }
    text += in + " " + out + "\n";
  }
  return text + ".e\n";
}

TEST_F(FitterTest, ADesignTooLargeEndsWithTheNoFitSummary) {
  std::ofstream(dir_ / "big.tt2") << too_large();
  const testing::MainRun r = run_main({"zorn7100", "big", "-abel", "-strategy", "xor_synthesis", "off"});
  EXPECT_EQ(r.code, 2);
  // The first algorithm runs its sub-pass 1, then sub-pass 2 (equations were split) and
  // sub-pass 3 (cascade chains were built); the second algorithm, with XOR synthesis, ends
  // in the placement; no preassigned pins, so no further algorithm.
  EXPECT_NE(r.out.find(" Fitter_Pass 1,  Preassign = NONE  ,  Algorithm = 1\n"
                       " Fitter_Pass 2,  Preassign = NONE  ,  Algorithm = 2\n"
                       " Fitter_Pass 3,  Preassign = NONE  ,  Algorithm = 3\n"
                       " Fitter_Pass 4,  Preassign = NONE  ,  Algorithm = 4\n"
                       "----------------  End fitter, Design FAILED TO FIT\n"),
            std::string::npos)
      << r.out;
  const std::string report = read(dir_ / "big.fit");
  EXPECT_EQ(testing::count_of(report, "Unable to split equations into limited node resources\n"), 3u);
  EXPECT_NE(report.find("\n\n**** Project failed to fit ****\n"), std::string::npos);
  EXPECT_NE(report.find("\nNo-Fit Summary:\n--------------------------------------\n"
                        "The following signals could not be fitted\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find(" : requires "), std::string::npos);
  EXPECT_EQ(report.find("$DEVICE"), std::string::npos);
  EXPECT_EQ(read(dir_ / "big.err"), "Please see big.fit for detail\n");
  for (const char* result : {"big.jed", "big.tt3", "big.vt"})
    EXPECT_FALSE(fs::exists(dir_ / result)) << result;
}

// A fitted design whose JEDEC file or placement file cannot be written fails the run:
// exit code 2, the message on standard error and in the report, the run's verdict a
// failure and never "Design FITS".
TEST_F(FitterTest, AnOutputThatCannotBeWrittenFailsTheRun) {
  struct Case {
    const char* what;
    std::vector<std::string> words;
    const char* blocked;  // a directory made where the file would go, or none
    const char* message;
  } cases[] = {
      {"a JEDEC file in a missing directory",
       {"-o", "missing/cascade"},
       nullptr,
       "Cannot write output_file missing/cascade.jed\n"},
      {"a directory of the JEDEC file's name", {}, "cascade.jed", "Cannot write output_file cascade.jed\n"},
      {"a directory of the placement file's name",
       {},
       "cascade.plc",
       "*** ERROR, fail to write cascade.plc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    copy_fixture("cascade.tt2");
    if (c.blocked != nullptr) fs::create_directories(dir_ / c.blocked);
    std::vector<std::string> argv{"zorn7100", "cascade", "-drom"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    const testing::MainRun r = run_main(argv);
    EXPECT_EQ(r.code, 2) << r.out << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Design FITS"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("----------------  End fitter, Design FAILED TO FIT\n"), std::string::npos) << r.out;
    const std::string report = read(dir_ / "cascade.fit");
    EXPECT_NE(report.find(c.message), std::string::npos) << report;
    EXPECT_NE(report.find("**** Project failed to fit ****"), std::string::npos);
    EXPECT_EQ(report.find("Project fits successfully"), std::string::npos);
    EXPECT_EQ(read(dir_ / "cascade.err"), "Please see cascade.fit for detail\n");
    if (c.blocked != nullptr) {
      EXPECT_TRUE(fs::is_directory(dir_ / c.blocked));
    }
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().stem() == "cascade") fs::remove_all(entry.path());
  }
}

// A run that cannot write its report, or whose minimizer cannot write its PLA (".tt3"),
// fails, and leaves none of the files that pass for the result of a fit: no earlier run's
// JEDEC file, placement file, fitted PLA or timing model (named after the PLA's module).
// Nor does an earlier run's report or its copy, whose verdict would pass for this run's. The
// design, its minimized PLA (the design, not a fit) and what blocks a name stay.
TEST_F(FitterTest, ARunThatCannotWriteItsReportOrItsMinimizedPlaLeavesNoResult) {
  const std::vector<std::string> results = {"cascade.jed", "cascade.plc", "cascade.tt4", "casc.vt", "cascade.rpt"};
  struct Case {
    const char* what;
    const char* blocked;  // a directory made where the file would go
  } cases[] = {
      {"the report's name a directory", "cascade.fit"},
      {"the minimized PLA's name a directory", "cascade.tt3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    copy_fixture("cascade.tt2");
    const testing::MainRun earlier = run_main({"zorn7100", "cascade", "-drom"});
    ASSERT_EQ(earlier.code, 0) << earlier.out << earlier.err;
    for (const std::string& result : results) ASSERT_TRUE(fs::is_regular_file(dir_ / result)) << result;
    fs::remove_all(dir_ / c.blocked);
    fs::create_directories(dir_ / c.blocked);
    const testing::MainRun r = run_main({"zorn7100", "cascade", "-drom"});
    EXPECT_EQ(r.code, 2) << r.out << r.err;
    EXPECT_EQ(r.out.find("Design FITS"), std::string::npos) << r.out;
    for (const std::string& result : results) EXPECT_FALSE(fs::exists(dir_ / result)) << result;
    if (std::string(c.blocked) != "cascade.tt3") {
      EXPECT_TRUE(fs::is_regular_file(dir_ / "cascade.tt3"));
    } else {
      EXPECT_FALSE(fs::exists(dir_ / "cascade.fit"));
    }
    EXPECT_TRUE(fs::is_directory(dir_ / c.blocked));
    EXPECT_EQ(read(dir_ / "cascade.tt2"), read(testing::kFixtures / "cascade.tt2"));
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().stem() == "cascade" || entry.path().stem() == "casc") fs::remove_all(entry.path());
  }
}

// The models of real runs against tvax (see model_against_tvax.hpp): registers of every
// kind, combinational logic with the sleep wrapper and XOR, a cascade on the TQFP44, an
// expander-list node held as its complement, and registers of every kind whose pins show
// their content complemented, with reset and preset and a buried node register. The
// set-reset register "sr" is not compared: tvax takes its ".s" and ".r" as a register
// clocked by "sr.ck" (X when both are set at a clock), while the device, and so the model,
// takes them as an asynchronous preset and reset of a register without a clock.
TEST_F(FitterTest, FittedModelsAgreeWithTvax) {
  struct Driven {
    const char* name;
    const char* device;
    const char* body;
    test_support::DrivenModel drive;
  };
  const Driven designs[] = {
      {"regs",
       "qzv7100",
       kRegisters,
       {"clk", {"d", "en", "rst", "pre", "g"}, {"q", "t", "l", "ce_q", "arq"}, {1, 1, 0, 1, 1}, 9}},
      {"comb",
       "qzv7100",
       kCombinational,
       {"", {"a", "b", "c", "d", "e", "f", "oe"}, {"x", "par", "wide", "ptoe", "fb1", "fb2"}, {}, 9}},
      {"casc",
       "qzv7100t",
       kCascade,
       {"clk", {"a", "b", "c", "d", "e", "f"}, {"wide", "q", "c0", "c1"}, {}, 4}},
      {"expd", "qzv7100", kExpander, {"", {"a", "b", "c"}, {"x", "y"}, {}, 9}},
      {"pol", "qzv7100", kPolarities, {"clk", {"a", "b", "c"}, {"!nq", "m", "y", "!w"}, {1, 1, 1}, 9}},
      {"regpol",
       "qzv7100",
       kRegisterPolarities,
       {"clk", {"a", "b", "c", "r"}, {"!t1", "t2", "l", "!q", "y1", "y2", "y3"}, {1, 1, 1, 1}, 9}},
  };
  std::mt19937 random(20261214);
  for (const Driven& d : designs) {
    SCOPED_TRACE(d.name);
    const std::string name = d.name;
    std::ofstream(dir_ / (name + ".pld")) << std::string("NAME ") + d.name + ";\n" + kHeader + d.body;
    ASSERT_EQ(drom_run(dir_, "ja", d.device, name + ".pld").status, 0);
    std::string header = std::string("NAME ") + d.name + "; " + kHeader;
    header.pop_back();
    if (!test_support::expect_model_agrees_with_tvax(dir_, name, header, d.drive, random))
      GTEST_SKIP() << "iverilog or vvp is not installed";
  }
}

}  // namespace fitting_run_test
}  // namespace drom::small

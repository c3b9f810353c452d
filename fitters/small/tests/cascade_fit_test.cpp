// Signals too large for one macrocell beside their control terms, spread over a cascade
// chain and read back at the pins. The macrocell at the end of a chain (the signal's own)
// takes the sum the macrocells below send it through their cascade-outs; when its own
// share of the sum is one product term, or when its X1 and controls leave it few, that sum
// must still be its logic. Each source is compiled by drom for the QZV7100, and the
// programmed device (jedutil's fuse image, the tests' fuse decoder) is compared by
// berkeley-abc with the meaning written here by hand; the report must show the chain.
#include <fstream>
#include <string>

#include "fitters/small/tests/decoded_abc.hpp"
#include "fitters/small/tests/fitter_support.hpp"
#include "tests/support/compiled_designs.hpp"

namespace drom::small {
namespace cascade_fit_test {

using testing::FitterTest;

struct Case {
  const char* name;  // the design's NAME and file stem
  const char* what;
  const char* source;   // pins and equations
  const char* meaning;  // at the pins, as a PLA; a column named like an output is that output
  const char* signal;   // the chained signal
  int feeding;          // macrocells whose cascade-out feeds it
};

// In the meanings, p and q are the parity of a, b and of a, b, c; s is a sum named once.
const Case kCases[] = {
    {"repro",
     "three products beside a reset, a product clock and an enable: one term stays at the pin",
     "PIN = a;\nPIN 5 = c;\nPIN = d;\nPIN = e;\nPIN = f;\nPIN = y0;\n"
     "y0.d = (!a & !f) # (!d & !e) # (d & e);\ny0.ck = c;\ny0.ar = e;\ny0.oe = a;\n",
     ".i 5\n.o 4\n.ilb a c d e f\n.ob y0.D y0.C y0.AR y0.OE\n"
     "0---0 1000\n--00- 1000\n--11- 1000\n-1--- 0100\n---1- 0010\n1---- 0001\n",
     "y0",
     1},
    {"toggle",
     "a T register with a reset, a product clock and an enable",
     "PIN = a;\nPIN 5 = c;\nPIN = d;\nPIN = e;\nPIN = f;\nPIN = y0;\n"
     "y0.t = (d $ e) & (a # f);\ny0.ck = c;\ny0.ar = e;\ny0.oe = e;\n",
     ".i 5\n.o 4\n.ilb a c d e f\n.ob y0.T y0.C y0.AR y0.OE\n"
     "1-10- 1000\n1-01- 1000\n--101 1000\n--011 1000\n-1--- 0100\n---1- 0011\n",
     "y0",
     1},
    {"controls",
     "reset and enable as products of two inputs, clocked by a product",
     "PIN = a;\nPIN = b;\nPIN = c;\nPIN = d;\nPIN = g;\nPIN = r;\nPIN = s;\nPIN = y;\n"
     "y.d = (a & b & !c) # (c & d) # (!a & !d);\ny.ck = g & c;\ny.ar = r & s;\ny.oe = a & s;\n",
     ".i 7\n.o 4\n.ilb a b c d g r s\n.ob y.D y.C y.AR y.OE\n"
     "110---- 1000\n--11--- 1000\n0--0--- 1000\n--1-1-- 0100\n-----11 0010\n1-----1 0001\n",
     "y",
     1},
    {"latch",
     "a latch with a product enable, a reset and an output enable",
     "PIN = a;\nPIN = b;\nPIN = c;\nPIN = d;\nPIN = g;\nPIN = h;\nPIN = r;\nPIN = y;\n"
     "y.l = (a & b & !c) # (c & d) # (!a & !d);\ny.le = g & h;\ny.ar = r;\ny.oe = a & h;\n",
     ".i 7\n.o 4\n.ilb a b c d g h r\n.ob y.L y.LE y.AR y.OE\n"
     "110---- 1000\n--11--- 1000\n0--0--- 1000\n----11- 0100\n------1 0010\n1----1- 0001\n",
     "y",
     1},
    {"chain",
     "eight products over three macrocells: two cascade into the pin's",
     "PIN = a;\nPIN = b;\nPIN = c;\nPIN = d;\nPIN = e;\nPIN = f;\nPIN = g;\nPIN = h;\nPIN = y;\n"
     "y.d = !(a $ b $ c $ d);\ny.ck = g & h;\ny.ar = e;\ny.oe = f & g;\n",
     // y.D = !(q $ d).
     ".i 10\n.o 6\n.ilb a b c d e f g h p q\n.ob p q y.D y.C y.AR y.OE\n"
     "10-------- 100000\n01-------- 100000\n--1-----0- 010000\n--0-----1- 010000\n"
     "---1-----1 001000\n---0-----0 001000\n------11-- 000100\n----1----- 000010\n"
     "-----11--- 000001\n",
     "y",
     2},
    {"comb",
     "a combinational output of eight products behind an enable",
     "PIN = a;\nPIN = b;\nPIN = c;\nPIN = d;\nPIN = e;\nPIN = f;\nPIN = y;\n"
     "y = !(a $ b $ c $ d);\ny.oe = e & f;\n",
     ".i 8\n.o 4\n.ilb a b c d e f p q\n.ob p q y y.OE\n"
     "10------ 1000\n01------ 1000\n--1---0- 0100\n--0---1- 0100\n---1---1 0010\n---0---0 0010\n"
     "----11-- 0001\n",
     "y",
     1},
    {"xor",
     "an XOR whose X1 and controls take four of the pin's macrocell's terms",
     "PROPERTY QUARN { xor_synthesis on ; };\n"
     "PIN = a;\nPIN = b;\nPIN = c;\nPIN = d;\nPIN = e;\nPIN = f;\nPIN = g;\nPIN = h;\nPIN = r;\nPIN = y;\n"
     "y.d = (e & f) $ ((a & b & c) # (!a & !b & d) # (c & !d & g) # (!c & d & !g) # (a & !b & !c)\n"
     "      # (!a & b & g) # (b & c & d & !h));\n"
     "y.ck = g & h;\ny.ar = r;\ny.oe = a & e;\n",
     // y.D = (e & f) $ s.
     ".i 10\n.o 5\n.ilb a b c d e f g h r s\n.ob s y.D y.C y.AR y.OE\n"
     "111------- 10000\n00-1------ 10000\n--10--1--- 10000\n--01--0--- 10000\n100------- 10000\n"
     "01----1--- 10000\n-111---0-- 10000\n"
     "----11---0 01000\n----0----1 01000\n-----0---1 01000\n"
     "------11-- 00100\n--------1- 00010\n1---1----- 00001\n",
     "y",
     2},
};

const char* const kHeader = "PARTNO x; REVISION 1; DATE 1; DESIGNER x; COMPANY x; ASSEMBLY x; LOCATION x;\n";

TEST_F(FitterTest, TheLastMacrocellOfACascadeTakesTheChainsSum) {
  int decoded = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.what);
    const std::string file = std::string(c.name) + ".pld";
    std::ofstream(dir_ / file) << "NAME " << c.name << "; " << kHeader << c.source;
    const test_support::ProgramRun run = test_support::drom_run(dir_, "j", "qzv7100", file);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("----------------  End fitter, Design FITS\n"), std::string::npos) << run.out;
    const std::string report = read(dir_ / (std::string(c.name) + ".fit"));
    EXPECT_EQ(testing::count_of(report, "-> " + std::string(c.signal) + " "), static_cast<std::size_t>(c.feeding))
        << report;
    const int checked = testing::expect_device_equivalent(dir_, c.name, false, false, c.meaning + std::string(".e\n"));
    if (checked == 77) GTEST_SKIP() << "jedutil (mame-tools) or berkeley-abc is not installed";
    decoded += checked;
  }
  EXPECT_EQ(decoded, static_cast<int>(std::size(kCases)));
}

}  // namespace cascade_fit_test
}  // namespace drom::small

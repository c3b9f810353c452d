// The 20-pin bipolar PALs p16l8, p16r4, p16r6 and p16r8: each design is compiled with
// `drom -j`, the JEDEC file decoded by jedutil with its own PAL16L8/R4/R6/R8 layout, and
// the decoded equations compared (berkeley-abc) with the design written by hand at the
// pins. The outputs are fixed inverting: a pin declared active high comes out right by De
// Morgan, one declared active low carries the complement of its signal. Designs the
// devices cannot carry must be refused with their message.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "devices/tests/device_check.hpp"

namespace drom::devices {
namespace pal16_device_test {

class Pal16DeviceTest : public DeviceDesignTest {};

// The rows of output pin p (12..19): 8 (19 - p) .. 8 (19 - p) + 7; on a combinational
// output the first of them is the enable term.
std::vector<int> rows_of(std::initializer_list<int> pins) {
  std::vector<int> rows;
  for (int pin : pins) {
    for (int r = 0; r < 8; ++r) rows.push_back(8 * (19 - pin) + r);
  }
  return rows;
}

struct Pal16Design {
  DeviceDesign design;
  // Rows checked in the fuse map itself: jedutil prints a product without literals (all
  // fuses blown, always true) exactly like no product, so "unused" and the constants are
  // proven fuse by fuse. Intact rows are false products (an intact enable row: the
  // output is off); blown rows are true products.
  std::vector<int> intact_rows;
  std::vector<int> blown_rows = {};
};

const std::vector<Pal16Design> kDesigns = {
    // Combinational outputs declared active low (pin 19) and active high (18, 17, 16), a
    // product-term enable (17), enables of outputs without one (19, 18, 16), an I/O pin
    // read as an input with its output disabled (15: jedutil names it i15), unused
    // outputs (12-14).
    {{"p16l8",
      "PAL16L8",
      "pal16_l8_comb.pld",
      "pal16_l8_comb.jed",
      "pal16_l8_comb.blif",
      {"i1", "i2", "i3", "i4"},
      {"o19", "o19.oe", "o18", "o18.oe", "o17", "o17.oe", "o16.oe"},
      {"o12", "o12.oe", "o13", "o13.oe", "o14", "o14.oe", "o15", "o15.oe"}},
     rows_of({15, 14, 13, 12})},
    // ... and pin 16 reading pin 18 back and pin 15 as an input.
    {{"p16l8",
      "PAL16L8",
      "pal16_l8_comb.pld",
      "pal16_l8_comb.jed",
      "pal16_l8_comb_fb.blif",
      {"i3", "i15", "o18"},
      {"o16"}},
     {}},
    // Seven sum terms under an enable term, an active-high output whose complement takes
    // three terms, the security fuse (option g).
    {{"p16l8",
      "PAL16L8",
      "pal16_l8_wide.pld",
      "pal16_l8_wide.jed",
      "pal16_l8_wide.blif",
      {"i1", "i2", "i3", "i4", "i5", "i6", "i7", "i8", "i9", "i11"},
      {"o12", "o12.oe", "o13", "o13.oe", "o14.oe"},
      {"o15", "o15.oe", "o16", "o16.oe", "o17", "o17.oe", "o18", "o18.oe", "o19", "o19.oe"},
      "jg"},
     rows_of({19, 18, 17, 16, 15})},
    {{"p16l8",
      "PAL16L8",
      "pal16_l8_wide.pld",
      "pal16_l8_wide.jed",
      "pal16_l8_wide_fb.blif",
      {"i1", "i9", "o13"},
      {"o14"},
      {},
      "jg"},
     {}},
    // Equations given through their complements, and constants: w = 1 leaves its sum
    // rows intact (pin high through the inverter), v = 0 has one always-true row.
    {{"p16l8",
      "PAL16L8",
      "pal16_l8_const.pld",
      "pal16_l8_const.jed",
      "pal16_l8_const.blif",
      {"i1", "i2", "i3"},
      {"o19", "o19.oe", "o18", "o18.oe", "o17.oe", "o16.oe"},
      {}},
     {17, 18, 19, 20, 21, 22, 23, 26, 27, 28, 29, 30, 31},
     {16, 24, 25}},
    // Registers declared active high and low reading each other back, a combinational I/O
    // with an enable term, one without, an I/O pin used as an input, unused outputs.
    {{"p16r4",
      "PAL16R4",
      "pal16_r4_mix.pld",
      "pal16_r4_mix.jed",
      "pal16_r4_mix.blif",
      {"i2", "i3", "i4", "i5", "i18", "rf16", "rf17"},
      {"rf17.d", "rf16.d", "rf15.d", "o19", "o19.oe", "o13.oe"},
      {"o12", "o12.oe", "rf14.d", "o18", "o18.oe"}},
     rows_of({18, 14, 12})},
    // ... and a combinational output reading a register and another output back.
    {{"p16r4",
      "PAL16R4",
      "pal16_r4_mix.pld",
      "pal16_r4_mix.jed",
      "pal16_r4_mix_fb.blif",
      {"i5", "o19", "rf17"},
      {"o13"}},
     {}},
    {{"p16r6",
      "PAL16R6",
      "pal16_r6_mix.pld",
      "pal16_r6_mix.jed",
      "pal16_r6_mix.blif",
      {"i2", "i3", "i4", "i5", "i6", "i12", "rf13", "rf18"},
      {"rf18.d", "rf13.d", "o19", "o19.oe"},
      {"o12", "o12.oe", "rf14.d", "rf15.d", "rf16.d", "rf17.d"}},
     rows_of({17, 16, 15, 14, 12})},
    {{"p16r8",
      "PAL16R8",
      "pal16_r8_count.pld",
      "pal16_r8_count.jed",
      "pal16_r8_count.blif",
      {"i2", "i3", "rf17", "rf18", "rf19"},
      {"rf19.d", "rf18.d", "rf17.d", "rf12.d"},
      {"rf13.d", "rf14.d", "rf15.d", "rf16.d"}},
     rows_of({16, 15, 14, 13})},
};

TEST_F(Pal16DeviceTest, DesignsDecodeToTheirEquations) {
  for (const Pal16Design& row : kDesigns) {
    const DeviceDesign& design = row.design;
    if (!check(design)) GTEST_SKIP() << "jedutil (mame-tools) or berkeley-abc is not installed";
    SCOPED_TRACE(design.source);
    const JedecFile jed = read_jedec(dir_ / design.jed);
    ASSERT_EQ(jed.error, "") << jed.text;
    // Option g blows the security fuse; without it the fuse stays intact.
    const bool secured = std::string(design.letters).find('g') != std::string::npos;
    EXPECT_EQ(jed.count_fields(secured ? "G1" : "G0"), 1) << jed.text;
    ASSERT_EQ(jed.fuse_count, 2048u) << jed.text;
    const auto expect_row = [&](int r, bool blown) {
      for (int c = 0; c < 32; ++c) {
        EXPECT_EQ(jed.fuses[static_cast<std::size_t>(32 * r + c)], blown)
            << "row " << r << " column " << c << "\n"
            << jed.text;
      }
    };
    for (int r : row.intact_rows) expect_row(r, false);
    for (int r : row.blown_rows) expect_row(r, true);
  }
}

// What the devices cannot do is refused with a message, and no design is compiled
// silently into something else.
TEST_F(Pal16DeviceTest, DesignsTheDevicesCannotCarryAreRefused) {
  struct Refusal {
    const char* device;
    const char* body;     // declarations and equations after the header items
    const char* message;  // expected in drom's report
  } refusals[] = {
      // An active-high output is realized by its complement: an 8-input AND needs 8 terms.
      {"p16l8", "PIN [1..8] = [a,b,c,d,e,f,g,h]; PIN 19 = y; y = a & b & c & d & e & f & g & h;",
       "excessive number of product terms:  y"},
      // Declared active low, the sum itself is placed: eight terms.
      {"p16l8", "PIN [1..8] = [a,b,c,d,e,f,g,h]; PIN 19 = !y; y = a#b#c#d#e#f#g#h;",
       "excessive number of product terms:  y"},
      {"p16l8", "PIN [1..3] = [a,b,c]; PIN 19 = y; y = a; y.oe = b # c;",
       "excessive number of product terms:  y.oe"},
      // Pins 12 and 19 of the L8 do not feed back into the array.
      {"p16l8", "PIN [1..2] = [a,b]; PIN 19 = y; PIN 18 = z; y = a; z = y & b;", "invalid input:  y"},
      {"p16l8", "PIN [1..2] = [a,b]; PIN 12 = y; PIN 18 = z; z = y & b;", "invalid input:  y"},
      {"p16l8", "PIN [1..2] = [a,b]; PIN 19 = y; y.d = a;", "invalid usage:  y.d"},
      // Registered pins have neither a combinational path nor an enable term; the
      // combinational pins have no register.
      {"p16r4", "PIN [2..3] = [a,b]; PIN 19 = y; y.d = a;", "invalid usage:  y.d"},
      {"p16r8", "PIN [2..3] = [a,b]; PIN 17 = q; q = a;", "invalid output:  q"},
      {"p16r6", "PIN [2..3] = [a,b]; PIN 17 = q; q.d = a; q.oe = b;", "invalid usage:  q.oe"},
      // A registered pin feeds back its register, never the pin: it is no input.
      {"p16r4", "PIN [2..3] = [a,b]; PIN 17 = q; PIN 19 = y; y = q & a;", "pin can not be used as input:  q"},
      // The clock and the register enable pin are not array inputs.
      {"p16r8", "PIN 1 = clk; PIN 2 = a; PIN 17 = q; q.d = a & clk;", "invalid input:  clk"},
      {"p16r8", "PIN 11 = oe; PIN 2 = a; PIN 17 = q; q.d = a & oe;", "invalid input:  oe"},
  };
  const std::string shared = DROM_SHARED_DIR;
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(std::string(r.device) + ": " + r.body);
    std::ofstream("refused.pld") << "NAME refused; PARTNO X; REVISION 1; DATE d; DESIGNER t; COMPANY c;\n"
                                    "ASSEMBLY a; LOCATION l;\n"
                                 << r.body << "\n";
    const test_support::ProgramRun run = test_support::run_captured(
        shared + "/drom", {"-ju", shared + "/drom.dl", r.device, "refused.pld"}, dir_ / "tools");
    EXPECT_NE(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(r.message), std::string::npos) << run.out << run.err;
  }
}

// The registers of the R4, R6 and R8 take their clock from pin 1 and their enable from
// pin 11: the PALASM source names both for every register (engine A finds the enable the
// same way; the simulator's differential test shows it).
TEST_F(Pal16DeviceTest, RegistersNameTheirClockAndEnablePins) {
  const std::string shared = DROM_SHARED_DIR;
  for (const char* device : {"p16r4", "p16r6", "p16r8"}) {
    SCOPED_TRACE(device);
    std::ofstream("regs.pld") << "NAME regs; PARTNO X; REVISION 1; DATE d; DESIGNER t; COMPANY c;\n"
                                 "ASSEMBLY a; LOCATION l;\n"
                                 "PIN 1 = clk; PIN [2..3] = [a,b]; PIN 11 = oe; PIN 17 = q; PIN 16 = !n;\n"
                                 "q.d = a & !q; n.d = q # b;\n";
    const test_support::ProgramRun run = test_support::run_captured(
        shared + "/drom", {"-cu", shared + "/drom.dl", device, "regs.pld"}, dir_ / "tools");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string pds = test_support::read_text(dir_ / "regs.pds");
    for (const char* line : {"q.CLKF = clk\n", "q.TRST = oe\n", "n.CLKF = clk\n", "n.TRST = oe\n"})
      EXPECT_NE(pds.find(line), std::string::npos) << line << pds;
  }
}

}  // namespace pal16_device_test
}  // namespace drom::devices

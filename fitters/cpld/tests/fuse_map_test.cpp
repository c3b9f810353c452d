// The fuse map: the image's presets, the device configuration bits and signature, the
// configuration-area positions and literal columns of each build's layout, the UIM rows,
// product-term slots, sums over cascade chains and the failures with their report lines.
// Designs are read from small ".tt2" texts onto a hand-made QZV7180 site table.
#include "fitters/cpld/fuse/fuse_map.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/command/fit_command.hpp"
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/devices/fuse_layout.hpp"
#include "fitters/cpld/driver/pass_loop.hpp"
#include "fitters/cpld/fuse/fuse_steps.hpp"
#include "fitters/cpld/globals/global_resources.hpp"
#include "fitters/cpld/jedec/jedec_text.hpp"
#include "fitters/cpld/place/placement_stage.hpp"
#include "fitters/cpld/prepare/preparation.hpp"
#include "fitters/cpld/report/pin_files.hpp"
#include "fitters/cpld/tests/fuse_decode_check.hpp"
#include "fitters/cpld/tests/site_bench.hpp"
#include "fitters/cpld/uim/uim_route.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/param.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace fuse_map_test {

using fitkit::McSite;

using site_bench::kMcs;

// A run on the QZV7180 with a hand-made site table (no pins), an empty UIM line table and an
// optional design.
struct Bench : site_bench::SiteBench {
  explicit Bench(const std::string& tt2 = "") : SiteBench(tt2, false) {
    run.uim.oe_lines.clear();
    for (int k = 0; k < 6; ++k) run.uim.oe_lines.push_back(std::make_unique<UimEntry>(UimEntry{.line = k}));
  }
  // Routes the signal on a line of a block (1-based) from the source.
  void Route(int block, int line, const std::string& signal, const std::string& source) {
    while (static_cast<int>(run.uim.lines.size()) < block) run.uim.lines.emplace_back();
    auto entry = std::make_unique<UimEntry>();
    entry->block = block;
    entry->line = line;
    entry->signal = signal;
    entry->source = source;
    run.uim.lines[static_cast<std::size_t>(block - 1)].push_back(std::move(entry));
    for (auto& lines : run.uim.lines)
      if (lines.empty()) lines.push_back(std::make_unique<UimEntry>(UimEntry{.block = 99}));
  }
  const std::string& Row(int macrocell, int slot) {
    return run.fuse.fuses.pterm_rows[static_cast<std::size_t>((macrocell - 1) * 5 + slot)];
  }
};

// Column c of a row programmed, every other intact.
std::string OneZero(std::size_t size, int column) {
  std::string row(size, '1');
  if (column >= 0) row[static_cast<std::size_t>(column)] = '0';
  return row;
}

TEST(FuseMapImage, PresetsSignatureAndDeviceBitsOfADesignWithoutClocks) {
  Bench b;
  FuseMapCreate(b.run, Qzv7180FuseLayout());
  const FuseArray& image = b.run.fuse.fuses;
  EXPECT_EQ(image.mc_configs.size(), 128u);
  EXPECT_EQ(image.mc_configs[0], "000111000000000101100110");
  EXPECT_EQ(image.pterm_rows.size(), 640u);
  EXPECT_EQ(image.pterm_rows[0], std::string(80, '1'));
  EXPECT_EQ(image.foldback_rows[639], std::string(16, '1'));
  EXPECT_EQ(image.uim_rows.size(), 320u);
  EXPECT_EQ(image.uim_rows[0], std::string(27, '1'));
  EXPECT_EQ(image.config_area.size(), 3840u);
  EXPECT_EQ(image.global_config.substr(0, 16), std::string(16, '1'));
  ASSERT_TRUE(FuseSetGlobalConfig(b.run));
  EXPECT_EQ(b.run.fuse.fuses.global_config.substr(28, 9), "000010110");
  EXPECT_EQ(b.run.fuse.fuses.global_config.substr(16, 32), "11111111100000001011011111111100");

  struct Case {
    const char* ues;
    const char* bits;
  };
  for (const Case& c :
       {Case{"AB", "0100000101000010"}, Case{"A", "0100000100000000"}, Case{"", "1111111111111111"}}) {
    SCOPED_TRACE(c.ues);
    b.run.settings.ues = c.ues;
    FuseMapCreate(b.run, Qzv7180FuseLayout());
    ASSERT_TRUE(FuseSetUes(b.run));
    EXPECT_EQ(b.run.fuse.fuses.global_config.substr(0, 16), c.bits);
  }
}

TEST(FuseMapImage, WholeDesignOptionsChangeEveryPresetConfiguration) {
  Bench b;
  fitkit::FitRunSettings& s = b.run.RunSettings();
  s.output_fast.on = s.mc_power.on = s.open_collector.on = true;
  FuseMapCreate(b.run, Qzv7180FuseLayout());
  EXPECT_EQ(b.run.fuse.fuses.mc_configs[77], "000111001000000101101100");
  s.mc_power.signals.add("X");  // with a name list only the listed pins change
  FuseMapCreate(b.run, Qzv7180FuseLayout());
  EXPECT_EQ(b.run.fuse.fuses.mc_configs[77], "000111000000000101101100");
}

// Positions of configuration bits in the area (fuse = area start + position), from the
// rules of each build: block A's first run holds S16/S12 then S14/S11; mirrored runs take
// the first pair from macrocell 16 down.
TEST(FuseMapImage, ConfigurationAreaPositionsOfEachBuild) {
  struct Case {
    const FuseLayout* layout;
    int block, mc, bit, position;
  };
  const FuseLayout* l80 = &Qzv7180FuseLayout();
  const FuseLayout* l40 = &Qzv7140FuseLayout();
  const FuseLayout* l20 = &Qzv7120FuseLayout();
  const Case cases[] = {
      {l80, 1, 1, 16, 16},
      {l80, 1, 1, 12, 17},
      {l80, 1, 2, 12, 18},
      {l80, 1, 2, 16, 19},
      {l80, 1, 16, 14, 48},
      {l80, 1, 16, 11, 49},
      {l80, 1, 1, 11, 78},
      {l80, 1, 1, 14, 79},
      {l80, 2, 1, 16, 96},
      {l80, 3, 1, 9, 16 + 80 * 6},
      {l80, 8, 1, 16, 1920 + 16},
      {l80, 5, 16, 17, 1920 + 23 * 80 + 48},
      {l80, 5, 16, 2, 1920 + 23 * 80 + 49},
      {l40, 1, 16, 16, 16},
      {l40, 1, 16, 12, 17},
      {l40, 1, 1, 12, 46},
      {l40, 1, 1, 16, 47},
      {l40, 1, 1, 14, 48},
      {l40, 1, 1, 11, 49},
      {l40, 1, 2, 11, 50},
      {l40, 4, 16, 16, 960 + 16},
      {l40, 3, 1, 17, 960 + 11 * 80 + 48},
      {l40, 3, 1, 2, 960 + 11 * 80 + 49},
      {l20, 2, 16, 16, 480 + 16},
      {l20, 1, 2, 14, 51},
      {l80, 9, 1, 16, -1},
      {l40, 5, 1, 16, -1},
      {l20, 1, 17, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout->chip) + " block " + std::to_string(c.block) + " mc " +
                 std::to_string(c.mc) + " S" + std::to_string(c.bit));
    EXPECT_EQ(FuseConfigAreaPosition(*c.layout, c.block, c.mc, c.bit), c.position);
  }
}

TEST(FuseMapImage, LiteralColumnsOfEachBuild) {
  struct Case {
    const FuseLayout* layout;
    int line;
    bool complemented;
    int column;
  };
  const Case cases[] = {
      {&Qzv7180FuseLayout(), 0, false, 0},   {&Qzv7180FuseLayout(), 1, false, 2},
      {&Qzv7180FuseLayout(), 1, true, 3},    {&Qzv7140FuseLayout(), 1, false, 2},
      {&Qzv7120FuseLayout(), 1, false, 3},   {&Qzv7120FuseLayout(), 1, true, 2},
      {&Qzv7120FuseLayout(), 2, false, 4},   {&Qzv7120FuseLayout(), 39, true, 78},
      {&Qzv7180FuseLayout(), 40, false, -1}, {&Qzv7180FuseLayout(), -1, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout->chip) + " line " + std::to_string(c.line));
    EXPECT_EQ(FuseLiteralColumn(*c.layout, c.line, c.complemented), c.column);
  }
}

TEST(FuseMapRows, UimAndGlobalOeSelectionsOneHotWhereRowsAreRebuilt) {
  for (const bool one_hot : {false, true}) {
    SCOPED_TRACE(one_hot);
    Bench b;
    FuseLayout layout = Qzv7180FuseLayout();
    layout.uim_rows_one_hot = one_hot;
    FuseMapCreate(b.run, layout);
    b.run.fuse.fuses.uim_rows[40 + 2][5] = '0';  // a stale selection on line 2 of block B
    b.Route(2, 2, "x", "D54fb");                 // candidate 3 of line 2
    b.run.uim.oe_lines[2]->signal = "e";
    b.run.uim.oe_lines[2]->source = "C35fb";  // candidate 6 of OE line 3
    ASSERT_TRUE(FuseSetUimInputs(b.run, layout)) << b.report.str();
    ASSERT_TRUE(FuseSetOeUims(b.run, layout)) << b.report.str();
    std::string expected = OneZero(27, 3);
    if (!one_hot) expected[5] = '0';
    EXPECT_EQ(b.run.fuse.fuses.uim_rows[42], expected);
    EXPECT_EQ(b.run.fuse.fuses.oe_rows[2], OneZero(27, 6));
    EXPECT_EQ(b.run.fuse.fuses.oe_rows[0], OneZero(27, -1));
  }
}

// Each failure ends the step with false and its line in the report.
TEST(FuseMapRows, FailuresWriteTheirLines) {
  Bench b;
  const FuseLayout& layout = Qzv7180FuseLayout();
  FuseMapCreate(b.run, layout);
  b.Route(1, 0, "x", "C36p");  // no candidate of line 0
  EXPECT_FALSE(FuseSetUimInputs(b.run, layout));
  EXPECT_EQ(b.report.str(), "ERROR : UIM not FOUND\n");

  Bench o;
  FuseMapCreate(o.run, layout);
  o.run.uim.oe_lines[0]->signal = "e";
  o.run.uim.oe_lines[0]->source = "OE2";
  EXPECT_FALSE(FuseSetOeUims(o.run, layout));
  EXPECT_EQ(o.report.str(), "ERROR : OE UIM not FOUND\n");

  Bench p;
  McSite& site = p.mc(1);
  EXPECT_EQ(FusePTermSlot(p.run, site, kUseClock), 3);
  EXPECT_EQ(FusePTermSlot(p.run, site, kUseBuried), 1);
  EXPECT_EQ(FusePTermSlot(p.run, site, kUseSum), 0);
  EXPECT_EQ(FusePTermSlot(p.run, site, kUseXorInput), -1);
  EXPECT_EQ(p.report.str(), "ERROR : Pterm can not be set\n");
  EXPECT_EQ(site.pt_use, (std::array<int, 5>{1, 24, 0, 3, 0}));

  Bench w;
  std::string row(4, '1');
  EXPECT_FALSE(FuseProgram(w.run, row, 4, "product-term"));
  EXPECT_FALSE(FuseProgram(w.run, row, -1, "product-term"));
  EXPECT_EQ(row, "1111");
  EXPECT_EQ(w.report.str(),
            "ERROR : internal error: fuse 4 of the product-term row is outside the image\n"
            "ERROR : internal error: fuse -1 of the product-term row is outside the image\n");
}

const char* const kSum7 =
    "#$ TOOL DROM\n#$ PINS 8 a b c d e f g y\n.i 7\n.o 1\n.ilb a b c d e f g\n.ob y\n.p 7\n"
    "1------ 1\n-1----- 1\n--1---- 1\n---1--- 1\n----1-- 1\n-----1- 1\n------1 1\n.e\n";

// A sum of seven terms on macrocell 3 with its chain on macrocells 1 and 2: the chain sites
// take five terms each (four with a foldback) in order before the head takes any.
TEST(FuseMapTerms, SumFillsTheCascadeChainFirst) {
  for (const bool foldback : {false, true}) {
    SCOPED_TRACE(foldback);
    Bench b(kSum7);
    FuseMapCreate(b.run, Qzv7180FuseLayout());
    const char* const inputs[] = {"a", "b", "c", "d", "e", "f", "g"};
    for (int k = 0; k < 7; ++k) b.Route(1, k, inputs[k], "");
    // The sources do not matter to the product-term rows: only the lines do.
    McSite& head = b.mc(3);
    head.pin_signal = "y";
    head.equation = b.id("y");
    head.reg_mark = "com";
    b.mc(1).pterm_owner = "y";
    b.mc(2).pterm_owner = "y";
    if (foldback) {
      b.mc(1).foldback = "z";
      b.mc(1).pt_use[0] = kUseFoldback;
    }
    FuseMapContext ctx{b.run, *b.fct, Qzv7180FuseLayout(), {}};
    const fitkit::SingleFct* eq = fitkit::SingleFctOfVar(*b.fct, b.id("y"));
    ASSERT_NE(eq, nullptr);
    ASSERT_TRUE(FuseSumTerms(ctx, eq->On.get(), kUseSum, head)) << b.report.str();
    const std::array<int, 5> full{1, 1, 1, 1, 1};
    EXPECT_EQ(b.mc(1).pt_use, foldback ? (std::array<int, 5>{2, 1, 1, 1, 1}) : full);
    EXPECT_EQ(b.mc(2).pt_use,
              foldback ? (std::array<int, 5>{1, 1, 1, 0, 0}) : (std::array<int, 5>{1, 1, 0, 0, 0}));
    EXPECT_EQ(head.pt_use, (std::array<int, 5>{}));
    // Term k of the sum reads line k true (character 2k).
    EXPECT_EQ(b.Row(1, foldback ? 1 : 0), OneZero(80, 0));
    EXPECT_EQ(b.Row(2, 0), OneZero(80, foldback ? 8 : 10));
    EXPECT_EQ(b.Row(2, foldback ? 2 : 1), OneZero(80, 12));
    EXPECT_EQ(b.Row(3, 0), OneZero(80, -1));
  }
}

// A register buried in a macrocell whose pin shows another equation: the register's data
// input takes PT2 (use 24), the pin's equation the remaining slots; the configuration marks
// the buried register (S3, S4 = 1, 0; S18 = 0).
TEST(FuseMapTerms, RegisterWithBuriedNodeBesideAPinEquation) {
  Bench b(
      "#$ TOOL DROM\n#$ PINS 4 a b clk y\n#$ NODES 1 q\n.i 4\n.o 3\n.ilb a b clk q.Q\n.ob q.D q.C y\n.p 3\n"
      "11-- 100\n--1- 010\n1--0 001\n.e\n");
  FuseMapCreate(b.run, Qzv7180FuseLayout());
  b.Route(1, 0, "a", "");
  b.Route(1, 1, "b", "");
  b.Route(1, 2, "clk", "");
  b.Route(1, 3, "q", "");
  McSite& site = b.mc(1);
  site.pin_signal = "y";
  site.equation = b.id("y");
  site.node_name = "q";
  site.reg_mark = "reg";
  FuseMapContext ctx{b.run, *b.fct, Qzv7180FuseLayout(), {}};
  ASSERT_TRUE(FuseSiteAssign(ctx, site)) << b.report.str();
  EXPECT_EQ(site.pt_use, (std::array<int, 5>{kUseSum, kUseBuried, 0, kUseClock, 0}));
  std::string both = OneZero(80, 0);
  both[2] = '0';
  EXPECT_EQ(b.Row(1, 1), both);  // q.D = a & b
  std::string own = OneZero(80, 0);
  own[7] = '0';
  EXPECT_EQ(b.Row(1, 0), own);  // y = a & !q
  EXPECT_EQ(b.Row(1, 3), OneZero(80, 4));
  const std::string config = FuseMcConfig(ctx, site);
  EXPECT_EQ(config.substr(3, 2), "10");
  EXPECT_EQ(config[18], '0');
}

// Two sums u = c # d and v = e # f, and y in XOR or XNOR form over them and the inputs
// (columns c d u v e f, each input on the UIM line of its column).
// u and v are nodes (c # d and e # f unless given), y the XOR of its two rows.
std::string XorDesign(const std::string& first, const std::string& second,
                      const std::string& u = "1----- 100\n-1---- 100\n",
                      const std::string& v = "----1- 010\n-----1 010\n") {
  const std::string head =
      "#$ TOOL DROM\n#$ PINS 5 c d e f y\n#$ NODES 2 u v\n.i 6\n.o 3\n.ilb c d u v e f\n.ob u v y\n.p 6\n";
  return head + u + v + first + " 001\n" + second + " 001\n.e\n";
}

// A row of 80 characters with '0' at the columns.
std::string Zeros(std::initializer_list<int> columns) {
  std::string row(80, '1');
  for (const int c : columns) row[static_cast<std::size_t>(c)] = '0';
  return row;
}

struct XorCase {
  const char* name;
  const char* first;
  const char* second;
  int phase;                  // y's phase word: -1 when the pin shows y's complement
  const char* u;              // u's rows ("" for c # d)
  std::string pt1, pt2, pt3;  // the rows of PT1 (a sum term), PT2 (the XOR input), PT3; "" when
                              // the form fails
  const char* message;        // the report's line
};

// The XOR form gives PT2 the operand that is no sum (use 19) and the other operand's terms
// the sum slots; the XNOR form complements the leaf operand, swapping the two when the
// second is the sum. The macrocell's XOR has no inversion of its own: a y taken
// complemented is made like the XNOR, and a form whose plain ways do not fit complements
// operands by De Morgan (!(e # f) is one product, !(c # d) one term). Sums of products on
// both sides fit in no way. Lines c, d, e, f are UIM lines 0, 1, 4, 5 (columns 2k true,
// 2k + 1 complemented).
TEST(FuseMapTerms, XorAndXnorFormsWithOperandSwap) {
  const char* const both_sums = "11---- 100\n----1- 100\n";  // u = c d # e, v = e f # c below
  const XorCase cases[] = {
      {"xor, second operand a leaf", "--1-0-", "--0-1-", 1, "", Zeros({0}), Zeros({8}), Zeros({2}), ""},
      {"xor, second operand a sum", "1-0---", "0-1---", 1, "", Zeros({0}), Zeros({0}), Zeros({2}), ""},
      {"xor of two sums", "--10--", "--01--", 1, "", Zeros({1, 3}), Zeros({9, 11}), "", ""},
      {"xnor, second operand a leaf", "--1-1-", "--0-0-", 1, "", Zeros({0}), Zeros({9}), Zeros({2}), ""},
      {"xnor, operands swapped", "1-1---", "0-0---", 1, "", Zeros({0}), Zeros({1}), Zeros({2}), ""},
      {"xnor of two sums", "--11--", "--00--", 1, "", Zeros({0}), Zeros({9, 11}), Zeros({2}), ""},
      {"xor taken complemented, second operand a leaf", "--1-0-", "--0-1-", -1, "", Zeros({0}), Zeros({9}),
       Zeros({2}), ""},
      {"xor taken complemented, two sums", "--10--", "--01--", -1, "", Zeros({0}), Zeros({9, 11}), Zeros({2}),
       ""},
      {"xor of two sums of products", "--10--", "--01--", 1, both_sums, "", "", "", "Incorrect xor form\n"},
      {"xnor of two sums of products", "--11--", "--00--", 1, both_sums, "", "", "", "Incorrect xnor form\n"},
  };
  for (const XorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b(*c.u == '\0' ? XorDesign(c.first, c.second)
                         : XorDesign(c.first, c.second, c.u, "----11 010\n1----- 010\n"));
    FuseMapCreate(b.run, Qzv7180FuseLayout());
    const char* const inputs[] = {"c", "d", "", "", "e", "f"};
    for (int k = 0; k < 6; ++k)
      if (*inputs[k] != '\0') b.Route(1, k, inputs[k], "");
    b.run.prep.xor_ids.add(b.id("y"));
    b.run.prep.xor_operands.add(b.id("u"));
    b.run.prep.xor_operands.add(b.id("v"));
    FctVarById(*b.fct, b.id("y"))->polarity = c.phase;
    McSite& site = b.mc(1);
    site.pin_signal = "y";
    site.equation = b.id("y");
    site.reg_mark = "com";
    FuseMapContext ctx{b.run, *b.fct, Qzv7180FuseLayout(), {}};
    EXPECT_EQ(FuseSiteAssign(ctx, site), !c.pt2.empty());
    EXPECT_EQ(b.report.str(), c.message);
    if (c.pt2.empty()) continue;
    EXPECT_EQ(site.pt_use, (std::array<int, 5>{kUseSum, kUseXorInput, c.pt3.empty() ? 0 : kUseSum, 0, 0}));
    EXPECT_EQ(b.Row(1, 0), c.pt1);
    EXPECT_EQ(b.Row(1, 1), c.pt2);
    EXPECT_EQ(b.Row(1, 2), c.pt3.empty() ? Zeros({}) : c.pt3);
    const std::string config = FuseMcConfig(ctx, site);
    EXPECT_EQ(config[13], '1');
    EXPECT_EQ(config.substr(10, 2), "01");
  }
}

// A foldback must be one product term; a literal without a UIM line or foldback in the
// block fails as not routed with error 502 (the driver then ends with 506).
TEST(FuseMapTerms, BadFoldbackFormAndAVariableNotRouted) {
  Bench f(XorDesign("--1-0-", "--0-1-"));
  FuseMapCreate(f.run, Qzv7180FuseLayout());
  f.mc(1).foldback = "u";
  FuseMapContext fold{f.run, *f.fct, Qzv7180FuseLayout(), {}};
  EXPECT_FALSE(FuseSiteAssign(fold, f.mc(1)));
  EXPECT_EQ(f.report.str(), "Bad foldback form\n");

  Bench r(XorDesign("--1-0-", "--0-1-"));
  FuseMapCreate(r.run, Qzv7180FuseLayout());
  r.Route(1, 0, "c", "");
  McSite& site = r.mc(17);  // block 2
  site.pin_signal = "u";
  site.equation = r.id("u");
  site.reg_mark = "com";
  r.Route(2, 0, "c", "");
  FuseMapContext ctx{r.run, *r.fct, Qzv7180FuseLayout(), {}};
  EXPECT_FALSE(FuseSiteAssign(ctx, site));
  EXPECT_EQ(r.report.str(), "ERROR : Variable d not routed on the block 2\n");
  EXPECT_EQ(r.run.error_number(), fit_error::kUimVariable);
}

// Registers A and B on the data inputs a and b; each case gives them their controls. The
// package is the PQFP100: clock pins 89, 92, 87, clear pin 91, first OE pin 90.
const char* const kTwoRegisters =
    "#$ TOOL DROM\n#$ PINS 7 a b clk e r A B\n.i 5\n.o 4\n.ilb a b clk e r\n.ob A.D A.C B.D B.C\n.p 3\n"
    "1---- 1000\n-1--- 0010\n--1-- 0101\n.e\n";

struct LineCase {
  const char* what;
  std::vector<GlobalLineUse> planned;  // what the pin assignment gave lines to
  std::function<void(fitkit::Gate& a, fitkit::Gate& b)> controls;
  bool ok;
  std::array<int, 3> a_codes, b_codes;  // clock, reset and OE codes of A and of B
  std::array<int, 5> b_pt_use;
  const char* global;  // characters 28 to 43 of the global configuration text
  const char* report;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.what; }

// Each global line reads its pin one way. Every register's polarity the pin assignment gave a
// line to finds it; a clock read the other way takes another clock line while one is free,
// then a product term; the clear and an OE line leave the other polarity a product term; a
// register that cannot take the term is refused with a line that says why.
TEST(FuseMapControls, EachGlobalLineServesOnePolarity) {
  using fitkit::Gate;
  const auto clocks = [](bool b_falling) {
    return [b_falling](Gate& a, Gate& b) {
      a.clock = b.clock = "clk";
      a.clockKind = fitkit::kClockRECK;
      b.clockKind = b_falling ? fitkit::kClockFECK : fitkit::kClockRECK;
    };
  };
  const LineCase cases[] = {
      {"the falling edge on a second line that selects the same pin",
       {{"clk", kGlobalClock, false}, {"clk", kGlobalClock, true}},
       clocks(true),
       true,
       {8, 0, 17},
       {9, 0, 17},
       {1, 0, 0, 0, 0},
       "0001111101111111",
       ""},
      {"the falling edge of a clock whose lines ran out: a product-term clock",
       {{"clk", kGlobalClock, false}, {"c2", kGlobalClock, false}, {"c3", kGlobalClock, false}},
       clocks(true),
       true,
       {8, 0, 17},
       {0, 0, 17},
       {1, 0, 0, kUseClock, 0},
       "0000101101111111",
       ""},
      {"the same beside a clock enable: refused",
       {{"clk", kGlobalClock, false}, {"c2", kGlobalClock, false}, {"c3", kGlobalClock, false}},
       [&](Gate& a, Gate& b) {
         clocks(true)(a, b);
         b.enable = "e";
       },
       false,
       {8, 0, 17},
       {0, 0, 17},
       {0, 0, 0, kUseClock, 0},
       "",
       "ERROR : Pterm can not be set\n"
       "ERROR : clk is read both true and inverted: its global line serves the other polarity and "
       "register B cannot take a product term for it\n"},
      {"a clear read both ways: a reset term for the polarity the clear does not serve",
       {{"clk", kGlobalClock, false}, {"r", kGlobalClear, false}},
       [&](Gate& a, Gate& b) {
         clocks(false)(a, b);
         a.reset = b.reset = "r";
         a.resetPhase = 1;
         b.resetPhase = -1;
       },
       true,
       {8, 4, 17},
       {8, 0, 17},
       {1, 0, kUseReset, 0, 0},
       "0000101101111111",
       ""},
      {"an OE pin read both ways: an output-enable term for the other polarity",
       {{"clk", kGlobalClock, false}, {"e", kGlobalOe, false}},
       [&](Gate& a, Gate& b) {
         clocks(false)(a, b);
         a.oe = b.oe = "e";
         a.oePhase = 1;
         b.oePhase = -1;
       },
       true,
       {8, 0, 11},
       {8, 0, 17},
       {1, 0, 0, 0, kUseOe},
       "0000101101111111",
       ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bench b(kTwoRegisters);
    b.run.RunSettings().device_name = "PQFP100";
    std::vector<McSite>& sites = b.run.host.McSites();
    const auto place = [&](McSite& site, int pin, const char* signal) {
      site.pin = pin;
      site.pin_signal = signal;
    };
    place(sites[kMcs], 89, "clk");
    place(sites[kMcs + 1], 92, "c2");
    place(sites[kMcs + 2], 91, "r");
    place(sites[kMcs + 3], 90, "e");
    place(b.mc(100), 87, "c3");
    b.run.uim.oe_lines[0]->signal = "e";
    b.run.uim.oe_lines[0]->source = "OE1";
    b.run.place.global_lines = c.planned;
    const char* const routed[] = {"a", "b", "clk", "e", "r"};
    for (int k = 0; k < 5; ++k) b.Route(1, k, routed[k], "");
    ASSERT_EQ(b.fct->Wiring->Gates.count(), 2);
    fitkit::Gate* gate[2] = {nullptr, nullptr};
    for (const auto& entry : b.fct->Wiring->Gates) gate[entry->gate()->nameB == "A" ? 0 : 1] = entry->gate();
    ASSERT_TRUE(gate[0] != nullptr && gate[1] != nullptr);
    c.controls(*gate[0], *gate[1]);
    FuseMapCreate(b.run, Qzv7180FuseLayout());
    FuseMapContext ctx{b.run, *b.fct, Qzv7180FuseLayout(), GlobalSitesBuild(b.run)};
    FuseGlobalLinesPlan(ctx);
    McSite* site[2] = {&b.mc(1), &b.mc(2)};
    for (int k = 0; k < 2; ++k) {
      site[k]->pin_signal = k == 0 ? "A" : "B";
      site[k]->equation = b.id(k == 0 ? "A" : "B");
      site[k]->reg_mark = "reg";
    }
    ASSERT_TRUE(FuseSiteAssign(ctx, *site[0])) << b.report.str();
    EXPECT_EQ(FuseSiteAssign(ctx, *site[1]), c.ok);
    EXPECT_EQ(b.report.str(), c.report);
    EXPECT_EQ((std::array<int, 3>{site[0]->clock_code, site[0]->reset_code, site[0]->oe_select}), c.a_codes);
    EXPECT_EQ(site[1]->pt_use, c.b_pt_use);
    if (!c.ok) continue;
    EXPECT_EQ((std::array<int, 3>{site[1]->clock_code, site[1]->reset_code, site[1]->oe_select}), c.b_codes);
    ASSERT_TRUE(FuseSetGlobalConfig(b.run));
    EXPECT_EQ(b.run.fuse.fuses.global_config.substr(28, 16), c.global);
  }
}

}  // namespace fuse_map_test
}  // namespace drom::cpld

namespace drom::cpld {
namespace fuse_map_test {

// Fits a ".tt2" text as the fit command does (set-up, preparation, the driver's passes) and
// maps it. The report holds the map's lines.
struct MappedFit {
  std::ostringstream console, report;
  CpldRun run;
  fitkit::FctPtr* fct = nullptr;
  bool fitted = false, mapped = false;

  MappedFit(const std::string& tt2, const std::filesystem::path& dir,
            const DeviceModel& model = Qzv7180Device())
      : run(model, console) {
    run.program_dir = std::string(DROM_SHARED_DIR) + "/";
    run.host.Report().stream = &report;
    const std::filesystem::path input = dir / "design.tt2";
    std::ofstream(input) << tt2;
    const std::string base = (dir / "design").string();
    std::optional<fitkit::ParamList> params;
    if (fitkit::ParamListFromString(run.kit, "-i " + input.string() + " -o " + base, params) != 1) return;
    run.placement = &CpldPlacement();
    fitkit::KitRunCommand(run.kit, [&] {
      fct = FitCommandSetUp(run, *params);
      if (fct == nullptr || !*fct || !FitPrepare(run, *fct, base)) return 0;
      run.driver.block_input_limit = kBlockInputStart;
      const fitkit::FctPtr saved = fitkit::FctCopy(run.kit, fct->get());
      fitted = FitPasses(run, *fct, *saved, run.RunSettings().preassign_mode) == pass_state::kFits;
      if (!fitted) return 1;
      CpldPlacement().RaiseUimBlockIndices(run);
      mapped = FuseMap(run, **fct);
      return 1;
    });
  }
};

class FuseMapRun : public test_support::ScratchDirTest {};

// A registered counter bit whose reset is a foldback local that placement collapsed into
// its product (its inputs routed, no macrocell feeding it back): the map succeeds, the
// register's macrocell is configured with its controls, and every macrocell nothing uses
// keeps the default configuration.
TEST_F(FuseMapRun, PlacedDesignMapsWithControlsAndDefaultsElsewhere) {
  const std::string tt2 = test_support::read_text(std::filesystem::path(DROM_SOURCE_DIR) /
                                                  "fitters/cpld/tests/fixtures/command/counter.tt2");
  MappedFit f(tt2, dir_);
  ASSERT_TRUE(f.fitted) << f.console.str();
  ASSERT_TRUE(f.mapped) << f.report.str();
  int used = 0, registers = 0;
  const std::vector<McSite>& sites = f.run.host.McSites();
  for (int k = 0; k < 128; ++k) {
    const McSite& site = sites[static_cast<std::size_t>(k)];
    const std::string& config = f.run.fuse.fuses.mc_configs[static_cast<std::size_t>(k)];
    SCOPED_TRACE("macrocell " + std::to_string(k + 1));
    if (FuseSiteUnused(site)) {
      EXPECT_EQ(config, "000111000000000101100110");
      continue;
    }
    ++used;
    if (site.reg_mark != "reg") continue;
    ++registers;
    EXPECT_NE(site.reg_gate, nullptr);
    EXPECT_TRUE(site.pt_use[3] == kUseClock || (site.clock_code >= 8 && site.clock_code <= 10));
    EXPECT_EQ(config[21], '0');  // product terms in use
  }
  EXPECT_GT(used, 0);
  EXPECT_EQ(registers, 1);
  // No global clock line moved or inverted unless the clock sits on one: 28-36 as preset
  // when no line is inverted.
  const std::string& g = f.run.fuse.fuses.global_config;
  EXPECT_EQ(g.size(), 52u);
  EXPECT_EQ(g.substr(0, 16), std::string(16, '1'));
}

// Designs fitted by the real passes: the site of a pin signal gets the expected slots and
// codes, chosen configuration bits (bit, value) and characters of the global configuration
// text; the JEDEC and pin files decoded compute the design (berkeley-abc cec).
struct PlacedCase {
  const char* name;
  const char* tt2;
  const char* signal;
  std::array<int, 5> pt_use;
  int clock_code, oe_code;
  std::vector<std::pair<int, char>> bits;
  int global_at;  // -1: none checked
  const char* global;
};

void PrintTo(const PlacedCase& c, std::ostream* out) { *out << c.name << " " << c.signal; }

// Q's enable e and R's active-low enable !f are inputs on the global OE pins 90 and 92.
const char* const kGlobalOe =
    "#$ TOOL DROM\n#$ PINS 6 a clk:89 e:90 f:92 Q R\n.i 5\n.o 6\n.ilb a clk e f b\n"
    ".ob Q.D Q.C Q.OE R.D R.C R.OE\n.p 4\n1---- 100100\n-1--- 010010\n--1-- 001000\n---0- 000001\n.e\n";
// A falling-edge clock named by twoclock moves clock pin 1 to global clock line 2.
const char* const kTwoclock =
    "#$ TOOL DROM\n#$ PINS 4 x clk:89 A B\n#$ PROPERTY QUARN twoclock clk ;\n.i 2\n.o 4\n.ilb x clk\n"
    ".ob A.D A.C B.D B.C\n.p 3\n1- 1010\n-0 0100\n-1 0001\n.e\n";
const char* const kToggle =
    "#$ TOOL DROM\n#$ PINS 5 a b clk:89 T U\n.i 5\n.o 4\n.ilb a b clk T.Q U.Q\n.ob T.T T.C U.T U.C\n"
    ".p 5\n1---- 1000\n-1--- 1000\n--1-- 0101\n11--- 0010\n---1- 0010\n.e\n";
// A clock enable on A, a set on B.
const char* const kEnableAndSet =
    "#$ TOOL DROM\n#$ PINS 6 x clk:89 e s A B\n.i 4\n.o 6\n.ilb x clk e s\n.ob A.D A.C A.CE B.D B.C B.AP\n"
    ".p 4\n1--- 100100\n-1-- 010010\n--1- 001000\n---1 000001\n.e\n";
const char* const kXnor =
    "#$ TOOL DROM\n#$ PINS 5 a b c y z\n#$ PROPERTY QUARN xor_synthesis on ;\n.i 3\n.o 2\n.ilb a b c\n"
    ".ob y z\n.p 4\n11- 10\n00- 10\n1-1 01\n0-0 01\n.e\n";

const PlacedCase kPlacedCases[] = {
    // e is named on OE1 (pin 90), f on OE2 (pin 92): Q takes the line of OE1, R that of OE2.
    {"GlobalOeLine",
     kGlobalOe,
     "Q",
     {1, 0, 0, 0, 0},
     8,
     11,
     {{0, '0'}, {1, '0'}, {2, '1'}, {17, '0'}},
     43,
     "1"},
    {"GlobalOeLineActiveLow",
     kGlobalOe,
     "R",
     {1, 0, 0, 0, 0},
     8,
     14,
     {{0, '1'}, {1, '0'}, {2, '0'}},
     40,
     "0"},
    {"TwoclockMoved",
     kTwoclock,
     "A",
     {1, 0, 0, 0, 0},
     9,
     17,
     {{5, '0'}, {19, '0'}, {12, '0'}},
     28,
     "000111110"},
    {"TwoclockKept", kTwoclock, "B", {1, 0, 0, 0, 0}, 8, 17, {{5, '0'}, {7, '1'}, {19, '1'}}, -1, ""},
    {"TRegisterInverted", kToggle, "T", {1, 0, 0, 0, 0}, 8, 17, {{10, '1'}, {11, '1'}}, -1, ""},
    {"TRegister", kToggle, "U", {1, 1, 0, 0, 0}, 8, 17, {{10, '1'}, {11, '0'}}, -1, ""},
    {"ClockEnable", kEnableAndSet, "A", {1, 0, 0, 7, 0}, 8, 17, {{5, '0'}, {12, '1'}}, -1, ""},
    {"SetTerm", kEnableAndSet, "B", {1, 0, 0, 0, 5}, 8, 17, {{14, '1'}, {17, '1'}}, -1, ""},
    {"Xnor", kXnor, "y", {1, 19, 0, 0, 0}, 0, 17, {{13, '1'}, {10, '0'}, {11, '1'}, {6, '0'}}, -1, ""},
};

class FuseMapPlaced : public test_support::ScratchDirTest,
                      public ::testing::WithParamInterface<PlacedCase> {};

TEST_P(FuseMapPlaced, SiteCodesConfigurationAndDecodedDevice) {
  const PlacedCase& c = GetParam();
  MappedFit f(c.tt2, dir_);
  ASSERT_TRUE(f.fitted) << f.console.str();
  ASSERT_TRUE(f.mapped) << f.report.str();
  const McSite* site = nullptr;
  for (const McSite& s : f.run.host.McSites())
    if (s.macrocell > 0 && s.pin_signal == c.signal) site = &s;
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->pt_use, c.pt_use);
  EXPECT_EQ(site->clock_code, c.clock_code);
  EXPECT_EQ(site->oe_select, c.oe_code);
  const std::string& config = f.run.fuse.fuses.mc_configs[static_cast<std::size_t>(site->macrocell - 1)];
  for (const auto& [bit, value] : c.bits)
    EXPECT_EQ(config[static_cast<std::size_t>(bit)], value) << "S" << bit;
  if (c.global_at >= 0) {
    EXPECT_EQ(f.run.fuse.fuses.global_config.substr(static_cast<std::size_t>(c.global_at),
                                                    std::string_view(c.global).size()),
              c.global);
  }
  const std::string base = (dir_ / "design").string();
  const std::optional<std::string> jed = JedecText(f.run, base);
  ASSERT_TRUE(jed.has_value()) << f.report.str();
  std::filesystem::create_directory(dir_ / "abc");
  const fuse_decoder::DecodeResult r = fuse_decoder::DecodeAndCompare(
      Qzv7180Device(), "PQFP100", *jed, PinFileWriteChip(f.run, base), c.tt2, dir_ / "abc");
  if (r.verdict == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(r.verdict, 0) << r.diagnostic;
}

INSTANTIATE_TEST_SUITE_P(Cases, FuseMapPlaced, ::testing::ValuesIn(kPlacedCases),
                         [](const ::testing::TestParamInfo<PlacedCase>& info) {
                           return std::string(info.param.name);
                         });

// A registered output whose data is a foldback node read true (o0.D = XXL_120 of the
// benchmark PLA luc, every output through a D flip-flop as bench/cpld registers it, for the
// QZV7140 PLCC84): the foldback column carries the node's inverted product, so the map
// programs the product itself. The map used to fail with "not routed" (506); the decoded
// device now computes the design.
TEST_F(FuseMapRun, FoldbackReadTrueIsProgrammedAsItsProduct) {
  const std::string tt2 = test_support::read_text(
      std::filesystem::path(DROM_SOURCE_DIR) / "fitters/cpld/tests/fixtures/decode/luc_registered_7140.tt2");
  MappedFit f(tt2, dir_, Qzv7140Device());
  ASSERT_TRUE(f.fitted) << f.console.str();
  ASSERT_TRUE(f.mapped) << f.report.str();
  const std::string base = (dir_ / "design").string();
  const std::optional<std::string> jed = JedecText(f.run, base);
  ASSERT_TRUE(jed.has_value());
  const fuse_decoder::DecodeResult r = fuse_decoder::DecodeAndCompare(
      Qzv7140Device(), "PLCC84", *jed, PinFileWriteChip(f.run, base), tt2, dir_ / "abc");
  if (r.verdict == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(r.verdict, 0) << r.diagnostic;
}

}  // namespace fuse_map_test
}  // namespace drom::cpld

// The fuse map: the image's presets, the device configuration bits and signature, the
// configuration-area positions and literal columns of each build's layout, the UIM rows,
// product-term slots, sums over cascade chains and the failures with their report lines.
// Designs are read from small ".tt2" texts onto a hand-made QZV7180 site table.
#include "fitters/cpld/fuse/fuse_map.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
#include "fitters/cpld/jedec/jedec_text.hpp"
#include "fitters/cpld/place/placement_stage.hpp"
#include "fitters/cpld/prepare/preparation.hpp"
#include "fitters/cpld/report/pin_files.hpp"
#include "fitters/cpld/tests/fuse_decode_check.hpp"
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

constexpr int kMcs = 128;

// A run on the QZV7180 with a hand-made site table (8 blocks of 16 macrocells, then the
// four dedicated inputs), an empty UIM line table and an optional design.
struct Bench {
  std::ostringstream console, report;
  CpldRun run{Qzv7180Device(), console};
  fitkit::FctPtr fct;

  explicit Bench(const std::string& tt2 = "") {
    run.host.Report().stream = &report;
    std::vector<McSite>& sites = run.host.McSites();
    sites.assign(kMcs + 4, McSite{});
    for (int i = 0; i < kMcs + 4; ++i) {
      McSite& site = sites[static_cast<std::size_t>(i)];
      site.reg_mark = "--";
      if (i < kMcs) {
        site.block = i / 16 + 1;
        site.macrocell = i + 1;
      }
    }
    run.uim.oe_lines.clear();
    for (int k = 0; k < 6; ++k) run.uim.oe_lines.push_back(std::make_unique<UimEntry>(UimEntry{.line = k}));
    if (!tt2.empty()) {
      EXPECT_EQ(fitkit::Tt2Read(run.kit, tt2, fct), 1) << console.str();
    } else {
      fct = std::make_unique<fitkit::Fct>();
    }
  }
  McSite& mc(int macrocell) { return run.host.McSites()[static_cast<std::size_t>(macrocell - 1)]; }
  int id(const std::string& name) const { return fitkit::FctVarIdByName(*fct, name.c_str()); }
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

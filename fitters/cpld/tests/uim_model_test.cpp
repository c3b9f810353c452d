// The UIM model: the invariants of the block UIM and global OE candidate tables of the
// QZV7180 (and of the QZV7140 and QZV7120),
// the lookups of a source's position on its line, the pin source names of the output-enable
// pins, claiming global OE lines, and the part lists of the routing recovery.
#include "fitters/cpld/uim/uim_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_pins.hpp"

namespace drom::cpld {
namespace uim_model_test {

const DeviceModel& Model() { return Qzv7180Device(); }

std::string Upper(std::string_view name) {
  std::string text(name);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A name of the block table is valid when it is a dedicated input, the constant, or the pin
// or feedback form of macrocell 1..128 under the letter of its own block (16 a block).
bool ValidBlockName(std::string_view name) {
  static const std::set<std::string> kFixed = {"GCLK", "GCLR", "OE1", "OE2", "GND"};
  if (kFixed.count(std::string(name)) != 0) return true;
  static const std::regex kForm("([A-H])([0-9]+)(p|fb)");
  std::cmatch match;
  const std::string text(name);
  if (!std::regex_match(text.c_str(), match, kForm)) return false;
  const int macrocell = std::stoi(match[2].str());
  return macrocell >= 1 && macrocell <= 128 && match[1].str()[0] == 'A' + (macrocell - 1) / 16;
}

// The number of block lines that hold each name (upper case).
std::map<std::string, int> LinesHolding() {
  std::map<std::string, int> lines;
  for (const UimSourceLine& line : Model().uim_sources) {
    std::set<std::string> names;
    for (std::string_view name : line) names.insert(Upper(name));
    for (const std::string& name : names) ++lines[name];
  }
  return lines;
}

// A run on PQFP100 whose report goes to `report`, with the six global OE lines free.
struct UimRun {
  explicit UimRun(const DeviceModel& model = Model()) : run(model, console) {
    run.RunSettings().device_name = "PQFP100";
    run.host.Report().stream = &report;
    for (int k = 0; k < 6; ++k) run.uim.oe_lines.push_back(std::make_unique<UimEntry>(UimEntry{.line = k}));
  }
  std::ostringstream console, report;
  CpldRun run;

  std::string Line(int index) const {
    const UimEntry& line = *run.uim.oe_lines[static_cast<std::size_t>(index)];
    return std::to_string(line.line) + " " + line.signal + " " + line.source;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int k = 0; k < 6; ++k) lines.push_back(Line(k));
    return lines;
  }
};

fitkit::McSite Site(int block, int macrocell, int pin, const std::string& signal,
                    const std::string& node = "--") {
  fitkit::McSite site;
  site.block = block;
  site.macrocell = macrocell;
  site.pin = pin;
  site.pin_signal = signal;
  site.node_name = node;
  return site;
}

int Pqfp100Pin(int macrocell) { return DevMcPin(Model(), "PQFP100", macrocell - 1); }

// ---- The tables ----

TEST(UimTables, ShapeAndGroupLimit) {
  EXPECT_EQ(Model().uim_sources.size(), 40u);
  EXPECT_EQ(Model().oe_sources.size(), 6u);
  EXPECT_EQ(Model().params.uim_candidate_count, 27);
  EXPECT_EQ(Model().uim_group_limit, 20);
  std::ostringstream console;
  CpldRun run(Model(), console);
  EXPECT_EQ(UimGroupLimit(run), 20);
}

// Every name is a source of the build except candidate 20 of line 24, "E88fb": macrocell 88
// lies in block F, so the name denotes nothing and no source ever matches it.
TEST(UimTables, EveryBlockNameIsValidButE88fb) {
  std::ostringstream console;
  CpldRun run(Model(), console);
  std::vector<std::string> invalid;
  for (std::size_t l = 0; l < Model().uim_sources.size(); ++l) {
    for (std::size_t k = 0; k < 27; ++k) {
      const std::string_view name = Model().uim_sources[l][k];
      EXPECT_EQ(UimNameIsSource(run, name), ValidBlockName(name)) << name;
      if (!ValidBlockName(name))
        invalid.push_back(std::to_string(l) + ":" + std::to_string(k) + " " + std::string(name));
    }
  }
  EXPECT_EQ(invalid, std::vector<std::string>{"24:20 E88fb"});
}

// Every macrocell's feedback, and the pin of every macrocell that has a pin in some package,
// is on 4 or 5 lines; a pin no package bonds is on none; each dedicated input is on 5.
TEST(UimTables, EachSourceIsOnFourOrFiveLines) {
  const std::map<std::string, int> lines = LinesHolding();
  auto count = [&](const std::string& name) {
    const auto it = lines.find(name);
    return it == lines.end() ? 0 : it->second;
  };
  int pinned = 0;
  for (int macrocell = 1; macrocell <= 128; ++macrocell) {
    const std::string form =
        std::string(1, static_cast<char>('A' + (macrocell - 1) / 16)) + std::to_string(macrocell);
    SCOPED_TRACE(form);
    const int fb = count(form + "FB");
    EXPECT_TRUE(fb == 4 || fb == 5) << fb;
    bool bonded = false;
    for (const PackageData& package : Model().package_data)
      bonded = bonded || DevMcPin(Model(), package.name, macrocell - 1) != 0;
    pinned += bonded ? 1 : 0;
    const int p = count(form + "P");
    if (bonded) {
      EXPECT_TRUE(p == 4 || p == 5) << p;
    } else {
      EXPECT_EQ(p, 0);
    }
  }
  EXPECT_EQ(pinned, 96);
  for (const char* dedicated : {"GCLK", "GCLR", "OE1", "OE2"}) EXPECT_EQ(count(dedicated), 5) << dedicated;
}

// No source name repeats within a line. The constant GND is the exception: lines 36 to 39
// select it from several candidates (5, 5, 6 and 6).
TEST(UimTables, NoSourceRepeatsWithinALine) {
  std::vector<int> gnd_repeats;
  for (std::size_t l = 0; l < Model().uim_sources.size(); ++l) {
    std::map<std::string, int> seen;
    for (std::string_view name : Model().uim_sources[l]) ++seen[Upper(name)];
    for (const auto& [name, times] : seen) {
      if (name == "GND") {
        if (times > 1) gnd_repeats.push_back(static_cast<int>(l) * 10 + times);
        continue;
      }
      EXPECT_EQ(times, 1) << "line " << l << " " << name;
    }
  }
  EXPECT_EQ(gnd_repeats, (std::vector<int>{365, 375, 386, 396}));
}

TEST(UimTables, GlobalOeNamesAreValidAndDistinct) {
  for (std::size_t l = 0; l < Model().oe_sources.size(); ++l) {
    std::map<std::string, int> seen;
    for (std::string_view name : Model().oe_sources[l]) {
      EXPECT_TRUE(name == "XXXX" || ValidBlockName(name)) << "OE line " << l + 1 << " " << name;
      ++seen[Upper(name)];
    }
    for (const auto& [name, times] : seen)
      if (name != "XXXX") {
        EXPECT_EQ(times, 1) << "OE line " << l + 1 << " " << name;
      }
  }
}

// ---- Positions on a line ----

TEST(UimLookup, CandidateOfALine) {
  struct Case {
    int line;
    const char* name;
    int k;
    bool has;
  };
  const Case cases[] = {
      {0, "B30p", 0, true},     {0, "b30P", 0, true},     {0, "B30p", 1, false},  {39, "H124fb", 26, true},
      {24, "E88fb", 20, false}, {24, "F88fb", 20, false}, {0, "B30p", -1, false}, {0, "B30p", 27, false},
      {40, "B30p", 0, false},   {-1, "B30p", 0, false},   {36, "GND", 12, true},  {2, "XXXX", 0, false},
  };
  UimRun fit;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + " " + c.name + " " + std::to_string(c.k));
    EXPECT_EQ(UimLineHasSource(fit.run, UimEntry{.line = c.line}, c.name, c.k), c.has);
  }
}

TEST(UimLookup, SourcePositionsAndTheNotFoundMessages) {
  struct Case {
    int line;
    const char* source;
    int block_index;  // UimSourceIndex on block line `line`
    int oe_index;     // OeUimSourceIndex on OE line `line` (0..5)
  };
  const Case cases[] = {
      {0, "B30p", 0, -1},  {0, "OE1", -1, 26},    {2, "gclr", 0, -1},  {3, "OE2", -1, 15},
      {36, "GND", 12, -1}, {24, "E88fb", -1, -1}, {0, "--", -1, -1},   {0, "XXXX", -1, -1},
      {1, "H125p", -1, 4}, {5, "G107fb", -1, 26}, {6, "B30p", -1, -1}, {-1, "GND", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + " " + c.source);
    UimRun fit;
    const UimEntry entry{.line = c.line, .source = c.source};
    EXPECT_EQ(UimSourceIndex(fit.run, entry), c.block_index);
    EXPECT_EQ(OeUimSourceIndex(fit.run, entry), c.oe_index);
    EXPECT_EQ(fit.report.str(), "");
    EXPECT_EQ(UimFind(fit.run, entry), c.block_index);
    EXPECT_EQ(FuseFindOeUim(fit.run, entry), c.oe_index);
    EXPECT_EQ(fit.report.str(), std::string(c.block_index < 0 ? "ERROR : UIM not FOUND\n" : "") +
                                    (c.oe_index < 0 ? "ERROR : OE UIM not FOUND\n" : ""));
  }
}

// ---- Pin source names ----

TEST(UimOeLines, PinSourceNamesOfTheOutputEnablePins) {
  const PackageData& package = *DevPackage(Model(), "PQFP100");
  struct Case {
    fitkit::McSite site;
    int oe_index;
    const char* name;
  };
  const Case cases[] = {
      {Site(0, 0, package.dedicated.oe1, "en"), 1, "OE1"},
      {Site(0, 0, package.dedicated.oe2, "en"), 2, "OE2"},
      // The third entry of the list (the first pin the OE lines select) keeps its pin form.
      {Site(2, 24, Pqfp100Pin(24), "en"), 3, "B24p"},
      {Site(4, 56, Pqfp100Pin(56), "en"), 4, "D56p"},
      {Site(1, 3, Pqfp100Pin(3), "x"), 0, "A3p"},
      {Site(2, 24, 0, "x"), 0, "B24p"},
  };
  UimRun fit;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DevOeIndex(fit.run, c.site), c.oe_index);
    EXPECT_EQ(UimPinSourceName(fit.run, c.site), c.name);
  }
}

// ---- Claiming global OE lines ----

TEST(UimOeLines, PinSourcesTakeTheFirstFreeLineAndNeverASetOne) {
  const PackageData& package = *DevPackage(Model(), "PQFP100");
  UimRun fit;
  // "OE2" is candidate 15 of OE line 4 only.
  const fitkit::McSite oe2 = Site(0, 0, package.dedicated.oe2, "enable");
  EXPECT_TRUE(UimAssignGlobalSource(fit.run, oe2));
  EXPECT_EQ(fit.Line(3), "3 enable OE2");
  // The same signal again: its only line is set, so nothing is given.
  EXPECT_FALSE(UimAssignGlobalSource(fit.run, oe2));
  // "B24p" (third entry of the pin list) is candidate 8 of OE line 1.
  EXPECT_TRUE(UimAssignGlobalSource(fit.run, Site(2, 24, Pqfp100Pin(24), "en_b")));
  EXPECT_EQ(fit.Lines(), (std::vector<std::string>{"0 en_b B24p", "1 -- --", "2 -- --", "3 enable OE2",
                                                   "4 -- --", "5 -- --"}));
  // A pin no OE line selects.
  EXPECT_FALSE(UimAssignGlobalSource(fit.run, Site(1, 3, Pqfp100Pin(3), "en_a")));
  // No OE lines at all.
  fit.run.uim.oe_lines.clear();
  EXPECT_FALSE(UimAssignGlobalSource(fit.run, oe2));
}

TEST(UimOeLines, MacrocellRoutesAnswerWithoutAssignAndClaimWithIt) {
  UimRun fit;
  // "A3fb" is on OE lines 3 (candidate 2) and 4 (candidate 1).
  const fitkit::McSite a3 = Site(1, 3, Pqfp100Pin(3), "a3_pin", "a3_node");
  const std::vector<std::string> free = fit.Lines();
  EXPECT_TRUE(UimRouteMc(fit.run, a3, false, 2));
  EXPECT_EQ(fit.Lines(), free);
  EXPECT_TRUE(UimRouteMc(fit.run, a3, true, 2));
  EXPECT_EQ(fit.Line(2), "2 a3_node A3fb");
  // The same signal again takes the next line, then none is left.
  EXPECT_TRUE(UimRouteMc(fit.run, a3, true, 3));
  EXPECT_EQ(fit.Line(3), "3 a3_node A3fb");
  EXPECT_FALSE(UimRouteMc(fit.run, a3, false, 2));
  EXPECT_FALSE(UimRouteMc(fit.run, a3, true, 2));
  // Form 1: the pin ("A3p" is on no OE line; "A16p" is candidate 5 of OE line 5).
  EXPECT_FALSE(UimRouteMc(fit.run, a3, true, 1));
  EXPECT_TRUE(UimRouteMc(fit.run, Site(1, 16, Pqfp100Pin(16), "a16_pin", "a16_node"), true, 1));
  EXPECT_EQ(fit.Lines(), (std::vector<std::string>{"0 -- --", "1 -- --", "2 a3_node A3fb", "3 a3_node A3fb",
                                                   "4 a16_pin A16p", "5 -- --"}));
}

// A build whose lines have fewer candidates (the QZV7140 has 9, the QZV7120 5) searches only
// those: "A11p" is candidate 17 of OE line 3, "B27p" candidate 13 of block line 0.
TEST(UimOeLines, OnlyTheBuildsCandidatesAreSearched) {
  DeviceModel nine = Model();
  nine.params.uim_candidate_count = 9;
  const fitkit::McSite a11 = Site(1, 11, Pqfp100Pin(11), "a11");
  for (const DeviceModel* model : {&Model(), static_cast<const DeviceModel*>(&nine)}) {
    const bool all = model->params.uim_candidate_count == 27;
    SCOPED_TRACE(model->params.uim_candidate_count);
    UimRun fit(*model);
    EXPECT_EQ(UimRouteMc(fit.run, a11, false, 1), all);
    EXPECT_EQ(UimAssignGlobalSource(fit.run, a11), all);
    EXPECT_EQ(fit.Line(2), all ? "2 a11 A11p" : "2 -- --");
    EXPECT_EQ(UimLineHasSource(fit.run, UimEntry{.line = 0}, "B27p", 13), all);
    EXPECT_EQ(UimSourceIndex(fit.run, UimEntry{.line = 0, .source = "B27p"}), all ? 13 : -1);
    // The last candidate of the smaller build and the first one past it.
    EXPECT_EQ(UimSourceIndex(fit.run, UimEntry{.line = 0, .source = "F84fb"}), 8);
    EXPECT_EQ(UimSourceIndex(fit.run, UimEntry{.line = 0, .source = "A9p"}), all ? 9 : -1);
  }
}

// ---- Part lists ----

TEST(UimSourceLists, EvenAndOddLinesEachNameOnceWithoutE88fb) {
  std::ostringstream console;
  CpldRun run(Model(), console);
  const fitkit::List<fitkit::List<std::string>> parts = UimSourceLists(run);
  ASSERT_EQ(parts.count(), 2);
  for (int parity = 0; parity < 2; ++parity) {
    SCOPED_TRACE(parity);
    const fitkit::List<std::string>& part = parts.at(parity + 1);
    // Expected: the valid names of the lines of this parity, first-seen order, once each.
    std::vector<std::string> expected;
    std::set<std::string> seen;
    for (std::size_t l = static_cast<std::size_t>(parity); l < 40; l += 2)
      for (std::string_view name : Model().uim_sources[l])
        if (ValidBlockName(name) && seen.insert(Upper(name)).second) expected.emplace_back(name);
    EXPECT_EQ(std::vector<std::string>(part.begin(), part.end()), expected);
    for (const std::string& name : part) EXPECT_NE(Upper(name), "E88FB");
  }
  EXPECT_EQ(parts.at(1).at(1), "B30p");
  EXPECT_EQ(parts.at(2).at(1), "G99p");
  EXPECT_EQ(parts.at(1).count() + parts.at(2).count(), 128 + 96 + 4 + 2);  // GND in both
}

// ---- The QZV7140 and QZV7120 ----

// A source name of a build: a dedicated input, the constant, or the pin or feedback form of
// one of its macrocells under its own block's letter.
bool ValidNameOf(const DeviceModel& model, std::string_view name) {
  static const std::regex kForm("([A-H])([0-9]+)(p|fb)");
  std::cmatch match;
  const std::string text(name);
  if (text == "GCLK" || text == "GCLR" || text == "OE1" || text == "OE2" || text == "GND") return true;
  if (!std::regex_match(text.c_str(), match, kForm)) return false;
  const int macrocell = std::stoi(match[2].str());
  return macrocell >= 1 && macrocell <= model.params.macrocell_count &&
         match[1].str()[0] == 'A' + (macrocell - 1) / 16;
}

// Their tables (9 and 5 candidates), group limit 10, every name valid and none twice on a
// line; the routing recovery's four part lists: the QZV7140's even and odd lines of 0-19,
// then of 20-39; the QZV7120's lines 0-9, 10-19, 20-29, 30-39.
TEST(UimTables, VariantShapesNamesAndParts) {
  struct Case {
    const DeviceModel& model;
    int candidates;
    int (*part_of_line)(int);
    int part_size;
    const char* first_names[4];
  } cases[] = {
      {Qzv7140Device(),
       9,
       [](int l) { return (l >= 20 ? 2 : 0) + l % 2; },
       34,
       {"A9p", "D52p", "A13p", "D56p"}},
      {Qzv7120Device(), 5, [](int l) { return l / 10; }, 18, {"B22p", "B18p", "A15p", "A11p"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model.number));
    std::ostringstream console;
    CpldRun run(c.model, console);
    EXPECT_EQ(c.model.params.uim_candidate_count, c.candidates);
    EXPECT_EQ(UimGroupLimit(run), 10);
    std::vector<std::vector<std::string>> expected(4);
    for (std::size_t l = 0; l < c.model.uim_sources.size(); ++l) {
      std::set<std::string> on_line;
      for (int k = 0; k < c.candidates; ++k) {
        const std::string_view name = c.model.uim_sources[l][static_cast<std::size_t>(k)];
        EXPECT_TRUE(ValidNameOf(c.model, name)) << name;
        EXPECT_TRUE(UimNameIsSource(run, name)) << name;
        EXPECT_TRUE(on_line.insert(Upper(name)).second) << "line " << l << " " << name;
        std::vector<std::string>& part =
            expected[static_cast<std::size_t>(c.part_of_line(static_cast<int>(l)))];
        if (std::find(part.begin(), part.end(), std::string(name)) == part.end()) part.emplace_back(name);
      }
    }
    for (std::size_t l = 0; l < c.model.oe_sources.size(); ++l)
      for (int k = 0; k < c.candidates; ++k)
        EXPECT_TRUE(ValidNameOf(c.model, c.model.oe_sources[l][static_cast<std::size_t>(k)]))
            << l << ":" << k;
    const fitkit::List<fitkit::List<std::string>> parts = UimSourceLists(run);
    ASSERT_EQ(parts.count(), 4);
    for (int p = 0; p < 4; ++p) {
      const fitkit::List<std::string>& part = parts.at(p + 1);
      EXPECT_EQ(std::vector<std::string>(part.begin(), part.end()), expected[static_cast<std::size_t>(p)])
          << p;
      EXPECT_EQ(part.count(), c.part_size) << p;
      EXPECT_EQ(part.at(1), c.first_names[p]) << p;
    }
  }
}

// Pin source names take the block letters of the build: a block past its last one is "X"
// (in the QZV7140 block 5 would otherwise read as "E"), and no OE line takes such a name.
TEST(UimOeLines, VariantBlockLettersAndXOutsideTheBuild) {
  struct Case {
    const DeviceModel& model;
    fitkit::McSite site;
    const char* name;
  } cases[] = {
      {Qzv7140Device(), Site(4, 52, 0, "x"), "D52p"},
      {Qzv7140Device(), Site(5, 70, 0, "x"), "X70p"},
      {Qzv7120Device(), Site(2, 28, 0, "x"), "B28p"},
      {Qzv7120Device(), Site(3, 40, 0, "x"), "X40p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UimRun fit(c.model);
    fit.run.RunSettings().device_name = "PLCC44";
    EXPECT_EQ(UimPinSourceName(fit.run, c.site), c.name);
  }
  // The QZV7120's global OE line 3 takes A13p; a macrocell 13 filed under block 3 is no source.
  UimRun fit(Qzv7120Device());
  fit.run.RunSettings().device_name = "PLCC44";
  EXPECT_FALSE(UimRouteMc(fit.run, Site(3, 13, 0, "e"), false, 1));
  EXPECT_TRUE(UimRouteMc(fit.run, Site(1, 13, 0, "e"), true, 1));
  EXPECT_EQ(fit.Line(2), "2 e A13p");
}

}  // namespace uim_model_test
}  // namespace drom::cpld

// The placement file and the report's pin section after a placement: golden texts for
// three placed designs (PLCC44 and TQFP44, preassigned and floating signals), the pin
// back-annotation program's reader finding every signal at its number, the lines of each
// kind, tools other than DROM without a file, a file that cannot be written reported, and
// every pin number in the placer's messages in the package's numbering.
#include "fitters/small/placement.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/small/cluster.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/device.hpp"
#include "fitters/small/fitter_run.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/tests/design_support.hpp"
#include "fitters/small/tests/fitter_support.hpp"
#include "tests/support/text_pattern.hpp"
#include "tools/padsync/placement_reader.hpp"

namespace drom::small {
namespace placement_test {

namespace fs = std::filesystem;
using testing::build;
using testing::Built;

const fs::path kPlacementFixtures = testing::kFixtures / "placement";

// A design of a fixture PLA placed in the package: the sleep pin added with sleep on, the
// XOR pairs synthesized with xor on, the signals named in `floating` left without their
// number (as a repeat pass after a refused pre-assignment leaves them), then
// PreassignPins and PlaceFloating; the report holds the placer's messages.
struct Placed {
  Built b;
  FitterSettings settings;
  std::ostringstream report;
  int preassign = -1;
  int place = -1;
  Design& design() { return *b.design; }
};

struct DesignCase {
  const char* name;
  int package;
  int sleep;
  bool xor_synthesis;
  std::vector<const char*> floating;
};

const DesignCase kDesigns[] = {
    {"plcc_preassigned", package::kPlcc, 0, false, {"t"}},
    {"tqfp_floating", package::kTqfp, 1, false, {}},
    {"tqfp_mixed", package::kTqfp, 0, true, {}},
};

// report_usage: the pin-count checks and the choice of the dedicated inputs before the
// placement, the programming and the resource table after it, all in the report.
void place(Placed& p, const std::string& text, const DesignCase& c, bool report_usage = false) {
  p.b.log.set_report(&p.report);
  build(p.b, text);
  ASSERT_EQ(p.b.result, 0) << p.b.err.str();
  Design& d = p.design();
  d.geometry = &GeometryOf(c.package);
  FitterSettings& s = p.settings;
  s.supporter = Supporter::Drom;
  s.package = c.package;
  s.device_name = c.package == package::kTqfp ? "P7100T" : "P7100";
  s.input_pla = std::string(c.name) + ".tt2";
  s.sleep = c.sleep;
  s.dedicated_input.value = 1;
  s.xor_synthesis.value = c.xor_synthesis ? 1 : 0;
  d.ApplySignalStrategies(s);
  if (c.xor_synthesis) {
    d.FindXorCandidates(s, p.b.log);
    d.SynthesizeXor(s, p.b.log);
  }
  for (const char* name : c.floating) d.FindByName(name)->number = 0;
  if (report_usage) {
    (void)d.CheckPinCounts(s, p.b.log);
    d.AssignDedicatedInputs(s, p.b.log);
  }
  Device device(d);
  int node_mode = 0;
  bool repeat = false;
  p.preassign = device.PreassignPins(d, node_mode, repeat, p.b.log);
  p.place = device.PlaceFloating(d, s, p.b.log);
  if (report_usage) {
    (void)device.ProgramCells(d, p.b.log);
    device.ResourceUsage(d, p.b.log);
  }
}

class PlacementTest : public testing::FitterTest {
 protected:
  // The golden file, or with DROM_UPDATE_GOLDEN set, the text written as the new golden.
  void expect_golden(const std::string& text, const std::string& file) {
    const fs::path path = kPlacementFixtures / file;
    if (std::getenv("DROM_UPDATE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(text, read(path)) << file;
  }
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(PlacementTest, GoldenDesigns) {
  for (const DesignCase& c : kDesigns) {
    SCOPED_TRACE(c.name);
    Placed p;
    place(p, read(kPlacementFixtures / (std::string(c.name) + ".tt2")), c);
    ASSERT_EQ(p.preassign, 0) << p.report.str();
    ASSERT_EQ(p.place, 0) << p.report.str();

    std::ostringstream out, err, report;
    FitterRun run(out, err);
    run.settings = p.settings;
    run.settings.placement_file = (dir_ / (std::string(c.name) + ".plc")).string();
    run.log.set_report(&report);
    WritePinReport(run, p.design());
    ASSERT_TRUE(WritePlacementFile(run, p.design())) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::string plc = read(run.settings.placement_file);
    expect_golden(report.str(), std::string(c.name) + ".pins");
    expect_golden(plc, std::string(c.name) + ".plc");
    EXPECT_EQ(plc, PlacementFileText(BuildPlacementTable(p.design(), run.settings), run.settings));
    for (const auto& entry : fs::directory_iterator(dir_))  // no temporary left behind
      EXPECT_TRUE(entry.path().filename() == "tools" || entry.path().extension() == ".plc") << entry.path();

    // The drawing: 39 lines of 66 characters between the heading's dashes and the list.
    const std::vector<std::string> lines = lines_of(report.str());
    const auto dashes = std::find(lines.begin(), lines.end(), std::string(51, '-'));
    ASSERT_NE(dashes, lines.end());
    ASSERT_GE(lines.end() - dashes, 40);
    for (auto line = dashes + 1; line != dashes + 40; ++line) EXPECT_EQ(line->size(), 66u) << *line;
    const std::string after = *(dashes + 40);
    EXPECT_TRUE(after.rfind("Pin ", 0) == 0) << after;

    // The pin back-annotation program's reader finds every placed signal at its number;
    // the sleep input at the power-down pin is the device's and is not written back.
    std::FILE* sink = std::tmpfile();
    padsync::PadsyncReporter reporter(sink);
    const padsync::PinTable table = padsync::read_placements(plc, {}, reporter);
    std::fclose(sink);
    int placed = 0;
    for (const auto& s : p.design().clusters) {
      if (s->number == 0 || std::find(p.design().xor_collapsed.begin(), p.design().xor_collapsed.end(),
                                      s.get()) != p.design().xor_collapsed.end())
        continue;
      const bool sleep_input = c.sleep == 1 && s->number == p.design().geometry->power_down;
      EXPECT_EQ(table.find(s->name), sleep_input ? 0 : s->number) << s->name;
      ++placed;
    }
    EXPECT_GE(placed, 6);
  }
}

// The lines of the pin list and of the file, one kind each.
TEST(PlacementLinesTest, LineOfEachKind) {
  struct Case {
    const char* what;
    int package;
    int kind;  // 0 pin signal, 1 node
    int reg_type;
    int preassigned;
    int number;
    int polarity_mark;
    const char* list_line;
    const char* file_line;  // none for labels that are no placement
  } cases[] = {
      {"a combinational output at its macrocell pin", package::kPlcc, 0, reg::kCom, 0, 5, 0,
       "Pin   5 (MC2 ): y \n", "Pin   5  y  Comb ;\n"},
      {"an input at a pin without a macrocell", package::kPlcc, 0, reg::kNone, 43, 43, 0,
       "Pin  43       : y \n", "Pin   43  y  Comb ;\n"},
      {"a register preassigned at pin 5, placed at pin 6", package::kPlcc, 0, reg::kD, 5, 6, 0,
       "Pin   6 (MC3 ): y (was preassigned at pin 5) \n", "Pin   6  y  Reg ;\n"},
      {"an active-low output", package::kTqfp, 0, reg::kCom, 0, 42, 1, "Pin  42 (MC1 ): y (inverted) \n",
       "Pin   42  y  Comb ;\n"},
      {"a node at a foldback expander node", package::kPlcc, 1, reg::kCom, 0, 50, 0,
       "Foldback Expander Node  50 (PIN 9, MC6 ): y \n", "Node  50  y  Comb ;\n"},
      {"the same in the TQFP", package::kTqfp, 1, reg::kCom, 0, 50, 0,
       "Foldback Expander Node  50 (PIN 3, MC6 ): y \n", "Node  50  y  Comb ;\n"},
      {"a register at a feedback node, preassigned at another node", package::kTqfp, 1, reg::kT, 100, 108, 0,
       "Feedback Node 108 (PIN18, MC32): y (was preassigned at node 100) \n", "Node  108  y  Reg ;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::Signals s(0);
    s.design.geometry = &GeometryOf(c.package);
    Cluster& y = s.design.AddCluster(
        std::make_unique<Cluster>("y", c.reg_type, c.preassigned, c.polarity_mark, c.kind));
    y.number = c.number;
    FitterSettings settings;
    settings.input_pla = "y.tt3";
    settings.device_name = "P7100";
    const PlacementTable table = BuildPlacementTable(s.design, settings);
    const std::string list = PinListText(table, *s.design.geometry);
    EXPECT_NE(list.find(c.list_line), std::string::npos) << list;
    EXPECT_EQ(PlacementFileText(table, settings),
              std::string("; QZV7100 fitter-generated placements\n; Source file y.tt3\n; DEVICE P7100\n\n") +
                  c.file_line + "\n");
  }
}

// The supply labels and the sleep pin's label: in the pin list, never in the file.
TEST(PlacementLinesTest, SupplyAndSleepLabels) {
  struct Case {
    int package;
    int sleep;
    const char* sleep_pin;
    std::vector<const char*> lines;
  } cases[] = {
      {package::kPlcc,
       0,
       "",
       {"Pin   3       : VCC \n", "Pin  10       : GND \n", "Pin  15       : VCC \n",
        "Pin  22       : GND \n", "Pin  23       : VCC \n", "Pin  30       : GND \n",
        "Pin  35       : VCC \n", "Pin  42       : GND \n"}},
      {package::kTqfp,
       0,
       "",
       {"Pin   4       : GND \n", "Pin   9       : VCC \n", "Pin  16       : GND \n",
        "Pin  17       : VCC \n", "Pin  24       : GND \n", "Pin  29       : VCC \n",
        "Pin  36       : GND \n", "Pin  41       : VCC \n"}},
      {package::kPlcc,
       1,
       "",
       {"Pin   3       : VCC \n", "Pin   4 (MC1 ): POWER DOWN \n", "Pin  10       : GND \n",
        "Pin  15       : VCC \n", "Pin  22       : GND \n", "Pin  23       : VCC \n",
        "Pin  30       : GND \n", "Pin  35       : VCC \n", "Pin  42       : GND \n"}},
      {package::kTqfp,
       1,
       "zz",
       {"Pin   4       : GND \n", "Pin   9       : VCC \n", "Pin  16       : GND \n",
        "Pin  17       : VCC \n", "Pin  24       : GND \n", "Pin  29       : VCC \n",
        "Pin  36       : GND \n", "Pin  41       : VCC \n", "Pin  42 (MC1 ): zz \n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.package) + " sleep " + std::to_string(c.sleep));
    Design design;
    design.geometry = &GeometryOf(c.package);
    FitterSettings settings;
    settings.sleep = c.sleep;
    settings.sleep_pin = c.sleep_pin;
    const PlacementTable table = BuildPlacementTable(design, settings);
    std::string expected;
    for (const char* line : c.lines) expected += line;
    EXPECT_EQ(PinListText(table, *design.geometry), expected);
    EXPECT_EQ(PlacementFileText(table, settings),
              "; QZV7100 fitter-generated placements\n; Source file \n; DEVICE \n\n\n");
  }
}

// Designs of other tools get the report's pin section but no placement file.
TEST_F(PlacementTest, OtherToolsGetNoFile) {
  for (Supporter tool : {Supporter::Abel, Supporter::Orcad, Supporter::Minc}) {
    SCOPED_TRACE(static_cast<int>(tool));
    Placed p;
    place(p, read(kPlacementFixtures / "plcc_preassigned.tt2"), kDesigns[0]);
    std::ostringstream out, err, report;
    FitterRun run(out, err);
    run.settings = p.settings;
    run.settings.supporter = tool;
    run.settings.placement_file = (dir_ / "x.plc").string();
    run.log.set_report(&report);
    WritePinReport(run, p.design());
    EXPECT_TRUE(WritePlacementFile(run, p.design()));
    EXPECT_FALSE(fs::exists(dir_ / "x.plc"));
    EXPECT_EQ(report.str(), read(kPlacementFixtures / "plcc_preassigned.pins"));
    EXPECT_EQ(err.str(), "");
  }
}

// A placement file that cannot be written: the message on standard error and in the
// report, false, and no file (an earlier one stays as it was).
TEST_F(PlacementTest, FileThatCannotBeWrittenIsReported) {
  fs::create_directories(dir_ / "taken.plc");
  struct Case {
    const char* what;
    fs::path file;
  } cases[] = {
      {"a directory that does not exist", dir_ / "missing" / "x.plc"},
      {"a directory of the file's name", dir_ / "taken.plc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Placed p;
    place(p, read(kPlacementFixtures / "plcc_preassigned.tt2"), kDesigns[0]);
    std::ostringstream out, err, report;
    FitterRun run(out, err);
    run.settings = p.settings;
    run.settings.placement_file = c.file.string();
    run.log.set_report(&report);
    EXPECT_FALSE(WritePlacementFile(run, p.design()));
    EXPECT_EQ(err.str(), "*** ERROR, fail to write " + c.file.string() + "\n");
    EXPECT_EQ(report.str(), "\n*** ERROR, fail to write " + c.file.string() + "\n");
    EXPECT_FALSE(fs::is_regular_file(c.file));
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "taken.plc"));
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(dir_))
    if (entry.path().filename() != "tools" && entry.path().filename() != "taken.plc")
      left.push_back(entry.path());
  EXPECT_TRUE(left.empty());
}

// The PLCC44 number of a TQFP44 pin.
int plcc_pin(int tqfp) { return tqfp <= kPinCount - 6 ? tqfp + 6 : tqfp - (kPinCount - 6); }

// The pin numbers of a PLA's PINS line (":12") renumbered; node numbers stay.
std::string renumbered(const std::string& text, int (*pin)(int)) {
  const test_support::TextPattern number(":([0-9]+)");
  std::string out;
  std::size_t at = 0;
  for (const test_support::TextMatch& m : number.find_all(text)) {
    const int n = std::stoi(m[1]);
    out += text.substr(at, m.position - at);
    out += ":" + std::to_string(n <= kPinCount ? pin(n) : n);
    at = m.position + m.length;
  }
  return out + text.substr(at);
}

int tqfp_pin(int plcc) { return TqfpPin(plcc); }

// The placer's report of a PLCC44 run with each pin number it names turned into the
// TQFP44 number: after "pin ", "Pin " and "assigned to ", and the pin column of the
// resource table.
std::string plcc_report_as_tqfp(const std::string& report) {
  const test_support::TextPattern named("(pin |Pin |assigned to )([0-9]+)");
  const test_support::TextPattern usage("^(MC[0-9]+ +)([0-9]+)( *)");
  std::string out;
  for (const std::string& line : lines_of(report)) {
    std::string mapped;
    std::string rest = line;
    while (const std::optional<test_support::TextMatch> m = named.search(rest)) {
      const int n = std::stoi((*m)[2]);
      mapped += rest.substr(0, m->position) + (*m)[1] + std::to_string(n <= kPinCount ? TqfpPin(n) : n);
      rest = rest.substr(m->position + m->length);
    }
    mapped += rest;
    if (const std::optional<test_support::TextMatch> m =
            usage.search(mapped)) {  // the column keeps its width
      std::string pin = std::to_string(TqfpPin(std::stoi((*m)[2])));
      pin.resize(std::max(pin.size() + 1, (*m)[2].size() + (*m)[3].size()), ' ');
      mapped = (*m)[1] + pin + mapped.substr(m->position + m->length);
    }
    out += mapped + "\n";
  }
  return out;
}

// The same placement in both packages: the TQFP44 run's messages name the TQFP44 numbers
// of the pins the PLCC44 run names, and nothing else differs.
TEST(PlacementMessagesTest, TqfpNumbersInEveryMessage) {
  // Pre-assignments the checks and the placer refuse: an output at a dedicated input pin,
  // two signals at one pin, a pin number beyond the package; the clock left to the
  // choice of the dedicated inputs.
  const std::string refused =
      "#$ TOOL DROM\n#$ MODULE clash\n#$ DEVICE P7100\n#$ PINS 7 clk a:6 b:1 y:44 z:6 w:60 r:20\n"
      ".i 3\n.o 5\n.type f\n.ilb clk a b\n.ob y z w r.D r.C\n.p 5\n"
      "-11 10000\n-1- 01000\n--1 00100\n-10 00010\n1-- 00001\n.e\n";
  struct Text {
    std::string name;
    std::string text;
    DesignCase c;
  };
  std::vector<Text> texts;
  for (const DesignCase& c : kDesigns)
    texts.push_back(
        {c.name, test_support::read_text(kPlacementFixtures / (std::string(c.name) + ".tt2")), c});
  texts.push_back({"refused", refused, {"refused", package::kPlcc, 0, false, {}}});
  for (const auto& [name, text, c] : texts) {
    SCOPED_TRACE(name);
    DesignCase plcc = c;
    plcc.package = package::kPlcc;
    DesignCase tqfp = c;
    tqfp.package = package::kTqfp;
    // The fixtures give TQFP numbers for TQFP designs: their PLCC44 twin has the numbers
    // turned back.
    const std::string plcc_text = c.package == package::kTqfp ? renumbered(text, plcc_pin) : text;
    Placed a, b;
    place(a, plcc_text, plcc, true);
    place(b, renumbered(plcc_text, tqfp_pin), tqfp, true);
    EXPECT_EQ(a.place, b.place) << a.report.str();
    EXPECT_EQ(a.preassign, b.preassign) << a.report.str();
    EXPECT_NE(a.report.str().find("is placed at pin"), std::string::npos);
    EXPECT_NE(a.report.str().find("MC1 "), std::string::npos);
    EXPECT_EQ(plcc_report_as_tqfp(a.report.str()), b.report.str());
    if (name != "refused") continue;
    for (const char* line : {"*** ERROR, Output y cannot be placed at pin 38\n", "clk assigned to pin 37\n",
                             "*** ERROR, y references a pin 38 that is not usable ***\n",
                             "*** ERROR, z references an unavailable pin 44 ***\n"})
      EXPECT_NE(b.report.str().find(line), std::string::npos) << line << b.report.str();
  }
}

}  // namespace placement_test
}  // namespace drom::small

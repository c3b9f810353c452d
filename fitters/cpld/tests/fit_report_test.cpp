// The fit report and the two pin files: their lines for hand-made site tables (the edge
// cases of every section), the report that cannot be created, the ".pin" text read back by
// the kit's pin file reader, and a golden final part of a design fitted by the placement
// pass.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/command/fit_command.hpp"
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/driver/fit_stages.hpp"
#include "fitters/cpld/driver/pass_loop.hpp"
#include "fitters/cpld/place/placement_stage.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/prepare/preparation.hpp"
#include "fitters/cpld/report/macrocell_letters.hpp"
#include "fitters/cpld/report/pin_files.hpp"
#include "fitters/cpld/report/report_file.hpp"
#include "fitters/cpld/report/report_sections.hpp"
#include "fitters/cpld/report/report_signal_name.hpp"
#include "fitters/cpld/report/report_strategy.hpp"
#include "fitters/cpld/report/report_write.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/param.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/readers/pin_file_reader.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace fit_report_test {

namespace fs = std::filesystem;
using fitkit::McSite;

// The path is built from the source directory set at build time, so the tests find their fixtures
// from whatever directory they are started in.
const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "fitters/cpld/tests/fixtures/report";

// A run on the QZV7180 with the site table of a package (JTAG off unless asked) and a design.
struct Table {
  // Declared before the run, which is constructed with a reference to it: members are built in the
  // order of their declaration, so the stream has to come first.
  std::ostringstream console;
  CpldRun run{Qzv7180Device(), console};
  fitkit::FctPtr fct;

  // The package and JTAG settings go into the run before the site table is created for the same
  // package. A test then edits single sites by hand, so a report can be checked without fitting
  // anything.
  explicit Table(const std::string& package = "PQFP160", bool jtag = false,
                 const std::string& eqn = "INORDER = a; OUTORDER = x; x = a;") {
    run.RunSettings().device_name = package;
    run.RunSettings().jtag = jtag;
    McTableCreate(run, package);
    fct = fct_build::FromEqn(eqn);
    // A fixed time, 400 days after the epoch: 365 days of 1970 and 35 more give 5 February 1971 in
    // UTC, a Friday. The report heading test below looks for that weekday, month and year.
    run.kit.clock = [] { return std::time_t{86400 * 400}; };
  }
  // Macrocells count from 1 as in the reports, while the table counts from 0: mc(40) is element
  // 39.
  McSite& mc(int k) { return run.host.McSites()[static_cast<std::size_t>(k - 1)]; }
  // The dedicated input pins follow the 128 macrocells in the same table and count from 0 here, so
  // dedicated(1) is element 129, the second of them.
  McSite& dedicated(int i) { return run.host.McSites()[static_cast<std::size_t>(128 + i)]; }
  McSite& at_pin(int pin) {
    for (McSite& site : run.host.McSites())
      if (site.pin == pin) return site;
    ADD_FAILURE() << "no site on pin " << pin;
    return run.host.McSites().front();
  }
  // The equation mark is what makes the site an output. A test that sets only pin_signal makes an
  // input pin instead, and the block table counts the two apart.
  void Output(McSite& site, const std::string& name) {
    site.pin_signal = name;
    site.equation = 1;
  }
  void Route(int block, int line, int position, const std::string& signal, const std::string& source) {
    // Entries are grouped by block, and a new group starts when the block differs from that of the
    // last group. The calls for one block must therefore follow each other. Reading front() of the
    // last group is valid because a new group gets its first entry before this function returns.
    if (run.uim.lines.empty() || run.uim.lines.back().front()->block != block) run.uim.lines.emplace_back();
    auto entry = std::make_unique<UimEntry>();
    entry->block = block;
    entry->line = line;
    entry->position = position;
    entry->signal = signal;
    entry->source = source;
    run.uim.lines.back().push_back(std::move(entry));
  }
};

// The lines of text that contain `part`, each with its newline.
std::string LinesWith(const std::string& text, const std::string& part) {
  // Every matching line is returned, so comparing the result with a single line also proves that
  // no second line contains the part.
  std::istringstream in(text);
  std::string lines;
  for (std::string line; std::getline(in, line);)
    if (line.find(part) != std::string::npos) lines += line + "\n";
  return lines;
}

// The names in a directory, sorted, each followed by a blank.
std::string Names(const fs::path& dir) {
  std::set<std::string> names;
  // The order in which a directory is iterated is unspecified; the set sorts the names so that the
  // result can be compared as one string.
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  std::string all;
  for (const std::string& name : names) all += name + " ";
  return all;
}

// ---- Pin and node placement ----

TEST(FitReportPlacement, ListsEveryPinOfThePackageInItsForms) {
  // These checks come before the pins are overwritten: they show that the package itself gives
  // macrocells 3 and 40 a pin.
  Table t("PQFP160");
  const McSite& mc3 = t.mc(3);
  const McSite& mc40 = t.mc(40);
  ASSERT_GT(mc3.pin, 0);
  ASSERT_GT(mc40.pin, 0);
  // The forms depend on the pin and macrocell numbers only: give the sites the pins of the
  // cases (pins 5 and 12 here), a dedicated input pin 2 and a macrocell pin 120.
  t.mc(3).pin = 5;
  t.Output(t.mc(3), "a5");
  t.mc(40).pin = 12;
  t.Output(t.mc(40), "y12");
  t.mc(40).node_name = "z";
  // This site stands after all macrocells in the table, yet its line is expected first: the pin
  // lines go by pin number, not by table order.
  t.dedicated(0).pin = 2;
  t.dedicated(0).pin_signal = "clk";
  t.mc(70).pin = 120;
  t.Output(t.mc(70), "far");
  // A foldback is listed under node 300 plus its macrocell number, 309 here, and a buried node
  // under 600 plus it, 640 for macrocell 40. The foldback named "NA" on the next line must give no
  // line at all.
  t.mc(9).foldback = "fb9";
  t.mc(10).foldback = "NA";
  const std::string text = ReportPlacement(t.run, *t.fct);
  EXPECT_EQ(text,
            "\nPQFP160 Pin/Node Placement:\n"
            "------------------------------------\n"
            "Pin 2  = clk;\n"
            "Pin 5  = a5; /* MC 3 */\n"
            "Pin 12 = y12; /* MC 40 */ \n"
            "Pin 120 = far; /* MC 70 */ \n"
            "PINNODE 309 = fb9; /* MC 9 Foldback */\n"
            "PINNODE 640 = z; /* MC 40 Feedback */\n");
}

// The blanks follow the widths of both numbers: pin 33 with macrocell 7 gets a second blank before
// the 7 and none after the comment, while pin 12 with macrocell 40 above has one blank there and
// one at the end of the line.
TEST(FitReportPlacement, SmallMacrocellOnTwoDigitPinHasTwoBlanks) {
  Table t("PQFP160");
  t.mc(7).pin = 33;
  t.Output(t.mc(7), "q");
  EXPECT_EQ(LinesWith(ReportPlacement(t.run, *t.fct), "Pin 33"), "Pin 33 = q; /* MC  7 */\n");
}

// ---- UIM assignments and the block table ----

TEST(FitReportUim, NameLengthsSourcesAndGroups) {
  // The names of eight and seven letters stand on either side of a tab stop: the first needs two
  // tabs and the second three to reach column 24. The ending of the source chooses the letters,
  // "p" giving P and "fb" giving FB, and the line number becomes the MUX number.
  Table t;
  t.Route(1, 0, 3, "abcdefgh", "B3p");
  t.Route(1, 4, 12, "abcdefg", "A12fb");
  t.Route(1, 7, 2, "Zed", "C2fb");
  t.Route(1, 9, 5, "aa", "D5p");
  const std::string text = ReportUimAssignments(t.run, *t.fct);
  EXPECT_EQ(text,
            "\nUniversal-Interconnect-Multiplexer assignments\n"
            "------------------------------------------------\n"
            "FanIn assignment for block A [4]\n"
            "{\n"
            "Zed,\n"
            "abcdefgh,abcdefg,aa,\n"
            "}\n"
            "Multiplexer assignment for block A\n"
            "abcdefgh\t\t(MC3\tP)   : MUX 0\t\tRef (B3p)\n"
            "abcdefg\t\t\t(MC12\tFB)  : MUX 4\t\tRef (A12fb)\n"
            "Zed\t\t\t(MC2\tFB)  : MUX 7\t\tRef (C2fb)\n"
            "aa\t\t\t(MC5\tP)   : MUX 9\t\tRef (D5p)\n"
            "\n");
  // Route does not set pin_source, so the differing values show that writing the report also marks
  // the entries: 1 for a source at a pin, 0 for a macrocell feedback.
  EXPECT_EQ(t.run.uim.lines[0][0]->pin_source, 1);
  EXPECT_EQ(t.run.uim.lines[0][1]->pin_source, 0);
}

// Blocks 1 and 3 have one entry each and block 2 has none. The UIM section leaves block B out, but
// the block table still prints its row, with zero counts. The number in parentheses is the block's
// routed entries: (0) for B, (1) for C.
TEST(FitReportUim, BlockRoutingNothingHasNoEntryAndZeroLines) {
  Table t;
  t.Route(1, 0, 1, "a", "B1p");
  t.Route(3, 0, 1, "b", "B2p");
  const std::string uim = ReportUimAssignments(t.run, *t.fct);
  EXPECT_NE(uim.find("FanIn assignment for block A [1]"), std::string::npos);
  EXPECT_EQ(uim.find("block B"), std::string::npos);
  EXPECT_NE(uim.find("FanIn assignment for block C [1]"), std::string::npos);
  const std::string table = ReportBlockTable(t.run);
  EXPECT_NE(table.find("\nB: LC17\t- LC32\t\t0/16(0%)\t0/16(0%)\t0/16(0%)\t0/80(0%)\t(0)\t0"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("\nC: LC33\t- LC48\t\t0/16(0%)\t0/16(0%)\t0/16(0%)\t0/80(0%)\t(1)\t0"),
            std::string::npos);
  // Block H covers macrocells 7 * 16 + 1 = 113 to 128.
  EXPECT_NE(table.find("\nH: LC113- LC128\t\t"), std::string::npos) << "the last block has no tab";
}

TEST(FitReportBlockTable, CountsAndCapacities) {
  struct Case {
    std::string package;
    std::string io_total;
  };
  // Two I/O pins are used in each package and only the capacity changes. Percentages are cut, not
  // rounded: 2/80 is 2.5 and prints 2%, and 3/80 further down is 3.75 and prints 3%.
  for (const Case& c : std::vector<Case>{{"PQFP160", "2/96 \t(2%)"},
                                         {"PQFP100", "2/80 \t(2%)"},
                                         {"PLCC68", "2/48 \t(4%)"},
                                         {"PLCC84", "2/64 \t(3%)"}}) {
    SCOPED_TRACE(c.package);
    Table t(c.package);
    // Macrocell 1 drives output x, holds the buried node n and uses two product terms. Macrocell 2
    // has an input pin, a foldback and one term that belongs to x. That makes three terms, and two
    // I/O pins, one of them an input.
    t.Output(t.mc(1), "x");
    t.mc(1).node_name = "n";
    t.mc(1).pt_use = {1, 1, 0, 0, 0};
    t.mc(2).pin_signal = "in";
    t.mc(2).foldback = "f";
    t.mc(2).pterm_owner = "x";
    t.mc(2).pt_use = {1, 0, 0, 0, 0};
    // A dedicated pin is counted on its own line, 1 of 4, and not among the I/O pins, but it does
    // count as an input, which brings the input pins to 2.
    t.dedicated(1).pin_signal = "ck";
    const std::string table = ReportBlockTable(t.run);
    EXPECT_NE(table.find("\nA: LC1\t- LC16\t\t2/16(12%)\t2/16(12%)\t1/16(6%)\t3/80(3%)\t(0)\t1"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("\nTotal dedicated input used:\t1/4 \t(25%)"), std::string::npos);
    EXPECT_NE(table.find("\nTotal I/O pins used\t\t" + c.io_total), std::string::npos) << table;
    // Only two macrocells are occupied, yet the total is 3: it counts the things placed in them,
    // not the macrocells.
    EXPECT_NE(table.find("\nTotal Logic cells used \t\t3/128 \t(2%)"), std::string::npos);
    EXPECT_NE(table.find("\nTotal Nodes+FB/MCells \t\t3/128 \t(2%)"), std::string::npos);
    EXPECT_NE(table.find("\nTotal input pins \t\t2\nTotal output pins \t\t1\nTotal Pts \t\t\t3"),
              std::string::npos);
  }
}

// ---- Strategy ----

TEST(FitReportStrategy, ListLines) {
  Table t;
  fitkit::FitRunSettings& s = t.run.RunSettings();
  s.cascade_logic.on = true;
  s.output_fast = {true, {}};
  // Where an option is on and also has signals, the names are printed in place of the word. Two
  // names each get a comma and a trailing blank follows, while the single name of Foldback_logic
  // has no comma.
  s.mc_power.on = true;
  s.mc_power.signals.add("p1");
  s.mc_power.signals.add("p2");
  s.foldback_logic.signals.add("f1");
  s.twoclock.add("ck2");
  s.fast_inlatch = {true, {}};
  const std::string text = ReportStrategyText(t.run, "top");
  // The spelling and the blanks of the value differ from option to option ("on" after two blanks,
  // "ON", "OFF"), so each line is compared whole.
  EXPECT_EQ(LinesWith(text, "Cascade_logic"), " Cascade_logic =  on\n");
  EXPECT_EQ(LinesWith(text, "Xor_synthesis"), " Xor_synthesis = OFF\n");
  EXPECT_EQ(LinesWith(text, "Foldback_logic"), " Foldback_logic =  f1\n");
  EXPECT_EQ(LinesWith(text, "Output_fast"), " Output_fast = ON\n");
  EXPECT_EQ(LinesWith(text, "MC_power"), " MC_power =  p1,  p2, \n");
  EXPECT_EQ(LinesWith(text, "twoclock"), " twoclock = ck2 \n");
  EXPECT_EQ(LinesWith(text, "Fast_inlatch"), " Fast_inlatch = on\n");
  const std::string start = "\n****** Initial fitting strategy and property ******\n Pla_in_file = top.tt2\n";
  EXPECT_EQ(text.substr(0, start.size()), start);
  // The package type is the name without its pin count: PQFP160 gives PQFP.
  EXPECT_EQ(LinesWith(text, "Package_type"), " Package_type = PQFP\n");
}

// ---- Global assignments ----

TEST(FitReportGlobalAssign, ControlEquationsNeedingPatching) {
  for (const int count : {1, 2}) {
    SCOPED_TRACE(count);
    Table t("PQFP160", false, "INORDER = a b; OUTORDER = c1 c2 q; c1 = a * b; c2 = a + b; q = a;");
    // The register takes its clock from c1 and its reset from c2, which makes both of them control
    // equations. Its data equation q must not be reported.
    fitkit::Gate gate = fitkit::GateNew();
    gate.nameB = "r";
    gate.data = "q";
    gate.clock = "c1";
    gate.reset = "c2";
    fct_build::AddGate(*t.fct, fitkit::D_GATE, gate);
    // A control equation is reported once it sits on a macrocell as a node. With a count of 1 only
    // c1 is placed, so c2 is missing from the text. The summary line has its own wording for one
    // and for several, and the expected strings copy its spelling letter for letter.
    t.mc(5).node_name = "c1";
    if (count == 2) t.mc(6).node_name = "c2";
    const std::string text = ReportGlobalAssign(t.run, *t.fct);
    EXPECT_EQ(LinesWith(text, "patching"),
              count == 1 ? "c1 equation needs patching.\n1 control eqution need patching\n"
                         : "c1 equation needs patching.\nc2 equation needs patching.\n"
                           "2 control equtions need patching\n");
  }
}

TEST(FitReportGlobalAssign, GlobalAndDedicatedPins) {
  Table t;
  t.dedicated(1).pin_signal = "clk";
  // The global pin is entered in capitals and the site's signal in small letters; they have to
  // match regardless of case. The same pin is then listed twice, once as a global and once as a
  // dedicated pin, hence the doubled line below.
  t.run.place.global_pins.add("CLK");
  const std::string text = ReportGlobalAssign(t.run, *t.fct);
  const std::string line = "clk assigned to pin  " + std::to_string(t.dedicated(1).pin) + "\n";
  EXPECT_EQ(LinesWith(text, "assigned"), line + line);
}

// ---- Shown names and macrocell letters ----

TEST(FitReportNames, RegisterPinsShowTheRegister) {
  fitkit::FctPtr fct = fct_build::FromEqn(
      "INORDER = a; OUTORDER = d t l ck lk ar oe; d = a; t = a; l = a; ck = a;"
      " lk = a; ar = a; oe = a;");
  auto add = [&](int kind, const char* name, const char* data, const char* clock) {
    fitkit::Gate gate = fitkit::GateNew();
    gate.nameB = name;
    gate.data = data;
    gate.clock = clock;
    fct_build::AddGate(*fct, kind, gate);
  };
  // The order matters: rd has to be added first, because Gates.at(1), counted from 1, is used
  // below to give it a reset and an output enable.
  add(fitkit::D_GATE, "rd", "d", "ck");
  add(fitkit::T_GATE, "rt", "t", "");
  add(fitkit::L_GATE, "rl", "l", "lk");
  fct_build::Wiring(*fct).Gates.at(1)->gate()->reset = "ar";
  fct_build::Wiring(*fct).Gates.at(1)->gate()->oe = "oe";
  for (const char* name : {"d", "t", "l", "ck", "lk", "ar", "oe"}) fct_build::AddAlias(*fct, name, "");
  struct Case {
    const char* name;
    const char* shown;
  };
  // An equation that feeds a register is shown as the register's name and the input it feeds. A
  // clock gives "C" on the D register but "LH" on the latch, and a plain input such as a keeps its
  // own name.
  for (const Case& c : {Case{"d", "rd.D"}, Case{"t", "rt.T"}, Case{"l", "rl.L"}, Case{"ck", "rd.C"},
                        Case{"lk", "rl.LH"}, Case{"ar", "rd.AR"}, Case{"oe", "rd.OE"}, Case{"a", "a"}})
    EXPECT_EQ(ReportSignalName(*fct, c.name), c.shown) << c.name;
}

TEST(FitReportNames, MacrocellLetters) {
  // An untouched site is combinational, with no clock, enable, reset or preset.
  McSite site;
  EXPECT_EQ(McDcerpLetters(site), "C----");
  site.gate_kind = 3;
  site.clock_code = 9;
  site.reset_code = 4;
  site.pt_use = {1, 1, 0, 7, 5};
  EXPECT_EQ(McDcerpLetters(site),
            "Dgeg"
            "p");
  // The total counts the slots in use, not their values: {1, 1, 0, 7, 5} has four that are not
  // zero.
  EXPECT_EQ(McTotalPterms(site), 4);
  site.pt_use = {0, 0, 4, 3, 6};
  site.clock_code = 17;
  site.reset_code = 0;
  site.gate_kind = 2;
  EXPECT_EQ(McDcerpLetters(site), "Tc-r-");
  EXPECT_EQ(McOeText(site), "PT");
  // The 6 in the last slot is what made the text "PT" above. With it cleared the text follows
  // oe_select: 11 to 16 name OE0 to OE5 (the code less 11), 17 is always on, 18 is off, and the
  // codes 0 and 19 outside that range give an empty text.
  site.pt_use[4] = 0;
  for (const auto& [code, text] : std::vector<std::pair<int, std::string>>{
           {11, "OE0"}, {16, "OE5"}, {17, "on"}, {18, "--"}, {0, ""}, {19, ""}}) {
    site.oe_select = code;
    EXPECT_EQ(McOeText(site), text) << code;
  }
}

// ---- Pin files ----

TEST(FitReportPinFiles, ChipAndBlockForms) {
  Table t("PQFP100", true);
  t.Output(t.mc(40), "Y");
  t.mc(40).node_name = "Z";
  t.dedicated(2).pin_signal = "oe1pin";
  // Names are padded to 40 characters in the block form: "Y" is followed by 39 blanks and "TDI" by
  // 37. This one has 45, so it must appear uncut with no blank before the colon.
  const std::string long_name(45, 'n');
  t.dedicated(3).pin_signal = long_name;
  const std::string pin = PinFileWriteChip(t.run, "dir/top");
  // The pin line of a macrocell and the line of its buried node are looked for as one string, so
  // they must follow each other directly. The node number is 600 plus the macrocell number.
  const std::string y = "Y\t\t\t\t\t: " + std::to_string(t.mc(40).pin) + "\nZ\t\t\t\t\t: 640\n";
  EXPECT_EQ(pin.substr(0, pin.find('\n') + 1), "CHIP \"dir/top\" ASSIGNED TO AN PQFP100\n");
  EXPECT_NE(pin.find(y), std::string::npos) << pin;
  // The dedicated inputs come after every macrocell line, in their order; the JTAG pins are
  // ordinary lines.
  EXPECT_LT(pin.find(y), pin.find("oe1pin"));
  EXPECT_LT(pin.find("oe1pin"), pin.find(long_name));
  for (const char* jtag : {"TDI\t", "TMS\t", "TCK\t", "TDO\t"})
    EXPECT_NE(pin.find(jtag), std::string::npos) << jtag;

  const std::string io = PinFileWriteBlock(t.run, "dir/top");
  EXPECT_EQ(io.substr(0, 46), "CHIP \"dir/top\"\nBEGIN\n\n    DEVICE = \"PQFP100\";\n");
  EXPECT_NE(
      io.find("    \"Y\"" + std::string(39, ' ') + ": OUTPUT_PIN = " + std::to_string(t.mc(40).pin) + " ;\n"),
      std::string::npos)
      << io;
  EXPECT_NE(io.find("    \"Z\"" + std::string(39, ' ') + ": NODE_NUM = 640 ;\n"), std::string::npos);
  EXPECT_NE(io.find("    \"" + long_name + "\": INPUT_PIN = " + std::to_string(t.dedicated(3).pin) + " ;\n"),
            std::string::npos);
  EXPECT_NE(io.find("    \"TDI\"" + std::string(37, ' ') + ": INPUT_PIN = "), std::string::npos);
  EXPECT_EQ(io.substr(io.size() - 5), "END;\n");
}

// JTAG is off in this table, so the chip form can be compared whole: a heading and one line, with
// none for the JTAG pins or for sites without a signal.
TEST(FitReportPinFiles, NoBuriedNodeNoNodeLines) {
  Table t("PQFP100");
  t.Output(t.mc(1), "x");
  EXPECT_EQ(PinFileWriteBlock(t.run, "top").find("NODE_NUM"), std::string::npos);
  EXPECT_EQ(PinFileWriteChip(t.run, "top"),
            "CHIP \"top\" ASSIGNED TO AN PQFP100\nx\t\t\t\t\t: " + std::to_string(t.mc(1).pin) + "\n");
}

TEST(FitReportPinFiles, PinFileReaderTakesThePinText) {
  Table t("PQFP100");
  t.Output(t.mc(40), "Y");
  t.mc(40).node_name = "Z";
  t.dedicated(1).pin_signal = "clk";
  // The reader gets a run and a console of its own, so an empty console afterwards means that it
  // accepted every line without a message.
  std::ostringstream console;
  fitkit::KitRun kit(console);
  fitkit::List<fitkit::UserPin> pins;
  fitkit::PinFileReadText(kit, PinFileWriteChip(t.run, "top"), "top.pin", pins);
  EXPECT_EQ(console.str(), "");
  ASSERT_EQ(pins.count(), 3);
  EXPECT_EQ(pins.at(1).name, "Y");
  EXPECT_EQ(pins.at(1).pin, t.mc(40).pin);
  EXPECT_EQ(pins.at(2).name, "Z");
  // The buried node comes back through the same field as a pin; its number 640 is what tells it
  // from a real pin.
  EXPECT_EQ(pins.at(2).pin, 640);
  EXPECT_EQ(pins.at(3).name, "clk");
  EXPECT_EQ(pins.at(3).pin, t.dedicated(1).pin);
}

// ---- The report file ----

class FitReportFile : public test_support::ScratchDirTest {};

TEST_F(FitReportFile, OpenedReportIsWrittenWholeWhenClosed) {
  Table t;
  t.run.settings.command_text = "fit -i top.tt2";
  const std::string base = (dir_ / "top").string();
  // An older report under the same name shows that opening does not touch it: the new text is held
  // back and replaces the file only at ReportClose.
  std::ofstream(base + ".fit") << "an earlier report\n";
  ASSERT_TRUE(ReportOpen(t.run, base));
  FitReport(t.run, "a pass line\n");
  EXPECT_EQ(test_support::read_text(base + ".fit"), "an earlier report\n") << "written only when closed";
  ReportClose(t.run);
  const std::string text = test_support::read_text(base + ".fit");
  // The first 54 characters end inside the month's name. The rest of the date is checked only by
  // its year, in the next comparison.
  EXPECT_EQ(text.substr(0, 54), "Quarn QZV7180AS Fitter Version 1.8.7.8 ,running Fri Fe");
  EXPECT_NE(text.find(" 1971\n\nfit -i top.tt2\n\na pass line\n"), std::string::npos) << text;
  EXPECT_EQ(t.run.host.Report().stream, nullptr);
  EXPECT_EQ(Names(dir_), "tools top.fit ") << "no temporary left";
}

// A stage whose report is the one of report/.
class ReportOutputs final : public OutputStage {
 public:
  // The cpld:: prefix is needed: inside the class the bare name finds this member first, which
  // would call itself without end.
  bool ReportOpen(CpldRun& run, const std::string& base) override { return cpld::ReportOpen(run, base); }
  void ReportStrategy(CpldRun& run, const std::string& stem) override { cpld::ReportStrategy(run, stem); }
  void ReportWrite(CpldRun& run, const fitkit::Fct& fct) override {
    cpld::ReportWrite(run, fct, run.settings.output_base);
  }
  bool FuseMap(CpldRun&, const fitkit::Fct&) override { return true; }
  std::optional<std::string> JedecText(CpldRun&, const std::string&) override { return std::nullopt; }
  std::string PinChipText(CpldRun&, const std::string&) override { return {}; }
  std::string PinBlockText(CpldRun&, const std::string&) override { return {}; }
};

TEST_F(FitReportFile, ReportThatCannotBeCreatedFailsTheRunAndGetsNothing) {
  std::ostringstream console;
  CpldRun run(Qzv7180Device(), console);
  run.program_dir = std::string(DROM_SHARED_DIR) + "/";  // the set-up would succeed otherwise
  ReportOutputs outputs;
  run.outputs = &outputs;
  const std::string base = (dir_ / "top").string();
  fs::create_directory(base + ".fit");  // the report's name is taken by a directory
  std::ofstream(base + ".tt2") << test_support::read_text(kFixtures / "registered.tt2");
  std::optional<fitkit::ParamList> params;
  ASSERT_EQ(fitkit::ParamListFromString(run.kit, "-i " + base + ".tt2", params), 1);
  // Set outside the command and null from the start, so it stays null if the set-up is left before
  // it returns a value.
  fitkit::FctPtr* fct = nullptr;
  fitkit::KitRunCommand(run.kit, [&] {
    fct = FitCommandSetUp(run, *params);
    return 0;
  });
  EXPECT_EQ(fct, nullptr) << "the run fails";
  EXPECT_EQ(run.error_number(), fit_error::kFileOpen);
  EXPECT_NE(console.str().find("Cannot open  file " + base + ".fit\n"), std::string::npos) << console.str();
  EXPECT_EQ(run.host.Report().stream, nullptr);
  // Nothing written later reaches a report: not the pass lines, not the final part.
  FitReport(run, "a pass line\n");
  ReportWrite(run, *fct_build::FromEqn("INORDER = a; OUTORDER = x; x = a;"), base);
  ReportClose(run);
  // Closing must not have replaced or removed the directory that holds the report's name.
  EXPECT_TRUE(fs::is_directory(base + ".fit"));
  EXPECT_EQ(run.host.ReportText(), "");
  EXPECT_EQ(Names(dir_), "tools top.fit top.tt2 ") << "the design and the directory only";
}

// ---- A fitted design ----

// The fuse map's fields of the fixture's two outputs, as the fuse map sets them: q a D
// register on global clock 1 with a product-term reset (XXL_10), z a sum of two terms; both
// always enabled.
void SetFuseFields(CpldRun& run) {
  // FittedFinalPart runs no fuse map, so these fields, from which the report takes its letters and
  // enable texts, are filled in by hand. The sites are found by signal name because the placement
  // decides where q and z end up.
  for (McSite& site : run.host.McSites()) {
    if (site.pin_signal == "q") {
      site.gate_kind = fitkit::D_GATE;
      site.clock_code = 8;
      site.pt_use = {1, 1, 4, 0, 0};
      site.oe_select = 17;
    } else if (site.pin_signal == "z") {
      site.pt_use = {1, 1, 0, 0, 0};
      site.oe_select = 17;
    }
  }
}

// Fits the fixture as the fit command does (set-up, preparation, the passes), then gives the
// final part of its report.
std::string FittedFinalPart(const fs::path& dir, const std::string& stem, bool fits, std::string& strategy) {
  std::ostringstream console;
  CpldRun run(Qzv7180Device(), console);
  run.program_dir = std::string(DROM_SHARED_DIR) + "/";
  // The clock stands still, so that times in the report are the same on each run and the text can
  // be compared with the golden file.
  run.kit.clock = [] { return std::time_t{86400 * 400}; };
  const fs::path input = dir / (stem + ".tt2");
  // The fixture is copied into the scratch directory and the output base set beside it, which
  // keeps the source tree free of results.
  std::ofstream(input) << test_support::read_text(kFixtures / (stem + ".tt2"));
  const std::string base = (dir / stem).string();
  std::optional<fitkit::ParamList> params;
  EXPECT_EQ(fitkit::ParamListFromString(run.kit, "-i " + input.string() + " -o " + base, params), 1);
  run.placement = &CpldPlacement();
  std::string text;
  fitkit::KitRunCommand(run.kit, [&] {
    fitkit::FctPtr* fct = FitCommandSetUp(run, *params);
    // Each of these exits leaves the text empty, and the check after the command then fails with
    // the console output.
    if (fct == nullptr || !*fct || !FitPrepare(run, *fct, base)) return 0;
    run.driver.block_input_limit = kBlockInputStart;
    // The copy is taken after the preparation and before the passes: it keeps the prepared design
    // as the reference while the passes work on the design itself.
    const fitkit::FctPtr reference = fitkit::FctCopy(run.kit, fct->get());
    const std::optional<int> state = FitPasses(run, *fct, *reference, run.RunSettings().preassign_mode);
    EXPECT_EQ(state, pass_state::kFits) << console.str();
    // The report takes block 1 as block A, as the UIM tests above show, so the indices are raised
    // after the passes and before any report text is made.
    StagePlacement(run).RaiseUimBlockIndices(run);
    // The flag is set by hand, whatever the passes found, so that one fitted design can yield both
    // the report of a success and that of a failure.
    run.driver.fits = fits;
    SetFuseFields(run);
    strategy = ReportStrategyText(run, stem);
    text = ReportFinalText(run, **fct, stem);
    return 1;
  });
  EXPECT_FALSE(text.empty()) << console.str();
  return text;
}

TEST_F(FitReportFile, GoldenFinalPartOfAFittedDesign) {
  std::string strategy;
  const std::string text = FittedFinalPart(dir_, "registered", true, strategy);
  const fs::path golden = kFixtures / "registered.fit";
  // With the variable set, the golden file is first rewritten from the present output, and the
  // comparison below then passes by itself: check the changed file by eye. The stream is a
  // temporary, closed at the end of its statement, so the read that follows sees the whole text.
  if (std::getenv("DROM_UPDATE_GOLDEN") != nullptr)
    std::ofstream(golden, std::ios::binary) << strategy << text;
  EXPECT_EQ(strategy + text, test_support::read_text(golden));
}

// The design is fitted just as for the golden text and only the fits flag differs, so the warning
// in place of the JEDEC message and the "does not fit" ending come from that flag alone.
TEST_F(FitReportFile, DesignThatDoesNotFitStillGetsTheFinalPart) {
  std::string strategy;
  const std::string text = FittedFinalPart(dir_, "registered", false, strategy);
  EXPECT_NE(text.find("Warning : JEDEC file not created\n"), std::string::npos);
  EXPECT_EQ(text.find("Creating JEDEC file"), std::string::npos);
  EXPECT_NE(
      text.find("\n----------------  End fitter\n$Device PQFP100 does not fit \nZORN7180 completed in 0.00 "
                "seconds\n"),
      std::string::npos)
      << text;
}

}  // namespace fit_report_test
}  // namespace drom::cpld

// The fitted PLA writer, the equation listing and the dotted form they share: registers,
// latches and tri-state drivers of hand-made fitted systems written as dotted names (a table
// of the exact PLA bodies), their meaning checked by berkeley-abc, the file the PLA goes to,
// and the safe save.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/readers/eqn_reader.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"
#include "fitters/kit/writers/eqn_text.hpp"
#include "fitters/kit/writers/programmed_logic.hpp"
#include "fitters/kit/writers/tt3_text.hpp"
#include "fitters/kit/writers/wiring_to_dotted.hpp"
#include "tests/support/pla_abc.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"
#include "tests/support/without_file_rights.hpp"

namespace tt3_test {

namespace fs = std::filesystem;
using namespace drom::fitkit;

FctPtr Read(KitRun& run, const std::string& text) {
  FctPtr fct;
  EXPECT_EQ(EqnReadSpec(run, text, fct), 1) << text;
  return fct;
}

// The PLA from ".type" on.
std::string Body(const std::string& tt3) {
  const std::size_t start = tt3.find(".type");
  return start == std::string::npos ? tt3 : tt3.substr(start);
}

// A D register on the pin X, as the fitter's reader makes it: the pin X is the register's
// output XQ, the data XD an output of its own without a pin.
const char* const kRegister =
    "INORDER = CLK A B XQ;\nOUTORDER = X XD;\nX = XQ;\nXD = A * B + !XQ;\n"
    "EXTRA_WIRING =\nD_GATE r X CLK %K * * * * XD * * * * * XQ * *\nCONNECTORS =\nXQ X\nXD *\n";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A latch on the pin C, its enable G.
const char* const kLatch =
    "INORDER = G A CQ;\nOUTORDER = C CL;\nC = CQ;\nCL = A;\n"
    "EXTRA_WIRING =\nL_GATE l C G L1 * * * * CL * * * * * CQ * *\nCONNECTORS =\nCQ C\nCL *\n";

// A tri-state driver on the pin Y, enabled by E.
const char* const kTristate =
    "INORDER = E A YZ;\nOUTORDER = Y YD;\nY = YZ;\nYD = A;\n"
    "EXTRA_WIRING =\nTH_GATE t Y * NULL * * * E YD * * * * * YZ * YZ\nCONNECTORS =\nYZ Y\nYD *\n";

// A register on the node N (no pin): N is a local.
const char* const kNode =
    "INORDER = CLK A NQ;\nOUTORDER = ND;\nN = NQ;\nND = A;\n"
    "EXTRA_WIRING =\nD_GATE r N CLK RECK * * * * ND * * * * * NQ * *\nCONNECTORS =\nNQ N\nND *\n";

struct PlaCase {
  const char* name;
  std::string eqn;
  bool drom_tool;
  std::vector<std::string> inverted;  // variables the fitter implements inverted
  std::string body;                   // the expected PLA from ".type" on
  std::string meaning;                // EQN over the PLA's names, '.' as '_': what abc must find equal
};

std::vector<PlaCase> PlaCases() {
  const std::string reg_meaning = "INORDER = CLK A B X_Q;\nOUTORDER = X_D X_C;\nX_D = A*B + !X_Q;\n";
  const std::string reg_body = ".type fr\n.i 4\n.o 2\n.ilb CLK A B X.Q\n.ob X.D X.C\n.p 3\n";
  return {
      {"rising_clock",
       Replace(kRegister, "%K", "RECK"),
       false,
       {},
       reg_body + "-11-\t1~\n---0\t1~\n1---\t~1\n.end\n",
       reg_meaning + "X_C = CLK;\n"},
      {"falling_clock",
       Replace(kRegister, "%K", "FECK"),
       false,
       {},
       reg_body + "-11-\t1~\n---0\t1~\n0---\t~1\n.end\n",
       reg_meaning + "X_C = !CLK;\n"},
      {"inverted_output",
       Replace(kRegister, "%K", "RECK"),
       false,
       {"XD"},
       reg_body + "-11-\t0~\n---0\t0~\n1---\t~1\n.end\n",
       reg_meaning + "X_C = CLK;\n"},
      {"latch_drom",
       kLatch,
       true,
       {},
       ".type fr\n.i 2\n.o 2\n.ilb G A\n.ob C.L C.LE\n.p 2\n-1\t1~\n1-\t~1\n.end\n",
       "INORDER = G A;\nOUTORDER = C_L C_LE;\nC_L = A;\nC_LE = G;\n"},
      {"latch_other_tool",
       kLatch,
       false,
       {},
       ".type fr\n.i 2\n.o 2\n.ilb G A\n.ob C.L C.LH\n.p 2\n-1\t1~\n1-\t~1\n.end\n",
       "INORDER = G A;\nOUTORDER = C_L C_LH;\nC_L = A;\nC_LH = G;\n"},
      {"tristate",
       kTristate,
       false,
       {},
       ".type fr\n.i 2\n.o 2\n.ilb E A\n.ob Y Y.OE\n.p 2\n-1\t1~\n1-\t~1\n.end\n",
       "INORDER = E A;\nOUTORDER = Y Y_OE;\nY = A;\nY_OE = E;\n"},
      {"buried_node",
       kNode,
       false,
       {},
       ".type fr\n.i 2\n.o 2\n.ilb CLK A\n.ob N.D N.C\n.p 2\n-1\t1~\n1-\t~1\n.end\n",
       "INORDER = CLK A;\nOUTORDER = N_D N_C;\nN_D = A;\nN_C = CLK;\n"},
  };
}

// The PLA as berkeley-abc's read_pla takes it: names without '.', and an inverted output's
// "0" marks read as the members of its cubes they are ("~" marks the cubes of others).
std::string ForAbc(const std::string& tt3) {
  std::istringstream in(Body(tt3));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(".ilb ", 0) == 0 || line.rfind(".ob ", 0) == 0) {
      for (std::size_t k = 3; k < line.size(); ++k) line[k] = line[k] == '.' ? '_' : line[k];
    } else if (const std::size_t tab = line.find('\t'); tab != std::string::npos) {
      for (std::size_t k = tab; k < line.size(); ++k) line[k] = line[k] == '0' ? '1' : line[k];
    }
    out += line + "\n";
  }
  return out;
}

class KitTt3Pla : public ::testing::TestWithParam<PlaCase> {};

TEST_P(KitTt3Pla, WritesDottedNames) {
  const PlaCase& c = GetParam();
  std::ostringstream console;
  KitRun run(console);
  run.host->RunSettings().drom_tool = c.drom_tool;
  const FctPtr fct = Read(run, c.eqn);
  ASSERT_TRUE(fct);
  for (const std::string& name : c.inverted) FctVarFromName(*fct, name)->polarity = -1;
  const std::optional<std::string> text = Tt3Text(run, "top", *fct, false);
  ASSERT_TRUE(text) << console.str();
  EXPECT_EQ(Body(*text), c.body) << *text << console.str();

  drom::test_support::ScratchDir dir;
  std::ofstream(dir.path() / "top.pla") << ForAbc(*text);
  std::ofstream(dir.path() / "meaning.eqn") << c.meaning;
  const int same =
      drom::test_support::abc_equivalent(dir.path() / "top.pla", dir.path() / "meaning.eqn", dir.path());
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0) << ForAbc(*text);
  // The check sees a difference: the meaning with its first output inverted.
  std::string inverted = c.meaning;
  inverted.insert(inverted.find(" = ", inverted.find("OUTORDER") + 10) + 3, "!(");
  inverted.insert(inverted.find(";", inverted.find("!(")), ")");
  std::ofstream(dir.path() / "inverted.eqn") << inverted;
  EXPECT_EQ(
      drom::test_support::abc_equivalent(dir.path() / "top.pla", dir.path() / "inverted.eqn", dir.path()), 1)
      << inverted;
}

INSTANTIATE_TEST_SUITE_P(Cases, KitTt3Pla, ::testing::ValuesIn(PlaCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace tt3_test

namespace tt3_test {

// One macrocell per pin or node, in the order given: pin k sits in macrocell k on pin k + 10,
// the nodes follow.
std::vector<McSite> FakeFit(const std::vector<std::string>& pins, const std::vector<std::string>& nodes) {
  std::vector<McSite> sites;
  for (const std::string& pin : pins) {
    McSite site;
    site.pin_signal = pin;
    site.block = 1;
    site.macrocell = static_cast<int>(sites.size()) + 1;
    site.pin = site.macrocell + 10;
    sites.push_back(site);
  }
  for (const std::string& node : nodes) {
    McSite site;
    site.node_name = node;
    site.block = 1;
    site.macrocell = static_cast<int>(sites.size()) + 1;
    sites.push_back(site);
  }
  return sites;
}

TEST(KitTt3Header, NamesPinsAndNodesFromTheFit) {
  std::ostringstream console;
  KitRun run(console);
  run.host->RunSettings().device_number = "P7100";
  run.host->RunSettings().fitter_version = "2.1";
  run.host->McSites() = FakeFit({"A"}, {"N"});  // N in macrocell 2; CLK has no pin
  const FctPtr fct = Read(run, kNode);
  ASSERT_TRUE(fct);
  const std::optional<std::string> text = Tt3Text(run, "dir.tt/top.tt2", *fct, false);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->substr(0, text->find(".type")),
            "#$ TOOL ABEL Quarn P7100 2.1\n#$ MODULE top\n#$ JEDECFILE top\n#$ PINS 2 CLK:0 A:11 \n"
            "#$ NODES 1 N:602 \n");
  const FitReport& report = run.host->Report();
  EXPECT_EQ(report.inputs, 2);
  EXPECT_EQ(report.outputs, 2);
  EXPECT_EQ(report.pins, 2);
  EXPECT_EQ(report.nodes, 1);
  EXPECT_EQ(report.product_terms, 2);

  run.host->RunSettings().drom_tool = true;
  const std::optional<std::string> bare = Tt3Text(run, "top", *fct, true);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->substr(0, bare->find(".type")),
            "#$ TOOL DROM Quarn P7100 2.1\n#$ MODULE top\n#$ JEDECFILE top\n");
}

// The file name's own extension decides, never a ".tt" met elsewhere in the path.
TEST(KitTt3Write, FileNameFollowsTheNamesOwnExtension) {
  const struct {
    const char* design;
    const char* file;
  } cases[] = {
      {"top", "top.tt3"},
      {"top.tt2", "top.tt3"},
      {"top.TT3", "top.TT3"},
      {"rel.tt/top", "rel.tt/top.tt3"},
      {"rel.tt\\top", "rel.tt\\top.tt3"},
      {"a.ttx.b/top.eqn", "a.ttx.b/top.eqn.tt3"},
      {"dir/top.tt", "dir/top.tt3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Tt3FileName(c.design), c.file) << c.design;
}

TEST(KitTt3Write, NeverWritesOverTheDesignsInput) {
  drom::test_support::ScratchDir dir;
  const std::string input = (dir.path() / "top.tt3").string();
  std::ofstream(input) << "the design\n";
  std::ostringstream console;
  KitRun run(console);
  const FctPtr fct = Read(run, kNode);
  ASSERT_TRUE(fct);
  const int result = KitRunCommand(run, [&] { return Tt3Write(run, input, *fct, 0, input.c_str()); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(run.error_number, kit_error::kFileOpen);
  EXPECT_NE(console.str().find("Can not Open File : " + input + " !"), std::string::npos) << console.str();
  EXPECT_EQ(drom::test_support::read_text(input), "the design\n");

  // A design read from top.tt2 gets top.tt3 beside it; its input stays as it was.
  const std::string tt2 = (dir.path() / "top.tt2").string();
  std::ofstream(tt2) << "the design\n";
  EXPECT_EQ(KitRunCommand(run, [&] { return Tt3Write(run, tt2, *fct, 0, tt2.c_str()) == 0 ? 1 : 0; }), 1);
  EXPECT_EQ(drom::test_support::read_text(tt2), "the design\n");
  EXPECT_EQ(drom::test_support::read_text(input).rfind("#$ TOOL", 0), 0u);
}

TEST(KitTt3Write, AFileThatCannotBeWrittenLeavesTheOlderOne) {
  drom::test_support::ScratchDir dir;
  const fs::path old_file = dir.path() / "top.tt3";
  std::ofstream(old_file) << "older fit\n";
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  std::ostringstream console;
  KitRun run(console);
  const FctPtr fct = Read(run, kNode);
  ASSERT_TRUE(fct);
  int result = 0;
  {
    const drom::test_support::WithoutFileRights unprivileged;  // root writes into any directory
    result = KitRunCommand(
        run, [&] { return Tt3Write(run, (dir.path() / "top").string(), *fct, 0) == 0 ? 1 : 0; });
  }
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(run.error_number, kit_error::kFileOpen);
  EXPECT_EQ(drom::test_support::read_text(old_file), "older fit\n");
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<fs::path>{"top.tt3"});
}

// The listing: the dotted equations under the device's heading, XOR pairs when the fitter
// synthesises XORs, complemented locals and inverted outputs with "!".
TEST(KitTt3Listing, PrintsTheDottedEquations) {
  std::ostringstream console;
  KitRun run(console);
  run.host->RunSettings().device_name = "QZV7100";
  const FctPtr fct = Read(run,
                          "INORDER = CLK A B XQ;\nOUTORDER = X XD Y;\nX = XQ;\nXD = A * B + !XQ;\n"
                          "Y = A * !B + !A * B;\n"
                          "EXTRA_WIRING =\nD_GATE r X CLK FECK * * * * XD * * * * * XQ * *\n"
                          "CONNECTORS =\nXQ X\nXD *\n");
  ASSERT_TRUE(fct);
  FctVarFromName(*fct, "XD")->polarity = -1;
  std::ostringstream plain;
  FctWriteProgrammedLogic(run, plain, *fct);
  EXPECT_EQ(plain.str(),
            "\nQZV7100 programmed logic:\n-----------------------------------\n"
            "!X.D = ((A & B)\n\t# !X.Q);\n\nY = ((A & !B)\n\t# (!A & B));\n\nX.C = !CLK;\n\n");
  run.host->Lists().xor_synthesis = true;
  std::ostringstream xors;
  FctWriteProgrammedLogic(run, xors, *fct);
  EXPECT_NE(xors.str().find("Y = A $ B;\n"), std::string::npos) << xors.str();
  EXPECT_EQ(FctVarFromName(*fct, "XD")->name, "XD");  // the caller's system is unchanged
}

}  // namespace tt3_test

namespace tt3_test {

// The names of a "#$ PINS" or "#$ NODES" line of a PLA text, marks and numbers left out.
std::vector<std::string> Declared(const std::string& pla, const std::string& keyword) {
  std::vector<std::string> names;
  const std::size_t at = pla.find("#$ " + keyword + " ");
  if (at == std::string::npos) return names;
  std::istringstream line(pla.substr(at, pla.find('\n', at) - at));
  std::string word;
  line >> word >> word >> word;  // "#$", the keyword, the count
  while (line >> word) names.push_back(word.substr(0, word.find_first_of("+-:")));
  return names;
}

// The fitted PLA of fct on the fake fit of the pins and nodes the design declares.
std::string FittedPla(KitRun& run, const Fct& fct, const std::string& design) {
  run.host->McSites() = FakeFit(Declared(design, "PINS"), Declared(design, "NODES"));
  return Tt3Text(run, "top", fct, false).value_or("");
}

// The marks of each output column of a PLA's rows (a set of characters per column).
std::vector<std::string> ColumnMarks(const std::string& pla) {
  std::vector<std::string> marks;
  std::istringstream in(Body(pla));
  for (std::string line; std::getline(in, line);) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string outputs = line.substr(tab + 1);
    marks.resize(std::max(marks.size(), outputs.size()));
    for (std::size_t c = 0; c < outputs.size(); ++c) {
      if (marks[c].find(outputs[c]) == std::string::npos) marks[c] += outputs[c];
    }
  }
  for (std::string& m : marks) std::sort(m.begin(), m.end());
  return marks;
}

// berkeley-abc's verdict on two fitted PLAs, "0" marks read as members of their cubes and
// node columns composed into their users (0 equivalent, 1 not, 77 abc missing).
int AbcSamePlas(const std::string& a, const std::string& b) {
  drom::test_support::ScratchDir dir;
  return drom::test_support::abc_same_composed(ForAbc(a), ForAbc(b), '1', dir.path());
}

struct RoundTripCase {
  const char* file;
  // The fitted form writes a latch enabled low as one enabled high on the complemented
  // enable, so its wiring reads back with the other clock kind (and then stays).
  bool latch_enabled_low = false;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.file; }

class KitTt3RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// A ".tt2" design, read and written as a fitted PLA on a fake fit, reads back with the same
// wiring and equations that berkeley-abc finds equal; written again it gives the same PLA.
// With its outputs implemented inverted, their columns hold "0" marks for the same cubes.
TEST_P(KitTt3RoundTrip, ReadsBackWhatItWrote) {
  const std::string design = drom::test_support::read_text(
      fs::path(DROM_SOURCE_DIR) / "fitters/kit/tests/fixtures/tt2" / GetParam().file);
  std::ostringstream console;
  KitRun run(console);
  FctPtr first;
  ASSERT_EQ(Tt2Read(run, design, first), 1) << console.str();
  const std::string written = FittedPla(run, *first, design);
  ASSERT_FALSE(written.empty()) << console.str();

  std::ostringstream console_back;
  KitRun back(console_back);
  FctPtr second;
  ASSERT_EQ(Tt2Read(back, written, second), 1) << console_back.str() << written;
  EXPECT_EQ(console_back.str(), "");
  const std::string again = FittedPla(back, *second, design);
  if (GetParam().latch_enabled_low) {
    ASSERT_EQ(first->Wiring->Gates.at(1)->gate()->clockKind, kClockL0);
    ASSERT_EQ(second->Wiring->Gates.at(1)->gate()->clockKind, kClockL1);
    FctPtr third;
    ASSERT_EQ(Tt2Read(back, again, third), 1) << console_back.str() << again;
    EXPECT_TRUE(WiringEqual(second->Wiring.get(), third->Wiring.get())) << again;
  } else {
    EXPECT_TRUE(WiringEqual(first->Wiring.get(), second->Wiring.get())) << written;
  }
  const int same = AbcSamePlas(written, again);
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0) << written << again;
  // The check notices a lost cube (a PLA of one cube feeds only its own pin back).
  const std::size_t end = written.rfind(".end");
  const std::size_t last_row = written.rfind('\n', end - 2) + 1;
  if (std::count(written.begin(), written.end(), '\t') > 1) {
    const std::string short_of_a_row = written.substr(0, last_row) + written.substr(end);
    EXPECT_EQ(AbcSamePlas(written, short_of_a_row), 1) << short_of_a_row;
  }

  // Every output the fitter implements inverted: the same cubes, marked "0" in its column.
  std::vector<std::string> inverted;
  for (const auto& var : first->Out) {
    var->polarity = -1;
    inverted.push_back(var->name);
  }
  const std::string written_inverted = FittedPla(run, *first, design);
  std::vector<std::string> marks = ColumnMarks(written);
  const std::vector<std::string> marks_inverted = ColumnMarks(written_inverted);
  ASSERT_EQ(marks.size(), marks_inverted.size());
  int flipped = 0;
  for (std::size_t c = 0; c < marks.size(); ++c) {
    if (marks[c] == marks_inverted[c]) continue;
    std::replace(marks[c].begin(), marks[c].end(), '1', '0');
    std::sort(marks[c].begin(), marks[c].end());
    EXPECT_EQ(marks_inverted[c], marks[c]) << "column " << c << "\n" << written_inverted;
    ++flipped;
  }
  EXPECT_GE(flipped, 1) << written_inverted;
  EXPECT_EQ(AbcSamePlas(written, written_inverted), 0) << written_inverted;
}

// Every register kind the macrocell has, tri-state drivers, XOR outputs and plain logic. JK
// and RS registers are left out: the dotted form has no J, K, R or S column, so mapping
// turns them into D registers before a fit.
INSTANTIATE_TEST_SUITE_P(Fixtures, KitTt3RoundTrip,
                         ::testing::Values(RoundTripCase{"d_register.tt2"}, RoundTripCase{"t_register.tt2"},
                                           RoundTripCase{"latch.tt2", true}, RoundTripCase{"latch_high.tt2"},
                                           RoundTripCase{"register_oe.tt2"},
                                           RoundTripCase{"reg_alias_ext.tt2"}, RoundTripCase{"tristate.tt2"},
                                           RoundTripCase{"xor_output.tt2"}, RoundTripCase{"xor_register.tt2"},
                                           RoundTripCase{"inverted_pins.tt2"},
                                           RoundTripCase{"pin_feedback.tt2"}),
                         [](const auto& info) {
                           const std::string file = info.param.file;
                           return file.substr(0, file.find('.'));
                         });

}  // namespace tt3_test

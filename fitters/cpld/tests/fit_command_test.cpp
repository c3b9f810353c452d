// The fit command: its options and their defaults, the strategy items as settings, the device
// names of each build, the order of defaults, PROPERTY lines and command-line keys, the
// netlist steps, and every failure's error number, each reached by a small design.
#include "fitters/cpld/command/fit_command.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/command/fit_netlist_steps.hpp"
#include "fitters/cpld/command/fit_options.hpp"
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/frame/fit_command_line.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/param.hpp"
#include "fitters/kit/fct/entity_table.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace fit_command_test {

using namespace drom::cpld;
using drom::fitkit::FitRunSettings;
using drom::fitkit::List;
using drom::fitkit::ParamList;

// The path is pasted into option strings after -i, so a fixture is found whatever directory the
// tests run from, provided the source directory macro holds a full path.
std::string Fixture(const std::string& name) {
  return std::string(DROM_SOURCE_DIR) + "/fitters/cpld/tests/fixtures/command/" + name;
}

// Returns a vector by value, so a test can compare a kit list with a plain vector and gtest prints
// both when they differ.
std::vector<std::string> Items(const List<std::string>& list) { return list.items(); }

// The models of the other two builds.
const DeviceModel& Model7140() { return Qzv7140Device(); }
const DeviceModel& Model7120() { return Qzv7120Device(); }

// A run of the fitter with its console captured and the cell libraries of the build.
struct Fitter {
  // The run writes to this object's own console, so the text a test reads back comes from this
  // run. The directory ends in a slash here, and the test that points it elsewhere adds one as
  // well.
  explicit Fitter(const DeviceModel& device = Qzv7180Device()) : run(device, console) {
    run.program_dir = std::string(DROM_SHARED_DIR) + "/";
  }
  // A string that does not parse is recorded as a failure with its text, but the test goes on with
  // an empty list instead of reading an unset optional.
  ParamList Params(const std::string& text) {
    std::optional<ParamList> list;
    EXPECT_EQ(drom::fitkit::ParamListFromString(run.kit, text, list), 1) << text;
    return list ? std::move(*list) : ParamList();
  }
  // The options applied to a fresh run's settings, as the command does after reading.
  void Strategy(const std::string& text) {
    // The defaults must be laid down before the two strategy calls. Done afterwards, they would
    // overwrite what the options had just set.
    FitDefaultSettings(run);
    const ParamList params = Params(text);
    FitStrategyLists(run, params);
    FitStrategyFlags(run, params);
  }
  // The whole command under the kit's recovery point.
  int Fit(const std::string& text) {
    // The list is a named local because the lambda captures it by reference and the command may
    // change it. It has to outlive the KitRunCommand call, which it does here.
    ParamList params = Params(text);
    return drom::fitkit::KitRunCommand(run.kit, [&] { return FitCommand(run, params); });
  }
  // The command up to the fitting driver: true when the design got there.
  bool SetUp(const std::string& text) {
    // The lambda turns a non-null driver pointer into 1 and a null one into 0. Comparing with 1
    // means that any other value coming back through the recovery point also counts as not having
    // reached the driver.
    ParamList params = Params(text);
    return drom::fitkit::KitRunCommand(run.kit,
                                       [&] { return FitCommandSetUp(run, params) != nullptr ? 1 : 0; }) == 1;
  }
  // Hands out a reference to the live settings, so a later read sees what the command has changed
  // since.
  FitRunSettings& s() { return run.RunSettings(); }
  // Must stay declared above run. Members are built in declaration order and destroyed in reverse,
  // so the stream exists before the run receives it and outlasts the run.
  std::ostringstream console;
  CpldRun run;
};

}  // namespace fit_command_test

namespace {
using namespace fit_command_test;
}

// The accepted rows mix upper and lower case (speed_area, SPEED, EDIF, on), so values match
// regardless of case. Each refused row has one bad value and expects the message naming that key.
TEST(CpldFitOptions, CheckTakesTheAllowedValuesAndAddsDefaults) {
  // The shared start of the refusal messages. Each row adds the key and its allowed values,
  // including the blank before the newline, since the console is compared in full.
  const std::string unknown = "Error - Unknown parameter value : allowed values for ";
  struct Case {
    const char* params;
    int result;
    std::string console;
  } cases[] = {
      {"-o out", 0, "-i parameter required ...\n"},
      {"-i d.tt2 -crit speed_area", 1, ""},
      {"-i d.tt2 -crit SPEED -ifmt EDIF -tt on -debug off", 1, ""},
      {"-i d.tt2 -crit fast", 0, unknown + "-crit are AREA/SPEED/SPEED_AREA/AREA_SPEED \n"},
      {"-i d.tt2 -ifmt eqn", 1, ""},
      {"-i d.tt2 -ifmt palasm", 0, unknown + "-ifmt are EQN/TT/EDIF \n"},
      {"-i d.tt2 -tt maybe", 0, unknown + "-tt are ON/OFF \n"},
      {"-i d.tt2 -debug 1", 0, unknown + "-debug are ON/OFF \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    // A new fitter for each row, so console text from an earlier refusal cannot leak into the next
    // comparison.
    Fitter f;
    ParamList params = f.Params(c.params);
    EXPECT_EQ(FitCheckOptions(f.run, params), c.result);
    EXPECT_EQ(f.console.str(), c.console);
  }
  // The check also writes into the list it is given. With only -i present, the four missing keys
  // can be read back afterwards with their defaults, so code that runs later need not handle their
  // absence.
  Fitter f;
  ParamList params = f.Params("-i d.tt2");
  ASSERT_EQ(FitCheckOptions(f.run, params), 1);
  for (const auto& [key, value] :
       {std::pair{"crit", "AREA"}, {"ifmt", "tt"}, {"tt", "OFF"}, {"debug", "OFF"}}) {
    EXPECT_EQ(drom::fitkit::ParamGet(&params, key), value) << key;
  }
}

// The input formats -h2 lists are the ones the option check takes, each of them and no other.
TEST(CpldFitOptions, AdvancedUsageListsTheInputFormatsTheCheckTakes) {
  Fitter usage;
  FitAdvancedUsage(usage.run);
  const std::string text = usage.console.str();
  const std::string head = "   -strategy ifmt (input file format) [";
  const std::size_t at = text.find(head);
  // Stops the test here if the heading is missing, because the offset computed next from npos
  // would be meaningless.
  ASSERT_NE(at, std::string::npos) << text;
  const std::size_t from = at + head.size();
  std::vector<std::string> listed;
  // Cuts out the text between the brackets and splits it at blanks. A bracket text such as TT |
  // edif | eqn gives five words, of which the loop drops the two bars. Without a closing bracket
  // the length becomes huge and substr stops at the end of the text, so the comparison below fails
  // instead of crashing.
  std::istringstream words(text.substr(from, text.find(']', from) - from));
  for (std::string word; words >> word;) {
    if (word != "|") listed.push_back(word);
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"TT", "edif", "eqn"}));
  // Feeds each listed word back as an option value, exactly as a user would copy it from the help
  // text.
  for (const std::string& format : listed) {
    SCOPED_TRACE(format);
    Fitter f;
    ParamList params = f.Params("-i d.tt2 -ifmt " + format);
    EXPECT_EQ(FitCheckOptions(f.run, params), 1) << f.console.str();
  }
  // TT2 begins with a valid format, so its refusal shows that the whole word has to match and not
  // just its start.
  for (const char* refused : {"TT2", "PALASM"}) {
    SCOPED_TRACE(refused);
    Fitter f;
    ParamList params = f.Params(std::string("-i d.tt2 -ifmt ") + refused);
    EXPECT_EQ(FitCheckOptions(f.run, params), 0);
  }
}

// Each row applies one option string to fresh defaults and then inspects the settings. The option
// keys are written in mixed case on purpose of coverage: foldback_Logic and foldback_logic both
// reach the same setting.
TEST(CpldFitOptions, StrategyItemsBecomeSettings) {
  using V = std::vector<std::string>;
  struct Case {
    const char* params;
    // Runs after the options are applied. It gets the whole fitter because the results are spread
    // over the run settings, the host's lists and output settings, the kit's pin list and the
    // run's own settings.
    std::function<void(Fitter&)> check;
  } cases[] = {
      {"",
       [](Fitter& f) {
         const FitRunSettings& s = f.s();
         // Mode 2 is what -pre try selects as well. In the rows below keep gives 1, while ignore
         // and none both give 3.
         EXPECT_EQ(s.preassign_mode, 2);
         EXPECT_TRUE(s.push_gate && s.optimize && s.pin_keep && s.jtag);
         EXPECT_TRUE(s.gck_itd[0] && s.gck_itd[1] && s.gck_itd[2]);
         EXPECT_FALSE(s.security || s.logic_doubling || s.fast_inlatch.on || s.cascade_logic.on);
         // With no -tPD the grade is 0, the same as for -tPD 7. Longer delays count upwards: 10
         // gives 1, 15 gives 2, 20 gives 3 and 25 gives 4.
         EXPECT_EQ(s.speed_grade, 0);
         EXPECT_EQ(s.device_name, "PQFP100");
         EXPECT_EQ(f.run.host.OutputSettings().vhdl_mode, 0);
       }},
      {"-Global_OE a,b -OE_node 601,602,603",
       [](Fitter& f) {
         EXPECT_EQ(Items(f.s().global_oe), (V{"a", "b"}));
         const auto& pins = f.run.kit.UserPinList;
         // Names and nodes are paired by position and the surplus is dropped: a takes 601, b takes
         // 602, and 603 has no name left to go with. Kit lists count from 1, hence at(1) and
         // at(2).
         ASSERT_EQ(pins.count(), 2);
         EXPECT_EQ(pins.at(1).name, "a_OE");
         EXPECT_EQ(pins.at(1).pin, 601);
         EXPECT_EQ(pins.at(2).name, "b_OE");
         EXPECT_EQ(pins.at(2).pin, 602);
       }},
      {"-Global_OE on -OE_node 601",
       [](Fitter& f) {
         // The word on is not taken as a signal called "on". The name list stays empty, so node
         // 601 has nothing to pair with and no pin is made.
         EXPECT_TRUE(f.s().global_oe.empty());
         EXPECT_TRUE(f.run.kit.UserPinList.empty());
       }},
      {"-tPD 25", [](Fitter& f) { EXPECT_EQ(f.s().speed_grade, 4); }},
      {"-tPD 20", [](Fitter& f) { EXPECT_EQ(f.s().speed_grade, 3); }},
      {"-tPD 15", [](Fitter& f) { EXPECT_EQ(f.s().speed_grade, 2); }},
      {"-tPD 10", [](Fitter& f) { EXPECT_EQ(f.s().speed_grade, 1); }},
      {"-tPD 7", [](Fitter& f) { EXPECT_EQ(f.s().speed_grade, 0); }},
      {"-fast_inlatch on",
       [](Fitter& f) {
         // An empty signal list with the flag set is how a plain on is stored; the next row shows
         // that naming signals sets the flag too.
         EXPECT_TRUE(f.s().fast_inlatch.on);
         EXPECT_TRUE(f.s().fast_inlatch.signals.empty());
       }},
      {"-fast_inlatch x,y",
       [](Fitter& f) {
         EXPECT_TRUE(f.s().fast_inlatch.on);
         EXPECT_EQ(Items(f.s().fast_inlatch.signals), (V{"x", "y"}));
       }},
      {"-fast_inlatch OFF", [](Fitter& f) { EXPECT_FALSE(f.s().fast_inlatch.on); }},
      {"-cascade_logic ON",
       [](Fitter& f) {
         EXPECT_TRUE(f.s().cascade_logic.on);
         EXPECT_TRUE(f.s().cascade_logic.signals.empty());
       }},
      {"-cascade_logic p,q",
       [](Fitter& f) {
         EXPECT_TRUE(f.s().cascade_logic.on);
         EXPECT_EQ(Items(f.s().cascade_logic.signals), (V{"p", "q"}));
       }},
      {"-xor_synthesis on",
       [](Fitter& f) {
         // The plain on is stored twice, in the run settings and in the host's lists, and both
         // have to agree.
         EXPECT_TRUE(f.s().xor_synthesis.on);
         EXPECT_TRUE(f.run.host.Lists().xor_synthesis);
       }},
      {"-xor_synthesis u,v",
       [](Fitter& f) {
         // Unlike fast_inlatch and cascade_logic, a list of names here leaves the flag off and
         // fills only the signals. Code that tests the flag alone would miss this case.
         EXPECT_FALSE(f.s().xor_synthesis.on);
         EXPECT_EQ(Items(f.s().xor_synthesis.signals), (V{"u", "v"}));
       }},
      {"-foldback_Logic n1 -global_fold n2,n3 -soft_buffer n4",
       [](Fitter& f) {
         EXPECT_EQ(Items(f.s().foldback_logic.signals), (V{"n1"}));
         EXPECT_EQ(Items(f.s().global_fold), (V{"n2", "n3"}));
         EXPECT_EQ(Items(f.s().soft_buffer), (V{"n4"}));
       }},
      {"-soft_buffer ON -foldback_logic off",
       [](Fitter& f) {
         // These settings hold names only, so on and off both leave them empty.
         EXPECT_TRUE(f.s().soft_buffer.empty());
         EXPECT_TRUE(f.s().foldback_logic.signals.empty());
       }},
      {"-push_gate off -optimize OFF -Latch_Synthesis on",
       [](Fitter& f) {
         EXPECT_FALSE(f.s().push_gate);
         EXPECT_FALSE(f.s().optimize);
         // This flag lives in the run's own settings, not in the FitRunSettings that hold its two
         // neighbours.
         EXPECT_TRUE(f.run.settings.latch_synthesis);
       }},
      {"-preassign KEEP", [](Fitter& f) { EXPECT_EQ(f.s().preassign_mode, 1); }},
      {"-pre try", [](Fitter& f) { EXPECT_EQ(f.s().preassign_mode, 2); }},
      {"-preassign ignore", [](Fitter& f) { EXPECT_EQ(f.s().preassign_mode, 3); }},
      {"-preassign none", [](Fitter& f) { EXPECT_EQ(f.s().preassign_mode, 3); }},
      {"-security on -pin_keep off -jtag OFF -power_reset ON -pd1 on -pd2 on -TDI_pullup on -TMS_pullup on",
       [](Fitter& f) {
         const FitRunSettings& s = f.s();
         EXPECT_TRUE(s.security && s.power_reset && s.pd1 && s.pd2 && s.tdi_pullup && s.tms_pullup);
         EXPECT_FALSE(s.pin_keep || s.jtag);
       }},
      {"-GCK_ITD off",
       [](Fitter& f) { EXPECT_FALSE(f.s().gck_itd[0] || f.s().gck_itd[1] || f.s().gck_itd[2]); }},
      {"-GCK_ITD gck1",
       [](Fitter& f) {
         // The three flags start on, so naming one clock must also clear the others: gck1 leaves
         // only index 1 set.
         EXPECT_FALSE(f.s().gck_itd[0]);
         EXPECT_TRUE(f.s().gck_itd[1]);
         EXPECT_FALSE(f.s().gck_itd[2]);
       }},
      {"-GCK_ITD AUTO",
       [](Fitter& f) { EXPECT_TRUE(f.s().gck_itd[0] && f.s().gck_itd[1] && f.s().gck_itd[2]); }},
      {"-output_fast on -mc_power m1,m2 -open_collector oc1",
       [](Fitter& f) {
         EXPECT_TRUE(f.s().output_fast.on);
         EXPECT_TRUE(f.s().output_fast.signals.empty());
         EXPECT_TRUE(f.s().mc_power.on);
         EXPECT_EQ(Items(f.s().mc_power.signals), (V{"m1", "m2"}));
         const auto& lists = f.run.host.Lists();
         // Two flags belong together: the first says the feature is on, the second that it is
         // limited to the named signals. A plain on, in the next row, sets just the first.
         EXPECT_TRUE(lists.open_collector && lists.has_open_collector_list);
         EXPECT_EQ(Items(lists.open_collector_list), (V{"oc1"}));
       }},
      {"-open_collector ON",
       [](Fitter& f) {
         EXPECT_TRUE(f.run.host.Lists().open_collector);
         EXPECT_FALSE(f.run.host.Lists().has_open_collector_list);
       }},
      {"-ues ABC1 -Vhdl_sim vhdl -Verilog_Sim sdf -out_edif ON",
       [](Fitter& f) {
         EXPECT_EQ(f.run.settings.ues, "ABC1");
         const auto& out = f.run.host.OutputSettings();
         // The simulation modes are 0 for no output, 1 for sdf and 2 for the language itself.
         // Out_sim in the next row sets the same vhdl_mode field as Vhdl_sim.
         EXPECT_EQ(out.vhdl_mode, 2);
         EXPECT_EQ(out.verilog_mode, 1);
         EXPECT_TRUE(out.edif_output);
       }},
      {"-Out_sim sdf -Verilog_Sim VERILOG",
       [](Fitter& f) {
         EXPECT_EQ(f.run.host.OutputSettings().vhdl_mode, 1);
         EXPECT_EQ(f.run.host.OutputSettings().verilog_mode, 2);
       }},
      {"-jedec_file x.jed -vector_file x.tmv -verilog_file a -time_file b",
       [](Fitter& f) {
         // The default device's build leaves both file names empty and prints nothing about them.
         // The 7140 run after the loop takes the same two options.
         EXPECT_EQ(f.run.settings.jedec_file, "");
         EXPECT_EQ(f.run.settings.vector_file, "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    Fitter f;
    f.Strategy(c.params);
    c.check(f);
    // Holds for every row: applying valid strategy items is silent, so an unexpected message fails
    // the row even when the settings are right.
    EXPECT_EQ(f.console.str(), "");
  }
  Fitter f140(Model7140());
  f140.Strategy("-jedec_file x.jed -vector_file x.tmv");
  EXPECT_EQ(f140.run.settings.jedec_file, "x.jed");
  EXPECT_EQ(f140.run.settings.vector_file, "x.tmv");
}

// A device can be given by its full name or by its package, in either case. When -device and -dev
// are both present, -device wins. A name the build does not know, including one of another build,
// gives a message and the build's default package.
TEST(CpldFitOptions, DeviceNamesPerBuild) {
  const std::string to_q100 = "Wrong device name, Defaulting to P7180Q100\n";
  const std::string to_plcc44 = "Wrong device name, Defaulting to PLCC44\n";
  struct Case {
    // Points at the model the accessor returns by reference, so the table holds no copies of the
    // models.
    const DeviceModel* device;
    const char* params;
    const char* package;
    std::string console;
  } cases[] = {
      {&Qzv7180Device(), "", "PQFP100", ""},
      {&Qzv7180Device(), "-dev P7180C84", "PLCC84", ""},
      {&Qzv7180Device(), "-dev P7180T100", "TQFP100", ""},
      {&Qzv7180Device(), "-device p7180c68", "PLCC68", ""},
      {&Qzv7180Device(), "-dev P7180Q160", "PQFP160", ""},
      {&Qzv7180Device(), "-dev PLCC84", "PLCC84", ""},
      {&Qzv7180Device(), "-device P7180Q100 -dev P7180C84", "PQFP100", ""},
      {&Qzv7180Device(), "-dev P7180X99", "PQFP100", to_q100},
      {&Qzv7180Device(), "-dev P7120C44", "PQFP100", to_q100},
      {&Model7140(), "", "PLCC44", ""},
      {&Model7140(), "-dev P7140T44", "TQFP44", ""},
      {&Model7140(), "-dev TQFP44", "TQFP44", ""},
      {&Model7140(), "-dev P7140C84", "PLCC84", ""},
      {&Model7140(), "-dev P7140Q160", "PLCC44", to_plcc44},
      {&Model7120(), "-dev P7120C44", "PLCC44", ""},
      {&Model7120(), "-dev P7120T44", "TQFP44", ""},
      {&Model7120(), "-dev P7120C68", "PLCC44", to_plcc44},
  };
  for (const Case& c : cases) {
    // The device number is part of the trace because the same option string, such as the empty
    // one, appears for more than one build.
    SCOPED_TRACE(std::string(c.device->number) + " " + c.params);
    Fitter f(*c.device);
    f.Strategy(c.params);
    EXPECT_EQ(f.s().device_name, c.package);
    EXPECT_EQ(f.console.str(), c.console);
  }
}

// Empty pieces are dropped wherever they occur, so the doubled and the trailing comma in a,b,,c,
// add nothing and three names remain.
TEST(CpldFitOptions, SplitList) {
  EXPECT_EQ(Items(FitSplitList("a,b,,c,")), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Items(FitSplitList("one")), (std::vector<std::string>{"one"}));
  EXPECT_TRUE(FitSplitList("").empty());
}

// Failures of the command, each reached by a design or an option: the error number, the last
// message, and whether the command stopped before the fitting driver.
TEST(CpldFitCommand, FailuresSetTheirErrorNumbers) {
  drom::test_support::ScratchDir scratch;
  // Added to each row so that anything the command writes lands in the scratch directory.
  const std::string out = " -o " + (scratch / "out").string();
  struct Case {
    std::string params;
    int error;
    std::string message;  // the end of the console
  } cases[] = {
      {"-o x", fit_error::kUsage, "-i parameter required ...\n"},
      {"-i " + Fixture("counter.tt2") + " -crit fast", fit_error::kUsage, "AREA_SPEED \n"},
      {"-i " + Fixture("counter.tt2") + " -ifmt palasm", fit_error::kUsage, "EQN/TT/EDIF \n"},
      {"-i " + Fixture("counter.tt2") + " -tt yes", fit_error::kUsage, "ON/OFF \n"},
      {"-i " + Fixture("counter.tt2") + " -debug 2", fit_error::kUsage, "ON/OFF \n"},
      {"-i " + (scratch / "missing.tt2").string(), fit_error::kInputNotFound,
       "missing.tt2\nReading input file failed ...\n"},
      {"-i " + Fixture("bad_count.tt2"), fit_error::kInputNotRead, "Reading input file failed ...\n"},
      {"-i " + Fixture("cycle.eqn") + " -ifmt eqn", fit_error::kReadFailed,
       "Reading input file failed ...\n"},
      // A failed mapping and a black box end the command without a number of their own.
      {"-i " + Fixture("black_box.eqn") + " -ifmt EQN", 0, "UNKNOWN_GATE not supported.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    Fitter f;
    EXPECT_EQ(f.Fit(c.params + out), 0);
    EXPECT_EQ(f.run.error_number(), c.error);
    const std::string console = f.console.str();
    // Only the end is compared, because the text before it can hold parts that vary, such as the
    // scratch path of the missing file.
    EXPECT_TRUE(console.ends_with(c.message)) << console;
  }

  // No cell library: the mapping fails.
  Fitter f;
  // The scratch directory holds no cell libraries, so the options and the design are read as usual
  // and the run stops at the mapping.
  f.run.program_dir = scratch.path().string() + "/";
  EXPECT_EQ(f.Fit("-i " + Fixture("counter.tt2") + out), 0);
  EXPECT_EQ(f.run.error_number(), 0);
  EXPECT_EQ(f.console.str(), "Checking Extra wiring failed ...\n");

  // No design entity when the kept nodes are resolved.
  Fitter none;
  // Called directly on a run that has read no design. It returns 0 and sets the fault number,
  // rather than treating a missing design as having no nodes to keep.
  EXPECT_EQ(FitResolveKeepNodes(none.run), 0);
  EXPECT_EQ(none.run.error_number(), fit_error::kFault);
  EXPECT_TRUE(none.console.str().ends_with("Not possible to read an entity: ENTITY_IS_FCT.\n"));
}

// Designs that read and map without a message reach the fitting driver. A pin file that is
// asked for and missing only gets its message; a netlist's design reads none unasked.
TEST(CpldFitCommand, CleanDesignsReachTheDriver) {
  drom::test_support::ScratchDir scratch;
  const std::string base = (scratch / "out").string();
  const std::string no_pins = "Can not open " + base + ".pin file\n";
  struct Case {
    std::string params;
    std::string console;
  } cases[] = {
      {"-i " + Fixture("counter.tt2") + " -drom", ""},
      {"-i " + Fixture("properties.tt2") + " -pinfile", no_pins},
      {"-i " + Fixture("and2.edn") + " -ifmt edif", ""},
      {"-i " + Fixture("and2.edn") + " -ifmt edif -pinfile", no_pins},
      {"-i " + Fixture("and2.edn") + " -ifmt edif -pinfile off", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    Fitter f;
    // The output is given with an extension, and the expectation on output_base below shows that
    // it is removed. The pin file's name in the expected message is built from that same base.
    EXPECT_TRUE(f.SetUp(c.params + " -o " + base + ".tt2"));
    EXPECT_EQ(f.console.str(), c.console);
    EXPECT_EQ(f.run.error_number(), 0);
    EXPECT_EQ(f.run.settings.output_base, base);
  }
  const std::string out = " -o " + base;
  Fitter f;
  // The result is not checked, since this part looks only at how the console begins. Fit is used
  // instead of SetUp because the header is printed by the driver itself.
  f.Fit("-i " + Fixture("counter.tt2") + " -drom -debug on" + out);
  // The driver's first pass header follows the command's own lines.
  const std::string driver_start =
      "Mode debug ... \n---------------------------------------------------------\n"
      " Fitter_Pass 1, Preassign = KEEP, LOGIC_DOUBLING : OFF \n ... \n";
  // Compares just the opening text, as the driver goes on printing. If the console is shorter,
  // substr returns what there is and the comparison fails normally.
  EXPECT_EQ(f.console.str().substr(0, driver_start.size()), driver_start);
  EXPECT_TRUE(f.s().drom_tool);
  EXPECT_TRUE(f.run.settings.debug);
}

// The fitter's defaults come first, the design's PROPERTY lines next, the command line last.
TEST(CpldFitCommand, CommandLineKeysWinOverPropertyLines) {
  drom::test_support::ScratchDir scratch;
  const std::string design = "-i " + Fixture("properties.tt2") + " -o " + (scratch / "p").string();
  // The baseline: a design whose settings stay at the defaults, so the differences seen below can
  // be put down to the properties design.
  Fitter plain;
  ASSERT_TRUE(plain.SetUp("-i " + Fixture("counter.tt2") + " -o " + (scratch / "c").string()));
  EXPECT_EQ(plain.s().preassign_mode, 2);
  EXPECT_TRUE(plain.s().push_gate);

  Fitter property;
  // The node comes from the command line but the name g1 comes from the design. They can only be
  // paired into g1_OE once both sources have been read.
  ASSERT_TRUE(property.SetUp(design + " -OE_node 601"));
  EXPECT_EQ(property.s().preassign_mode, 1);
  EXPECT_FALSE(property.s().push_gate);
  EXPECT_FALSE(property.s().logic_doubling);
  EXPECT_EQ(Items(property.s().twoclock), (std::vector<std::string>{"ck1"}));
  EXPECT_EQ(Items(property.s().global_oe), (std::vector<std::string>{"g1"}));
  ASSERT_EQ(property.run.kit.UserPinList.count(), 1);
  EXPECT_EQ(property.run.kit.UserPinList.at(1).name, "g1_OE");

  // The user's pin file (beside the output base) comes first, OE_node's nodes after it.
  std::filesystem::copy_file(Fixture("properties.pin"), scratch / "p.pin");
  Fitter both;
  // Sets keys the design also sets, to show which side wins. It gives one node for two names, so
  // h1 takes 610 and h2 gets no pin.
  ASSERT_TRUE(both.SetUp(
      design + " -preassign ignore -Global_OE h1,h2 -OE_node 610 -pinfile -twoclock ck0 -logic_doubling on"));
  EXPECT_EQ(both.s().preassign_mode, 3);
  EXPECT_TRUE(both.s().logic_doubling);
  EXPECT_EQ(Items(both.s().twoclock), (std::vector<std::string>{"ck0", "ck1"}));  // the design adds its own
  // The command line replaces this list, so the design's g1 is gone. The twoclock list just above
  // is merged instead, with the command line's ck0 in front.
  EXPECT_EQ(Items(both.s().global_oe), (std::vector<std::string>{"h1", "h2"}));
  std::vector<std::string> pins;
  for (const auto& pin : both.run.kit.UserPinList) pins.push_back(pin.name + ":" + std::to_string(pin.pin));
  EXPECT_EQ(pins, (std::vector<std::string>{"a:12", "b:13", "y:14", "h1_OE:610"}));
}

TEST(CpldFitCommand, KeptNodesAndRegisterOutputNames) {
  using namespace drom::fitkit;
  Fitter f;
  FctPtr fct = fct_build::FromEqn(
      "INORDER = a b q_PIN r_PIN;\nOUTORDER = y;\nk = a * b;\nq = a;\nr = b;\ny = k + q_PIN + r_PIN;\n");
  ASSERT_TRUE(fct);
  // The case depends on q being a local variable beside the input q_PIN; if the builder dropped
  // it, the renaming checks below would prove nothing.
  ASSERT_NE(VarFromNameInList(&fct->Local, "q"), nullptr);
  fct_build::AddAlias(*fct, "r_PIN", "R");
  // The ids are looked up while fct is still owned here. The move into the entity table empties
  // the pointer, and ids remain usable where the pointer does not.
  const int k = FctVarIdFromName(*fct, "k"), q_pin = FctVarIdFromName(*fct, "q_PIN");
  const int r_pin = FctVarIdFromName(*fct, "r_PIN");
  EntitySet(f.run.kit, kFirstNamedEntity, "Fct", "", kEntityFct, std::move(fct));
  // Upper case on purpose: the design's variable is k, so the lookup has to ignore case.
  f.run.RunSettings().soft_buffer.add("K");
  f.run.RunSettings().global_fold.add("q");
  f.run.RunSettings().foldback_logic.signals.add("r");
  f.run.RunSettings().foldback_logic.signals.add("k");
  // No variable has this name. It must be skipped without failing the call or adding an entry.
  f.run.RunSettings().foldback_logic.signals.add("none");
  ASSERT_EQ(FitResolveKeepNodes(f.run), 1);
  // The foldback names come first: r resolves to r_PIN, then k. K from soft_buffer is the same
  // node and is not added again, and q resolves to q_PIN. That makes three ids from five usable
  // and unusable names.
  EXPECT_EQ(f.run.settings.kept_nodes.items(), (std::vector<int>{r_pin, k, q_pin}));
  // The entity table owns the design now, so it is fetched from there again; the first star
  // reaches the owning pointer, the second the design.
  const Fct& kept = **FitDesignEntity(f.run);
  EXPECT_EQ(FctVarName(&kept, q_pin), "q");      // the user's name moved to the kept node
  EXPECT_EQ(FctVarName(&kept, r_pin), "r_PIN");  // a pin's alias keeps its name

  // A register whose output has no pin takes the register's own name; one with a pin, or
  // whose name is taken, keeps its output's name.
  FctPtr regs = fct_build::FromEqn(
      "INORDER = c d e q1 q2 q3 q4;\nOUTORDER = y;\ny = q1 + q2 + q3 + q4;\nEXTRA_WIRING =\n"
      "D_GATE x r1 c RECK * * * * d * * * * * q1 * *\n"
      "D_GATE x r2 c RECK * * * * e * * * * * q2 * *\n"
      "D_GATE x y c RECK * * * * e * * * * * q3 * *\n"
      "D_GATE x r4 q1 RECK * * * * q1 * * * * * q4 * *\n"
      "CONNECTORS =\nq1 *\nq2 Q2PIN\nq3 *\nq4 *\n");
  ASSERT_TRUE(regs);
  // Four registers cover the choices: q1 has no pin and takes r1, q2 has the pin Q2PIN and stays,
  // q3 stays because its register's name y is already an output, and the fourth gate reads q1.
  FitNameRegisterOutputs(f.run, *regs);
  EXPECT_NE(FctVarFromName(*regs, "r1"), nullptr);
  EXPECT_EQ(regs->Wiring->Gates.at(1)->gate()->out, "r1");
  // The connector entry has to be renamed together with the gate's output, or the two would no
  // longer refer to the same signal.
  EXPECT_EQ(regs->Wiring->Aliases.at(1).signal, "r1");
  EXPECT_EQ(regs->Wiring->Gates.at(2)->gate()->out, "q2");
  EXPECT_EQ(regs->Wiring->Gates.at(3)->gate()->out, "q3");
  EXPECT_EQ(regs->Wiring->Gates.at(4)->gate()->clock, "r1");  // a reader follows the new name
  EXPECT_EQ(regs->Wiring->Gates.at(4)->gate()->data, "r1");
  // Every gate in this wiring is a D_GATE, so this is the negative case; the black box design in
  // the failures test covers the other.
  EXPECT_FALSE(FitHasUnknownGate(*regs));
}

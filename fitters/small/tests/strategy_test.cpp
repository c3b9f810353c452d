// Strategy words of the command line and "#$ PROPERTY QUARN" lines of the PLA, their
// priorities, the defaults and the environment lookup.
#include "fitters/small/strategy.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fitters/small/pla_base.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::small {
namespace strategy_test {

// The tests share one settings object per fixture, so successive calls add to what earlier ones
// set. The streams are declared before the log because members are built in that order and the log
// is constructed from them.
class StrategyTest : public ::testing::Test {
 protected:
  // Each text is one -strategy option.
  void command_line(std::initializer_list<const char*> texts) {
    // The return code is dropped here; a test that expects a word to be refused calls
    // ParseStrategy itself.
    for (const char* text : texts) ParseStrategy(s, log, text, priority::kCommandLine);
  }
  // A PLA with the given directive lines, read and its properties applied.
  void pla_properties(const std::string& lines) {
    // A one-input, one-output PLA follows the directives to make the text complete. Each directive
    // needs its own newline, or the last one would run into ".i 1".
    std::istringstream in(lines + ".i 1\n.o 1\n.ilb a\n.ob y\n1 1\n.e\n");
    ASSERT_EQ(pla.ReadPla(in, log), 0) << err.str();
    ReadPlaProperties(s, log, pla);
  }
  std::ostringstream out, err;
  Log log{out, err};
  FitterSettings s;
  PlaBase pla;
};

TEST_F(StrategyTest, OneKeywordPerStrategyOption) {
  // Only the first keyword of an option counts: "optimize off" behind xor_synthesis changes
  // nothing until it comes as an option of its own.
  command_line({"xor_synthesis on optimize off"});
  EXPECT_EQ(s.xor_synthesis.value, 1);
  EXPECT_EQ(s.optimize, optimize::kSpeed);
  command_line({"optimize off"});
  EXPECT_EQ(s.optimize, optimize::kOff);
}

TEST_F(StrategyTest, ListFormNamesSignals) {
  command_line({"xor_synthesis = on", "cascade_logic = a, b"});
  // After '=' the words are signal names, so "on" lands in the list and the value stays unset.
  EXPECT_EQ(s.xor_synthesis.value, kUnset);
  ASSERT_TRUE(s.xor_synthesis.names);
  EXPECT_EQ(s.xor_synthesis.names->names(), std::vector<std::string>{"on"});
  EXPECT_EQ(s.cascade_logic.names->names(), (std::vector<std::string>{"a", "b"}));
}

// Case matters, and each keyword tests for one word: security is 1 only for "on", so "ON" gives 0,
// while pin_keep and swap_clk_ce are 0 only for "off", so "x" and "OFF" give 1.
TEST_F(StrategyTest, ValuesCompareExactly) {
  struct Case {
    const char* text;
    int FitterSettings::*setting;
    int expected;
  } cases[] = {
      {"security ON", &FitterSettings::security, 0},
      {"security on", &FitterSettings::security, 1},
      {"pin_keep x", &FitterSettings::pin_keep, 1},
      {"pin_keep off", &FitterSettings::pin_keep, 0},
      {"swap_clk_ce OFF", &FitterSettings::swap_clk_ce, 1},
      {"swap_preset_reset off", &FitterSettings::swap_preset_reset, 0},
      {"sleep on", &FitterSettings::sleep, 1},
      {"clock_pin", &FitterSettings::dedicated_input_clock, 1},
      {"p7100dip48", &FitterSettings::p7100dip48, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Fresh settings for each row keep one row's value from satisfying the next.
    FitterSettings fresh;
    ParseStrategy(fresh, log, c.text, priority::kCommandLine);
    EXPECT_EQ(fresh.*(c.setting), c.expected);
  }
  // A result of 1 means the text was refused, 0 that it was taken.
  EXPECT_EQ(ParseStrategy(s, log, "nosuchword on", 1), 1);
  EXPECT_EQ(ParseStrategy(s, log, "xor_synthesis", 1), 1);  // needs a value
  EXPECT_EQ(ParseStrategy(s, log, "sleep = wake", 1), 0);
  EXPECT_EQ(s.sleep, 1);
  EXPECT_EQ(s.sleep_pin, "wake");
}

// The compiler ends the last value of a property line with ';'.
TEST_F(StrategyTest, SemicolonEndsAValue) {
  pla_properties("#$ PROPERTY QUARN optimize off;\n#$ PROPERTY QUARN xor_synthesis on;\n");
  EXPECT_EQ(s.optimize, optimize::kOff);
  EXPECT_EQ(s.xor_synthesis.value, 1);
}

TEST_F(StrategyTest, CommandLineGovernsProperties) {
  command_line({"optimize speed"});
  s.device_name = "P7100";  // -device
  // The device property loses here although the name was set directly; the next test starts from
  // the same name without a parsed strategy, and there the property replaces it.
  pla_properties("#$ PROPERTY QUARN optimize off\n#$ PROPERTY QUARN device P7100T\n");
  EXPECT_EQ(s.optimize, optimize::kSpeed);
  EXPECT_EQ(s.device_name, "P7100");
}

TEST_F(StrategyTest, WithoutCommandLineStrategyThePropertiesDecide) {
  s.device_name = "P7100";
  pla_properties(
      "#$ PROPERTY QUARN optimize off\n#$ PROPERTY QUARN device P7100T\n#$ PROPERTY OTHER security on\n"
      "#$ DEVICE P7100A\n#$ JEDECFILE out\n#$ VECTORFILE vec.v\n");
  EXPECT_EQ(s.optimize, optimize::kOff);
  EXPECT_EQ(s.device_name, "p7100t");  // property values arrive in lower case
  EXPECT_EQ(s.security, kUnset);       // another tool's property
  // A name without an extension gets ".jed"; the vector file's own extension is kept.
  EXPECT_EQ(s.jedec_file, "out.jed");
  EXPECT_EQ(s.vector_file, "vec.v");
}

TEST_F(StrategyTest, AFullNameListDropsFurtherNamesWithAReportLine) {
  std::ostringstream report;
  log.set_report(&report);
  std::string text = "output_fast =";
  // 81 names, s0 to s80, are one more than the list holds, so s79 is the last one kept.
  for (int i = 0; i < 81; ++i) text += " s" + std::to_string(i);
  command_line({text.c_str()});
  ASSERT_TRUE(s.output_fast.names);
  EXPECT_EQ(s.output_fast.names->size(), 80u);
  EXPECT_EQ(s.output_fast.names->names().back(), "s79");
  const std::string line = "*** WARNING, the output_fast list holds 80 names already: s80 is dropped\n";
  EXPECT_EQ(report.str(), line);
  EXPECT_EQ(err.str(), line);
}

TEST_F(StrategyTest, DefaultsFillWhatIsUnset) {
  const test_support::ScopedEnv env("QUARNPLD", "/opt/quarn");
  s.input_pla = "dir/my.design.tt2";
  s.output_pla = "my.design.tt3";
  s.supporter = Supporter::Drom;
  s.device_name = "p7100at";
  command_line({"foldback_logic off"});
  ApplyDefaults(s);
  EXPECT_EQ(s.package, package::kTqfp);
  // Only the last extension is replaced, so "my.design.tt3" gives "my.design.jed". The vector file
  // follows the input PLA, directory included; the JEDEC and Verilog names follow the output PLA.
  EXPECT_EQ(s.jedec_file, "my.design.jed");
  EXPECT_EQ(s.vector_file, "dir/my.design.tmv");
  EXPECT_EQ(s.verilog_file, "my.design.vt");
  EXPECT_EQ(s.tpd, "15");
  EXPECT_EQ(s.time_file, "/opt/quarn/qrn7100.tim");
  // Defaults leave a value already set alone: foldback_logic stays off, while the unset
  // cascade_logic becomes 1.
  EXPECT_EQ(s.foldback_logic.value, 0);
  EXPECT_EQ(s.cascade_logic.value, 1);
  EXPECT_EQ(s.swap_clk_ce, 0);  // DROM
  EXPECT_EQ(s.dedicated_input_clock, kUnset);
  EXPECT_EQ(StrategyIsDefault(s), 0);
  // The reset drops even the command line's foldback_logic choice, so applying the defaults again
  // yields the default strategy.
  ResetStrategyForPass(s);
  ApplyDefaults(s);
  EXPECT_EQ(StrategyIsDefault(s), 1);
}

TEST(GetEnvSettingTest, DuzadaEnvWhenTheEnvironmentHasNone) {
  const test_support::ScopedWorkDir dir;
  const test_support::ScopedEnv env("QUARNPLD", nullptr);
  EXPECT_EQ(GetEnvSetting("QUARNPLD"), "");
  // The name must match in case, so the "quarnpld" line is passed over, and the value ends at the
  // first blank, which drops "extra".
  std::ofstream("duzada.env") << "OTHER=1\nquarnpld=lower\nQUARNPLD=C:\\pld\\data extra\n";
  EXPECT_EQ(GetEnvSetting("QUARNPLD"), "C:\\pld\\data");
  FitterSettings s;
  ApplyDefaults(s);
  EXPECT_EQ(s.time_file, "C:\\pld\\data/qrn7100.tim");
  EXPECT_EQ(s.device_name, "QZV7100");
  EXPECT_EQ(s.package, package::kPlcc);
}

}  // namespace strategy_test
}  // namespace drom::small

// A global clock pin read on both edges when the other clock pins leave it one of the three
// global clock lines, and a clock pin read on its falling edge alone, compiled as a user
// compiles them (drom -jau <library> <device> <source>: the compiler runs the fitter). A
// global clock line has one inversion bit, so a second edge needs a line of its own or a
// product-term clock. Each fit is read back by the tests' fuse decoder (fuse_decoder.hpp)
// and every decoded control is evaluated against the design's meaning written here by hand,
// as a function of the pins: the clock whose rising edge loads each register, its resets and
// its next state (never the kit's reading of the ".tt2", which the fitter shares). The other
// global pins read both ways (clear, output enable, a clock with lines to spare) are read at
// the pins by user_designs_test.cpp. A clock read both ways that leaves another clock pin no
// line, where no register can take a product-term clock, is refused with a message that
// names them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/tests/fuse_decode_check.hpp"
#include "tests/support/jedec_reader.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace global_polarity_test {

namespace fs = std::filesystem;
using equiv_support::Fn;

const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "fitters/cpld/tests/fixtures/globalpol";

// The meaning of one decoded output: "0", "1", a pin's signal (the level at its pin), or "!"
// and a pin's signal.
struct Meaning {
  const char* output;
  const char* function;
};

Fn FunctionOf(const std::string& text) {
  if (text == "0" || text == "1") return equiv_support::Constant(text == "1");
  if (text.front() == '!') return equiv_support::Not(equiv_support::Column(text.substr(1)));
  return equiv_support::Column(text);
}

// "" when the two functions agree on every assignment of the columns either reads.
std::string Disagreement(const Fn& decoded, const Fn& meant) {
  std::set<std::string> columns;
  equiv_support::Support(decoded, columns);
  equiv_support::Support(meant, columns);
  const std::vector<std::string> order(columns.begin(), columns.end());
  if (order.size() > 16) return "too many columns";
  for (unsigned bits = 0; bits < (1U << order.size()); ++bits) {
    std::map<std::string, bool> at;
    for (std::size_t k = 0; k < order.size(); ++k) at[order[k]] = ((bits >> k) & 1U) != 0;
    if (equiv_support::Eval(decoded, at) == equiv_support::Eval(meant, at)) continue;
    std::string where;
    for (const auto& [column, value] : at) where += " " + column + "=" + (value ? "1" : "0");
    return "differs at" + where;
  }
  return "";
}

// Registers g (rising edge of clk), h (falling edge of clk), r (ck2), s (falling edge of ck3).
const std::vector<Meaning> kLinesOut = {
    {"CLK_G", "clk"}, {"NEXT_G", "a"}, {"AR_G", "0"}, {"CLK_H", "!clk"}, {"NEXT_H", "b"}, {"AR_H", "0"},
    {"CLK_R", "ck2"}, {"NEXT_R", "c"}, {"AR_R", "0"}, {"CLK_S", "!ck3"}, {"NEXT_S", "d"}, {"AR_S", "0"},
};

struct Case {
  const char* source;
  const char* record;  // the compiler's device
  const DeviceModel& (*model)();
  const char* package;
  const std::vector<Meaning>& meaning;
};

class GlobalPolarity : public test_support::ScratchDirTest {};

// One table: each design fitted, decoded and every register's controls evaluated. The
// fitter used to read the whole line inverted for every register once one read it inverted.
TEST_F(GlobalPolarity, BothEdgesOfAClockPinComeOutAsWritten) {
  const Case cases[] = {
      {"lines_out.pld", "qzv7120c44", &Qzv7120Device, "PLCC44", kLinesOut},
      {"lines_out.pld", "qzv7180c68", &Qzv7180Device, "PLCC68", kLinesOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " for " + c.record);
    const std::string stem = fs::path(c.source).stem().string();
    const test_support::ProgramRun run = compile("ja", c.record, kFixtures / c.source);
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    const DeviceModel& model = c.model();
    const fuse_decoder::BuildFuses* build = fuse_decoder::BuildOf(model.number);
    const PackageData* package = fuse_decoder::PackageOf(model, c.package);
    ASSERT_NE(build, nullptr);
    ASSERT_NE(package, nullptr);
    const test_support::JedecFile jed =
        test_support::parse_jedec(test_support::read_text(dir_ / (stem + ".jed")));
    ASSERT_EQ(jed.error, "");
    ASSERT_EQ(jed.fuses.size(), static_cast<std::size_t>(build->fuse_count));
    const std::string pin_text = test_support::read_text(dir_ / (stem + ".pin"));
    // Each register and tri-state output is its own key; every pin reads as its signal's
    // column.
    std::set<std::string> registers;
    for (const Meaning& m : c.meaning) {
      const std::string output = m.output;
      registers.insert(output.substr(output.find('_') + 1));
    }
    fuse_decoder::Naming naming;
    naming.gate_of = [&](const std::string& name) {
      const std::string upper = equiv_support::Upper(name);
      return registers.count(upper) != 0 ? upper : std::string();
    };
    naming.column = [](const std::string& name) { return equiv_support::Column(name); };
    fuse_decoder::FuseDecoder decoder(*build, model, *package, jed.fuses, fuse_decoder::ReadPinFile(pin_text),
                                      naming);
    const std::map<std::string, Fn> decoded = decoder.Outputs();
    for (const Meaning& m : c.meaning) {
      const auto it = decoded.find(m.output);
      if (it == decoded.end()) {
        ADD_FAILURE() << m.output << " is not decoded\n" << pin_text;
        continue;
      }
      EXPECT_EQ(Disagreement(it->second, FunctionOf(m.function)), "")
          << m.output << " decodes as " << equiv_support::FnText(it->second) << ", meant " << m.function;
    }
  }
}

// A clock pin read on both edges takes two of the three clock lines and the third clock pin
// the last one: a register clocked from the second clock pin, with a clock enable, can take
// neither a line nor a product-term clock, and the fit is refused (506). The message names
// the signal read both ways (c1), the clock left without a line (c2) and the register (q2),
// in the report and on the console. It used to say that c2 was read both ways, in the report
// alone; the console said only " Fuse mapping fail ".
TEST_F(GlobalPolarity, AClockReadBothWaysThatTakesTheLastLineIsNamed) {
  const test_support::ProgramRun run = compile("ja", "qzv7120c44", kFixtures / "lines_taken.pld");
  EXPECT_NE(run.status, 0) << run.out << run.err;
  const std::string console = run.out + run.err;
  EXPECT_NE(console.find("exit status 250"), std::string::npos) << console;  // 506, as a POSIX status
  const std::string message =
      "ERROR : c1 is read both true and inverted and takes two of the three global clock lines: none is "
      "left for the clock c2 of register q2, which cannot take a product term for it\n";
  EXPECT_NE(console.find(message + " Fuse mapping fail \n"), std::string::npos) << console;
  ASSERT_TRUE(fs::exists(dir_ / "lines_taken.fit"));
  const std::string report = test_support::read_text(dir_ / "lines_taken.fit");
  EXPECT_NE(report.find(message), std::string::npos) << report;
  EXPECT_EQ(report.find("c2 is read both"), std::string::npos) << report;
}

}  // namespace global_polarity_test
}  // namespace drom::cpld

// Designs written in the DROM language, compiled and fitted as a user does it (drom -jau,
// which runs the build's fitter) for a device of each QZV71xx build, and the fitted device
// read at its pins without the design (pin_level.hpp) against the design's meaning written
// here by hand: never the kit's reading of the ".tt2", which shares the fitter's readings.
// The meaning names the design's signals; the fitter's ".pin" file only tells where each
// one went, and the names become pin terms: a pin's level P<p>, a register's stored value
// Q<p> (written "r.q"). A register's pin shows the outside level while its output is off,
// so a register that reads its state from its pin fails the comparison.
//
// All rows go into one source, fitted once per build.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/tests/fuse_decoder.hpp"
#include "fitters/cpld/tests/pin_level.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace design_meaning_test {

namespace fs = std::filesystem;
using test_support::read_text;

// One part of the design: its pins, its equations and their meaning by hand, output by
// output: "c" for what the pin of c shows, "r.d", "r.ck", "r.oe", "r.ar", "r.ap" for
// register r (whose pin shows its stored value; enable 1, reset and set 0 unless given).
struct Row {
  const char* what;
  const char* pins;
  const char* equations;
  std::vector<std::pair<std::string, std::string>> meaning;
};

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      // An XOR-fed macrocell: its XOR takes the sum and PT2 and has no inversion of its
      // own, so an XNOR, an active-low pin and an equation that preparation took
      // complemented come out right only through complemented operands (or an operand in a
      // macrocell of its own).
      {"an XOR of two products",
       "PIN = c1;",
       "c1 = (a0 & a1) $ (a2 & a3);",
       {{"c1", "(a0 & a1) $ (a2 & a3)"}}},
      {"an XOR whose complement is the smaller cover (the equation taken complemented)",
       "PIN = c2;",
       "c2 = (a0 # a1) $ (a2 & a3);",
       {{"c2", "(a0 # a1) $ (a2 & a3)"}}},
      {"an XOR on an active-low pin",
       "PIN = !c3;",
       "c3 = (a0 & a1) $ (a2 & a3);",
       {{"c3", "!((a0 & a1) $ (a2 & a3))"}}},
      {"an XNOR of two products",
       "PIN = c4;",
       "c4 = !((a0 & a1) $ (a2 & a3));",
       {{"c4", "!((a0 & a1) $ (a2 & a3))"}}},
      {"an XNOR of an input and a product",
       "PIN = c5;",
       "c5 = !(a4 $ (a2 & a3));",
       {{"c5", "!(a4 $ (a2 & a3))"}}},
      {"an XNOR on an active-low pin",
       "PIN = !c6;",
       "c6 = !((a0 # a1) $ (a2 & a3));",
       {{"c6", "(a0 # a1) $ (a2 & a3)"}}},
      {"an XNOR of a product and a sum of products",
       "PIN = c7;",
       "c7 = !((a0 & a1) $ (a2 & a3 # a4 & a5));",
       {{"c7", "!((a0 & a1) $ ((a2 & a3) # (a4 & a5)))"}}},
      {"an XOR of a product and a sum of products on an active-low pin",
       "PIN = !c8;",
       "c8 = (a0 & a1) $ (a2 & a3 # a4 & a5);",
       {{"c8", "!((a0 & a1) $ ((a2 & a3) # (a4 & a5)))"}}},
      // a4 xor (a0 a1 + a2 a3) as the compiler gives it, a cover of six products: the inputs
      // a0 .. a3 form a group whose graph shows a XOR too, but of a sum, which is no product;
      // only a4 gives the XOR's product operand.
      {"an input XOR a sum of two products",
       "PIN = c9;",
       "c9 = a4 $ (a0 & a1 # a2 & a3);",
       {{"c9", "a4 $ ((a0 & a1) # (a2 & a3))"}}},
      {"a register whose data input is an XOR taken complemented",
       "PIN = r1;",
       "r1.d = (a0 # a1) $ (a2 & a3);\nr1.ck = clk;",
       {{"r1.d", "(a0 # a1) $ (a2 & a3)"}, {"r1.ck", "clk"}}},
      // A register whose pin can be released reads its own state through its feedback.
      {"a register with an output enable reads its own state",
       "PIN = r;",
       "r.ck = clk;\nr.d = a0 & !r;\nr.oe = en;",
       {{"r.d", "a0 & !r.q"}, {"r.ck", "clk"}, {"r.oe", "en"}}},
      {"another equation reads a register with an output enable",
       "PIN = y;",
       "y = r & a1;",
       {{"y", "r.q & a1"}}},
      {"a register enabled by a product term reads its own state",
       "PIN = s;",
       "s.ck = clk;\ns.d = !s & a4 # a5;\ns.oe = a2 & a3;",
       {{"s.d", "(!s.q & a4) # a5"}, {"s.ck", "clk"}, {"s.oe", "a2 & a3"}}},
  };
  return rows;
}

std::string Source() {
  std::string text =
      "NAME meaning; PARTNO P1; REVISION 1; DATE today; DESIGNER Tester; COMPANY Drom;\n"
      "ASSEMBLY Board; LOCATION U1;\n"
      "PROPERTY QUARN { xor_synthesis on ; };\n"
      "PIN = [clk, a0, a1, a2, a3, a4, a5, en];\n";
  for (const Row& row : Rows()) text += std::string(row.pins) + "\n";
  for (const Row& row : Rows()) text += std::string(row.equations) + "\n";
  return text;
}

// The meaning in pin terms (pin_level.hpp), the signals' pins taken from the ".pin" file;
// `error` names a signal the file does not place.
std::string PinMeaning(const std::map<std::string, int>& pins, std::string& error) {
  const auto pin = [&](const std::string& name) {
    const auto it = pins.find(name);
    if (it == pins.end()) error += "no pin for " + name + "\n";
    return it == pins.end() ? std::string("0") : std::to_string(it->second);
  };
  // Names become P<p>, "r.q" becomes Q<p>; operators, parentheses and constants stay.
  const auto terms = [&](const std::string& text) {
    std::string out;
    for (std::size_t k = 0; k < text.size();) {
      if (std::isalpha(static_cast<unsigned char>(text[k])) == 0) {
        out += text[k++];
        continue;
      }
      std::string word;
      while (k < text.size() && (std::isalnum(static_cast<unsigned char>(text[k])) != 0 || text[k] == '.'))
        word += text[k++];
      out += word.ends_with(".q") ? "Q" + pin(word.substr(0, word.size() - 2)) : "P" + pin(word);
    }
    return out;
  };
  static const std::map<std::string, std::string> kControls = {
      {"d", "NEXT"}, {"ck", "CLK"}, {"oe", "OE"}, {"ar", "AR"}, {"ap", "AP"}};
  std::string text;
  for (const Row& row : Rows()) {
    text += std::string("// ") + row.what + "\n";
    for (const auto& [output, meaning] : row.meaning) {
      const std::size_t dot = output.find('.');
      if (dot == std::string::npos) {
        text += "PIN" + pin(output) + " = " + terms(meaning) + "\n";
        continue;
      }
      const std::string r = pin(output.substr(0, dot));
      text += kControls.at(output.substr(dot + 1)) + r + " = " + terms(meaning) + "\n";
      if (output.substr(dot + 1) == "ck") text += "PIN" + r + " = Q" + r + "\n";
    }
  }
  return text;
}

struct Record {
  const char* name;     // the compiler's device record
  const char* package;  // the fitter's package name
  const DeviceModel& (*model)();
};

class DesignMeaning : public test_support::ScratchDirTest {};

// Every row in every build: the device at its pins is the rows' meaning, and every other pin
// drives nothing.
TEST_F(DesignMeaning, XorPolarityAndRegisterFeedbackInEveryBuild) {
  const Record records[] = {
      {"qzv7180q100", "PQFP100", &Qzv7180Device},
      {"qzv7140q100", "PQFP100", &Qzv7140Device},
      {"qzv7120c44", "PLCC44", &Qzv7120Device},
  };
  const std::string source = Source();
  for (const Record& record : records) {
    SCOPED_TRACE(record.name);
    const fs::path dir = dir_ / record.name;
    fs::create_directories(dir / "tools");
    std::ofstream(dir / "meaning.pld") << source;
    const test_support::ProgramRun run = test_support::drom_run(dir, "ja", record.name, "meaning.pld");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string pin_file = read_text(dir / "meaning.pin");
    std::map<std::string, int> pins;
    for (const fuse_decoder::PinLine& line : fuse_decoder::ReadPinFile(pin_file))
      if (line.number < 300) pins[line.name] = line.number;
    std::string error;
    const std::string meaning = PinMeaning(pins, error);
    ASSERT_EQ(error, "") << pin_file;
    const pin_level::Device device =
        pin_level::ReadDevice(record.model(), record.package, read_text(dir / "meaning.jed"));
    pin_level::ExpectDeviceMeans(device, meaning, dir / "abc", pin_file + meaning);
  }
}

}  // namespace design_meaning_test
}  // namespace drom::cpld

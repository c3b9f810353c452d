// Designs written in the DROM language, compiled and fitted as a user does it (drom -jau,
// which runs the build's fitter) for a device of each QZV71xx build, read back from their
// ".jed" and ".pin" files by the tests' fuse decoder (fuse_decoder.hpp) and compared by
// berkeley-abc with their meaning written here by hand, never with the kit's reading of the
// ".tt2" (which shares the fitter's readings). The meaning gives each output pin as a
// function of the input pins, and each register its next state, clock, output enable, reset
// and set, in terms of the input pins and the registers' stored values ("r.q"). What a
// register's pin shows from outside while its output is off is a free level of its own
// ("r.pad"), so a register that reads its state from its pin fails the comparison.
//
// All rows go into one source, fitted once per build for the whole suite; each test checks
// the rows of one fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/tests/fuse_decode_check.hpp"
#include "fitters/cpld/tests/fuse_decoder.hpp"
#include "fitters/cpld/tests/fuse_layout_reading.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/jedec_reader.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace design_meaning_test {

namespace fs = std::filesystem;
using equiv_support::Fn;
using test_support::read_text;

// One part of the design: its output pins, its equations and their meaning by hand, output
// by output: "c" for the pin of c, "r.d", "r.ck", "r.oe", "r.ar", "r.ap" for register r
// (its enable defaults to 1, its reset and set to 0).
struct Row {
  const char* what;
  const char* fault;  // the test that checks the row
  const char* pins;
  const char* equations;
  std::vector<std::pair<std::string, std::string>> meaning;
};

const char* const kInputs = "PIN = [clk, a0, a1, a2, a3, a4, a5, en];\n";

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"an XOR of two products",
       "xor",
       "PIN = c1;",
       "c1 = (a0 & a1) $ (a2 & a3);",
       {{"c1", "(a0 & a1) $ (a2 & a3)"}}},
      {"an XOR whose complement is the smaller cover (the equation taken complemented)",
       "xor",
       "PIN = c2;",
       "c2 = (a0 # a1) $ (a2 & a3);",
       {{"c2", "(a0 # a1) $ (a2 & a3)"}}},
      {"an XOR on an active-low pin",
       "xor",
       "PIN = !c3;",
       "c3 = (a0 & a1) $ (a2 & a3);",
       {{"c3", "!((a0 & a1) $ (a2 & a3))"}}},
      {"an XNOR of two products",
       "xor",
       "PIN = c4;",
       "c4 = !((a0 & a1) $ (a2 & a3));",
       {{"c4", "!((a0 & a1) $ (a2 & a3))"}}},
      {"an XNOR of an input and a product",
       "xor",
       "PIN = c5;",
       "c5 = !(a4 $ (a2 & a3));",
       {{"c5", "!(a4 $ (a2 & a3))"}}},
      {"an XNOR on an active-low pin",
       "xor",
       "PIN = !c6;",
       "c6 = !((a0 # a1) $ (a2 & a3));",
       {{"c6", "(a0 # a1) $ (a2 & a3)"}}},
      {"an XNOR of a product and a sum of products",
       "xor",
       "PIN = c7;",
       "c7 = !((a0 & a1) $ (a2 & a3 # a4 & a5));",
       {{"c7", "!((a0 & a1) $ (a2 & a3 # a4 & a5))"}}},
      {"an XOR of a product and a sum of products on an active-low pin",
       "xor",
       "PIN = !c8;",
       "c8 = (a0 & a1) $ (a2 & a3 # a4 & a5);",
       {{"c8", "!((a0 & a1) $ (a2 & a3 # a4 & a5))"}}},
      {"a register whose data input is an XOR taken complemented",
       "xor",
       "PIN = r1;",
       "r1.d = (a0 # a1) $ (a2 & a3);\nr1.ck = clk;",
       {{"r1.d", "(a0 # a1) $ (a2 & a3)"}, {"r1.ck", "clk"}}},
      {"a register with an output enable reads its own state",
       "feedback",
       "PIN = r;",
       "r.ck = clk;\nr.d = a0 & !r;\nr.oe = en;",
       {{"r.d", "a0 & !r.q"}, {"r.ck", "clk"}, {"r.oe", "en"}}},
      {"another equation reads a register with an output enable",
       "feedback",
       "PIN = y;",
       "y = r & a1;",
       {{"y", "r.q & a1"}}},
      {"a register enabled by a product term reads its own state",
       "feedback",
       "PIN = s;",
       "s.ck = clk;\ns.d = !s & a4 # a5;\ns.oe = a2 & a3;",
       {{"s.d", "!s.q & a4 # a5"}, {"s.ck", "clk"}, {"s.oe", "a2 & a3"}}},
  };
  return rows;
}

std::string Source() {
  std::string text =
      "NAME meaning; PARTNO P1; REVISION 1; DATE today; DESIGNER Tester; COMPANY Drom;\n"
      "ASSEMBLY Board; LOCATION U1;\n"
      "PROPERTY QUARN { xor_synthesis on ; };\n";
  text += kInputs;
  for (const Row& row : Rows()) text += std::string(row.pins) + "\n";
  for (const Row& row : Rows()) text += std::string(row.equations) + "\n";
  return text;
}

// A hand-written meaning in the DROM operators: ! (highest), &, #, $ (lowest), parentheses,
// 0 and 1, a pin's name, "r.q" for register r's stored value and "r.pad" for its pin's level.
class Meaning {
 public:
  explicit Meaning(std::string text) : text_(std::move(text)) {}
  Fn Parse() {
    Fn f = Xor();
    Skip();
    if (at_ != text_.size()) bad_ = true;
    return f;
  }
  bool bad() const { return bad_; }

 private:
  void Skip() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])) != 0) ++at_;
  }
  bool Eat(char c) {
    Skip();
    if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
    return false;
  }
  Fn Xor() {
    Fn f = Or();
    while (Eat('$')) f = equiv_support::Op('^', f, Or());
    return f;
  }
  Fn Or() {
    Fn f = And();
    while (Eat('#')) f = equiv_support::Op('+', f, And());
    return f;
  }
  Fn And() {
    Fn f = Unary();
    while (Eat('&')) f = equiv_support::Op('*', f, Unary());
    return f;
  }
  Fn Unary() {
    if (Eat('!')) return equiv_support::Not(Unary());
    if (Eat('(')) {
      Fn f = Xor();
      if (!Eat(')')) bad_ = true;
      return f;
    }
    Skip();
    std::string name;
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) != 0 ||
                                  text_[at_] == '_' || text_[at_] == '.'))
      name += text_[at_++];
    if (name == "0" || name == "1") return equiv_support::Constant(name == "1");
    if (name.empty()) bad_ = true;
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) return equiv_support::Column(name);
    const std::string base = name.substr(0, dot), ext = name.substr(dot + 1);
    if (ext == "q") return equiv_support::Column("CUT_Q_" + base);
    if (ext == "pad") return equiv_support::Column("PAD_" + base);
    bad_ = true;
    return equiv_support::Constant(false);
  }

  std::string text_;
  std::size_t at_ = 0;
  bool bad_ = false;
};

// The decoded output a meaning names: the pin of c, or a function of register r.
std::string DecodedName(const std::string& output) {
  static const std::map<std::string, std::string> kRegister = {
      {"d", "NEXT_"}, {"ck", "CLK_"}, {"oe", "OE_"}, {"ar", "AR_"}, {"ap", "AP_"}};
  const std::size_t dot = output.find('.');
  if (dot == std::string::npos) return "OBS_" + equiv_support::Upper(output);
  return kRegister.at(output.substr(dot + 1)) + equiv_support::Upper(output.substr(0, dot));
}

// The registers of the rows, each with whether it has an output enable.
std::map<std::string, bool> Registers() {
  std::map<std::string, bool> registers;
  for (const Row& row : Rows())
    for (const auto& [output, text] : row.meaning) {
      const std::size_t dot = output.find('.');
      if (dot == std::string::npos) continue;
      bool& enabled = registers[equiv_support::Upper(output.substr(0, dot))];
      enabled = enabled || output.substr(dot + 1) == "oe";
    }
  return registers;
}

// The decoder's reading of the design's names: a register's pin carries that register; it
// shows the stored value when always driven, else its own level ("r.pad").
fuse_decoder::Naming HandNaming() {
  const std::map<std::string, bool> registers = Registers();
  fuse_decoder::Naming naming;
  naming.gate_of = [registers](const std::string& name) -> std::string {
    const std::string n = equiv_support::Upper(name);
    return registers.count(n) != 0 ? n : std::string();
  };
  naming.column = [registers](const std::string& name) -> Fn {
    const std::string n = equiv_support::Upper(name);
    const auto it = registers.find(n);
    if (it == registers.end()) return equiv_support::Column(n);
    return equiv_support::Column((it->second ? "PAD_" : "CUT_Q_") + n);
  };
  return naming;
}

// One device of each build.
struct Device {
  const char* record;   // the compiler's device record
  const char* package;  // the fitter's package name
  const DeviceModel& (*model)();
};
const Device kDevices[] = {
    {"qzv7180q100", "PQFP100", &Qzv7180Device},
    {"qzv7140q100", "PQFP100", &Qzv7140Device},
    {"qzv7120c44", "PLCC44", &Qzv7120Device},
};

// The design as each device decodes it.
struct Fitted {
  std::string console;  // the compiler's and fitter's output, for failure messages
  bool fitted = false;
  std::map<std::string, Fn> decoded;
  std::string pin;
};

class DesignMeaning : public ::testing::Test {
 protected:
  // One compile and fit per build for the whole suite.
  static void SetUpTestSuite() {
    dir_ = new fs::path(fs::temp_directory_path() / ("drom_DesignMeaning_" + std::to_string(getpid())));
    fits_ = new std::map<std::string, Fitted>();
    fs::remove_all(*dir_);
    const std::string source = Source();
    for (const Device& device : kDevices) {
      const fs::path dir = *dir_ / device.record;
      fs::create_directories(dir / "tools");
      std::ofstream(dir / "meaning.pld") << source;
      const test_support::ProgramRun run = test_support::drom_run(dir, "ja", device.record, "meaning.pld");
      Fitted& f = (*fits_)[device.record];
      f.console = run.out + run.err;
      const std::string jed = read_text(dir / "meaning.jed");
      f.pin = read_text(dir / "meaning.pin");
      const DeviceModel& model = device.model();
      const fuse_decoder::BuildFuses* build = fuse_decoder::BuildOf(model.number);
      const PackageData* package = fuse_decoder::PackageOf(model, device.package);
      const test_support::JedecFile file = test_support::parse_jedec(jed);
      if (run.status != 0 || build == nullptr || package == nullptr || !file.error.empty() ||
          file.fuses.size() != static_cast<std::size_t>(build->fuse_count))
        continue;
      fuse_decoder::FuseDecoder decoder(*build, model, *package, file.fuses, fuse_decoder::ReadPinFile(f.pin),
                                        HandNaming());
      f.decoded = decoder.Outputs();
      f.fitted = true;
    }
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(*dir_, ignored);
    delete fits_;
    delete dir_;
  }

  // Every row of the fault, in every build: berkeley-abc finds the decoded outputs equal to
  // the rows' meaning, and a pin the device drives without a signal has an enable of 0. One
  // comparison per build; when it fails, each row again on its own to name the rows at fault.
  void ExpectRowsMeant(const std::string& fault) {
    for (const Device& device : kDevices) {
      SCOPED_TRACE(device.record);
      const Fitted& f = fits_->at(device.record);
      ASSERT_TRUE(f.fitted) << f.console;
      std::vector<std::vector<Meant>> rows;
      for (const Row& row : Rows())
        if (row.fault == fault) rows.push_back(RowMeaning(row));
      std::vector<Meant> all;
      for (const auto& [name, enable] : f.decoded)
        if (name.starts_with("FREEPIN_")) all.push_back({name, "0"});
      for (const auto& row : rows) all.insert(all.end(), row.begin(), row.end());
      std::string account;
      const int verdict = Compare(all, f, account);
      if (verdict == 77) GTEST_SKIP() << "berkeley-abc is not installed";
      if (verdict == 0) continue;
      ADD_FAILURE() << "the device is not the design's meaning:\n" << account << f.pin;
      std::size_t k = 0;
      for (const Row& row : Rows()) {
        if (row.fault != fault) continue;
        std::string row_account;
        if (Compare(rows[k++], f, row_account) != 0) ADD_FAILURE() << row.what << ":\n" << row_account;
      }
    }
  }

  // An output and its meaning ("FREEPIN_<pin>" for the enable of a pin without a signal).
  struct Meant {
    std::string output, text;
  };

  // The row's meaning, a register's enable, reset and set added when the row leaves them out.
  static std::vector<Meant> RowMeaning(const Row& row) {
    std::vector<Meant> meaning;
    for (const auto& [output, text] : row.meaning) meaning.push_back({output, text});
    for (const auto& [output, text] : row.meaning) {
      const std::size_t dot = output.find('.');
      if (dot == std::string::npos || output.substr(dot + 1) != "ck") continue;
      const std::string r = output.substr(0, dot);
      static const std::pair<const char*, const char*> kDefaults[] = {
          {".oe", "1"}, {".ar", "0"}, {".ap", "0"}};
      for (const auto& [ext, value] : kDefaults) {
        bool given = false;
        for (const auto& [o, t] : row.meaning) given = given || o == r + ext;
        if (!given) meaning.push_back({r + ext, value});
      }
    }
    return meaning;
  }

  // berkeley-abc's verdict on the decoded outputs against their meaning (0 equal, 1 not, 77
  // berkeley-abc missing); `account` shows both sides.
  static int Compare(const std::vector<Meant>& meaning, const Fitted& f, std::string& account) {
    std::vector<std::pair<std::string, Fn>> meant, decoded;
    std::set<std::string> inputs;
    for (const Meant& m : meaning) {
      const std::string name = m.output.starts_with("FREEPIN_") ? m.output : DecodedName(m.output);
      Meaning parser(m.text);
      const Fn fn = parser.Parse();
      const auto it = f.decoded.find(name);
      if (parser.bad() || it == f.decoded.end()) {
        account +=
            "  " + name + (parser.bad() ? ": cannot read the meaning " + m.text : " is not decoded") + "\n";
        return 1;
      }
      meant.emplace_back(name, fn);
      decoded.emplace_back(name, it->second);
      equiv_support::Support(fn, inputs);
      equiv_support::Support(it->second, inputs);
      account += "  " + name + " meant " + m.text + ", decoded " + equiv_support::FnText(it->second) + "\n";
    }
    const fs::path scratch = *dir_ / "abc";
    fs::create_directories(scratch);
    return equiv_support::SameBlif(equiv_support::FunctionsBlif(inputs, meant, {}),
                                   equiv_support::FunctionsBlif(inputs, decoded, {}), scratch);
  }

  static fs::path* dir_;
  static std::map<std::string, Fitted>* fits_;
};

fs::path* DesignMeaning::dir_ = nullptr;
std::map<std::string, Fitted>* DesignMeaning::fits_ = nullptr;

// An XOR-fed macrocell: its XOR gate takes the sum and PT2 and has no inversion of its own,
// so an XNOR, an active-low pin and an equation that preparation took complemented come out
// right only through complemented operands (or an operand in a macrocell of its own).
TEST_F(DesignMeaning, XorPolarityInEveryBuild) { ExpectRowsMeant("xor"); }

// A register whose pin can be released reads its own state through its feedback: its pin
// shows the outside level while the output is off.
TEST_F(DesignMeaning, RegisterWithEnableReadsItsFeedbackInEveryBuild) { ExpectRowsMeant("feedback"); }

}  // namespace design_meaning_test
}  // namespace drom::cpld

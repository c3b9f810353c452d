// Input files that would fit as something else, met as a user meets them: the installed
// programs run in a scratch directory, the files checked after.
//
// - A test-vector file that is no regular file (a directory, a link to a never-ending device,
//   a named pipe without writer) is passed over with a line in the report: the fit stands,
//   its JEDEC file without vectors, at once.
// - A netlist that would lose part of itself (a register's connector to a port its cell
//   lacks, a net driven by an instance that does not exist) fails to read with its message.
// - A loop of nodes that an output reads is reported by its names before fitting.
// - A JEDEC file name (QZV7140 build) that is another file of the run is refused before the
//   design is read: the earlier files of the run's base stay as they were. So is a design
//   file that is one of the run's outputs (a netlist "design.edn" with out_edif on).
// - The pin file of an earlier fit is the user's pin assignments only when -strategy
//   pinfile asks for it, a netlist's too; the report names the pin file it read.
// - -module, -crit and -tt are taken and change nothing.
// - An exclusive OR of the EQN format fits, and the device at its pins computes it.
// A failing run leaves no JEDEC file, fitted PLA or pin file that passes for its result.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/tests/fuse_decoder.hpp"
#include "fitters/cpld/tests/pin_level.hpp"
#include "fitters/cpld/tests/started_program.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/program_runner.hpp"

namespace drom::cpld {
namespace input_files_test {

namespace fs = std::filesystem;
using test_support::ProgramRun;
using test_support::read_text;

const fs::path kShared = DROM_SHARED_DIR;
const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "fitters/cpld/tests/fixtures/inputs";
// The kit's EDIF failure corpus holds the damaged netlists.
const fs::path kNetlists = fs::path(DROM_SOURCE_DIR) / "fitters/kit/tests/fixtures/edif/fail";
// y = a * b as a netlist of the kit's cell library.
const fs::path kAnd2Netlist = fs::path(DROM_SOURCE_DIR) / "fitters/kit/tests/fixtures/edif/and2.edn";

// The exit status a POSIX process shows for a fitter error number.
int Status(int error_number) { return error_number % 256; }

// The fitters' temporary files go to tmp/ of the scratch directory.
class InputFiles : public testing::ProgramDirTest {
 protected:
  ProgramRun Fitter(const std::string& program, const std::vector<std::string>& words) {
    return test_support::run_captured_in(dir_, (kShared / program).string(), words, dir_ / "tools");
  }
  // No output of the base is left to pass for a result, and no temporary file.
  void ExpectNoResult(const std::string& base) {
    for (const char* ext : {".jed", ".tt3", ".pin", ".io"})
      EXPECT_FALSE(fs::exists(dir_ / (base + ext))) << base << ext;
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
  }
};

// The test-vector file of the run made something that is not a regular file: the fit stands
// without vectors and the report says why. The directory comes first: a program that reads
// the file as a stream ends at once there (an internal error), so the table stops before the
// cases that would keep such a program reading or waiting for ever.
TEST_F(InputFiles, VectorFileThatIsNotARegularFileIsPassedOver) {
  struct Case {
    const char* what;
    const char* program;
    std::vector<std::string> extra;  // option words after the design
    const char* vectors;             // the vector file's name
    std::function<void(const fs::path&)> make;
  };
  const auto directory = [](const fs::path& path) { fs::create_directory(path); };
  const auto zero = [](const fs::path& path) { fs::create_symlink("/dev/zero", path); };
  const auto pipe = [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); };
  const Case cases[] = {
      {"a directory", "zorn7180", {}, "d.tmv", directory},
      {"a link to /dev/zero", "zorn7120", {}, "d.tmv", zero},
      {"a named pipe", "zorn7140", {"-strategy", "vector_file", "v.tmv"}, "v.tmv", pipe},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + ", the vector file " + c.what);
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename() != "tools" && entry.path().filename() != "tmp") fs::remove_all(entry.path());
    std::ofstream(dir_ / "d.tt2") << testing::kCounterPla;
    c.make(dir_ / c.vectors);
    std::vector<std::string> words{"d.tt2"};
    words.insert(words.end(), c.extra.begin(), c.extra.end());
    const ProgramRun run = Fitter(c.program, words);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(" Design fits successfully\n"), std::string::npos) << run.out;
    ASSERT_TRUE(fs::is_regular_file(dir_ / "d.jed"));
    EXPECT_EQ(read_text(dir_ / "d.jed").find("V0001"), std::string::npos);
    EXPECT_NE(read_text(dir_ / "d.fit").find(" ## WARNING : the test vector file " + std::string(c.vectors) +
                                             " is not a regular file that can be read; the JEDEC file has "
                                             "no test vectors\n"),
              std::string::npos)
        << read_text(dir_ / "d.fit");
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
  }
}

// Netlists that would lose a register or a driven net fail to read (301) with the message
// that names what is wrong, before anything is fitted.
TEST_F(InputFiles, NetlistThatLosesPartOfItselfFailsToRead) {
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"register_port", "Port DX in cell DFFEARS does not exist\n"},
      {"unknown_instance", "Instance h in cell top does not exist\n"},
      {"unknown_cell_renamed",
       "Unknown cell : $_DFF_P_ (instance q_reg), not in the cell library aprim.lib\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string netlist = std::string(c.file) + ".edn";
    fs::copy_file(kNetlists / netlist, dir_ / netlist);
    const ProgramRun run = Fitter("zorn7180", {netlist, "-ifmt", "edif"});
    EXPECT_EQ(run.status, Status(fit_error::kInputNotRead)) << run.out << run.err;
    EXPECT_NE(run.out.find(std::string(c.message) + "Reading input file failed ...\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("Design fits"), std::string::npos) << run.out;
    ExpectNoResult(c.file);
  }
}

// A netlist or an equation file given without its format is named for what it is, with the
// strategy item that reads it (usage, 101), and the run touches no file; with the item it
// fits, and the pin file a netlist fit looks for, absent on a first fit, is not missed aloud.
TEST_F(InputFiles, InputInAnotherFormatIsNamedWithItsOption) {
  const fs::path kit_fixtures = fs::path(DROM_SOURCE_DIR) / "fitters/kit/tests/fixtures";
  fs::copy_file(kit_fixtures / "edif/and2.edn", dir_ / "x.edn");
  std::ofstream(dir_ / "y.eqn") << "# an AND\nINORDER = a b;\nOUTORDER = y;\ny = a * b;\n";
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"x.edn",
       "Error - Not a PLA file : x.edn is an EDIF netlist: give its format with -strategy ifmt edif\n"},
      {"y.eqn",
       "Error - Not a PLA file : y.eqn is an equation (EQN) file: give its format with -strategy ifmt eqn\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ProgramRun run = Fitter("zorn7180", {c.file});
    EXPECT_EQ(run.status, Status(fit_error::kUsage)) << run.out << run.err;
    EXPECT_NE(run.out.find(std::string(c.message) + "Reading input file failed ...\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find(".i and .o"), std::string::npos) << run.out;
    const std::string base = fs::path(c.file).stem().string();
    EXPECT_FALSE(fs::exists(dir_ / (base + ".fit"))) << run.out;
    ExpectNoResult(base);
  }
  const ProgramRun fit = Fitter("zorn7180", {"x.edn", "-strategy", "ifmt", "edif"});
  EXPECT_EQ(fit.status, 0) << fit.out << fit.err;
  EXPECT_EQ(fit.out.find("Can not open"), std::string::npos) << fit.out;
  EXPECT_TRUE(fs::exists(dir_ / "x.jed")) << fit.out;
}

// Two nodes that read each other, read by an output, compiled and fitted as a user does
// (drom -j): the fitter names the loop and fits nothing.
TEST_F(InputFiles, LoopOfNodesIsReportedByItsNames) {
  fs::copy_file(kFixtures / "node_loop.pld", dir_ / "node_loop.pld");
  const ProgramRun run = test_support::drom_run(dir_, "ja", "qzv7180q100", "node_loop.pld");
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.out.find("Illegal Specification, The following cycle exists in your specification :\n"
                         "   n1 -> n2 -> n1.\nReading input file failed ...\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("FctTreeToLPTerm"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Fuse mapping"), std::string::npos) << run.out;
  ExpectNoResult("node_loop");
}

// An output base that names no file ("-o -x", "-o -", "-o .x", a directory, or a design
// named ".tt2") would write "-x.jed" or the hidden ".jed" and ".fit": refused with the option
// errors (101) before anything is read or written; the folder holds what it held.
TEST_F(InputFiles, AnOutputBaseThatIsNoFileNameIsRefused) {
  struct Case {
    std::vector<std::string> words;
    std::string message;
  };
  const std::string refused = "Error - Unknown parameter value : ";
  const Case cases[] = {
      {{"d.tt2", "-o", "-x"}, refused + "o has no file name\n"},
      {{"d.tt2", "-o", "-"}, refused + "o has no file name\n"},
      {{"d.tt2", "-o", ".x"}, refused + "o .x is no file name\n"},
      {{"d.tt2", "-o", "sub/.x.tt3"}, refused + "o sub/.x.tt3 is no file name\n"},
      {{"d.tt2", "-o", "sub/"}, refused + "o sub/ is no file name\n"},
      {{"sub/.tt2"}, refused + "i sub/.tt2 gives outputs no file name; -o names the outputs elsewhere\n"},
  };
  std::ofstream(dir_ / "d.tt2") << testing::kCounterPla;
  fs::create_directory(dir_ / "sub");
  std::ofstream(dir_ / "sub" / ".tt2") << testing::kCounterPla;
  const auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.back());
    const ProgramRun run = Fitter("zorn7180", c.words);
    EXPECT_EQ(run.status, Status(fit_error::kUsage)) << run.out << run.err;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    EXPECT_EQ(listing(), before);
  }
  // A plain base in another folder fits there.
  const ProgramRun fit = Fitter("zorn7180", {"d.tt2", "-o", "sub/out"});
  EXPECT_EQ(fit.status, 0) << fit.out << fit.err;
  EXPECT_TRUE(fs::exists(dir_ / "sub" / "out.jed")) << fit.out;
}

// jedec_file of the QZV7140 build naming another file of the run: refused with the option
// errors (101), and the earlier files of the base, the design among them, stay as they were.
TEST_F(InputFiles, JedecFileNamedAsAnotherFileOfTheRunIsRefused) {
  struct Case {
    const char* name;
    const char* what;
  };
  const Case cases[] = {
      {"d.fit", "the report"},       {"d.pin", "the pin file"},          {"d.tt3", "the fitted PLA"},
      {"./d.tt2", "the design file"}, {"d.tmv", "the test vector file"},
  };
  const std::vector<std::string> earlier = {"d.fit", "d.pin", "d.io", "d.tt3", "d.jed", "d.tmv"};
  std::ofstream(dir_ / "d.tt2") << testing::kCounterPla;
  for (const std::string& name : earlier) std::ofstream(dir_ / name) << "earlier\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = Fitter("zorn7140", {"d.tt2", "-strategy", "jedec_file", c.name});
    EXPECT_EQ(run.status, Status(fit_error::kUsage)) << run.out << run.err;
    EXPECT_NE(run.out.find("Error - Unknown parameter value : jedec_file " + std::string(c.name) + " is " +
                           c.what + " of the run\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(read_text(dir_ / "d.tt2"), testing::kCounterPla);
    for (const std::string& name : earlier) EXPECT_EQ(read_text(dir_ / name), "earlier\n") << name;
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
  }
}

// A design file that is an output of its own run (by its base and the options) is refused
// with the option errors (101) before it is read: the design and the earlier files stay as
// they were, no report is written. With -o the same run writes its outputs elsewhere.
TEST_F(InputFiles, DesignNamedAsAnOutputOfItsRunIsRefused) {
  struct Case {
    const char* program;
    const char* design;
    std::vector<std::string> options;
    const char* what;  // the end of the message
  };
  const Case cases[] = {
      {"zorn7180",
       "design.edn",
       {"-ifmt", "edif", "-strategy", "out_edif", "on"},
       "the EDIF netlist of the run (out_edif on)"},
      {"zorn7120", "d.jed", {"-ifmt", "eqn"}, "the JEDEC file of the run"},
      {"zorn7140", "d.fit", {"-ifmt", "eqn"}, "the report of the run"},
      {"zorn7180", "d.pin", {"-ifmt", "eqn", "-strategy", "pinfile", "on"}, "the pin file of the run"},
      {"zorn7180",
       "d.vo",
       {"-ifmt", "eqn", "-strategy", "Verilog_Sim", "Verilog"},
       "the Verilog model of the run (Verilog_Sim)"},
      {"zorn7140",
       "d.sdo",
       {"-ifmt", "eqn", "-strategy", "Vhdl_sim", "sdf"},
       "the delay file of the run (Vhdl_sim)"},
  };
  const std::string eqn = read_text(kFixtures / "xor.eqn");
  const std::string netlist = read_text(kAnd2Netlist);
  const std::vector<std::string> earlier = {"d.fit", "d.pin",      "d.io",      "d.tt3",
                                            "d.jed", "design.fit", "design.jed"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.design);
    for (const std::string& name : earlier) std::ofstream(dir_ / name) << "earlier\n";
    const std::string text = std::string(c.design).ends_with(".edn") ? netlist : eqn;
    std::ofstream(dir_ / c.design) << text;
    std::vector<std::string> words{c.design};
    words.insert(words.end(), c.options.begin(), c.options.end());
    const ProgramRun run = Fitter(c.program, words);
    EXPECT_EQ(run.status, Status(fit_error::kUsage)) << run.out << run.err;
    EXPECT_NE(run.out.find("Error - Unknown parameter value : i " + std::string(c.design) + " is " + c.what +
                           "; -o names the outputs elsewhere\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(read_text(dir_ / c.design), text);
    for (const std::string& name : earlier)
      if (name != c.design) EXPECT_EQ(read_text(dir_ / name), "earlier\n") << name;
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));

    // Under another base the run fits and leaves its design as it was.
    words.insert(words.end(), {"-o", "fit"});
    const ProgramRun elsewhere = Fitter(c.program, words);
    EXPECT_EQ(elsewhere.status, 0) << elsewhere.out << elsewhere.err;
    EXPECT_EQ(read_text(dir_ / c.design), text);
    EXPECT_TRUE(fs::is_regular_file(dir_ / "fit.jed"));
    fs::remove(dir_ / c.design);
  }
  EXPECT_NE(read_text(dir_ / "fit.edn").find("(edif "), std::string::npos);
}

// A netlist fitted again beside the pin file of its earlier fit, here made on a larger
// package whose pins the new one lacks: the file is the user's pin assignments only when
// -strategy pinfile asks for it, and then the report names it. Not asked, the refit knows
// nothing of the earlier pins; asked, the stale pins are refused as the user's and the run
// keeps that file; asked on the package it was made for, the refit keeps every pin.
TEST_F(InputFiles, NetlistTakesThePinFileOnlyWhenAsked) {
  struct Case {
    const char* what;
    std::vector<std::string> options;  // after the design and -ifmt edif
    int status;
    const char* preassign_file;  // the report's Preassign_file value
  };
  const std::vector<std::string> keep = {"-strategy", "pinfile", "on", "-preassign", "keep"};
  const auto with = [](std::vector<std::string> words, const std::vector<std::string>& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
  };
  const Case cases[] = {
      {"another package, not asked", {"-dev", "P7180C84"}, 0, ""},
      {"another package, asked", with({"-dev", "P7180C84"}, keep), Status(fit_error::kReadFailed),
       "design.pin"},
      {"the same package, asked", with({"-dev", "P7180Q160"}, keep), 0, "design.pin"},
  };
  fs::copy_file(kAnd2Netlist, dir_ / "design.edn");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun first = Fitter("zorn7180", {"design.edn", "-ifmt", "edif", "-dev", "P7180Q160"});
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    const std::string earlier_pins = read_text(dir_ / "design.pin");
    ASSERT_NE(earlier_pins.find("ASSIGNED TO AN PQFP160\n"), std::string::npos) << earlier_pins;

    const ProgramRun run = Fitter("zorn7180", with({"design.edn", "-ifmt", "edif"}, c.options));
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    const std::string report = read_text(dir_ / "design.fit");
    EXPECT_NE(report.find(std::string(" Preassign_file = ") + c.preassign_file + "\n"), std::string::npos)
        << report;
    const bool stale = c.status != 0;
    EXPECT_EQ(report.find("## ERROR : Bad user pin assignement : ") != std::string::npos, stale) << report;
    EXPECT_EQ(run.out.find("Can not open"), std::string::npos) << run.out;
    // The run that read the pin file keeps it (a failed one) or writes the same pins.
    if (*c.preassign_file != 0) EXPECT_EQ(read_text(dir_ / "design.pin"), earlier_pins);
    if (*c.preassign_file == 0) EXPECT_NE(read_text(dir_ / "design.pin").find("PLCC84"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
  }
}

// The JEDEC text without its "Created on:" line (the time of the run).
std::string WithoutCreationTime(std::string jedec) {
  const std::size_t start = jedec.find("Created on: ");
  if (start != std::string::npos) jedec.erase(start, jedec.find('\n', start) + 1 - start);
  return jedec;
}

// -module, -crit and -tt are checked and taken, and change nothing: the JEDEC file of each
// build is the same byte for byte with and without them, but for the time of the run.
TEST_F(InputFiles, OptionsWithoutEffectLeaveTheJedecFileAlone) {
  const std::vector<std::vector<std::string>> option_sets = {
      {"-module", "top"},
      {"-crit", "SPEED"},
      {"-tt", "ON"},
      {"-strategy", "crit", "speed_area", "-strategy", "tt", "off", "-module", "m"},
  };
  std::ofstream(dir_ / "d.tt2") << testing::kCounterPla;
  for (const char* program : {"zorn7180", "zorn7140", "zorn7120"}) {
    SCOPED_TRACE(program);
    const ProgramRun plain = Fitter(program, {"d.tt2", "-o", "plain"});
    ASSERT_EQ(plain.status, 0) << plain.out << plain.err;
    const std::string jedec = WithoutCreationTime(read_text(dir_ / "plain.jed"));
    ASSERT_NE(jedec.find("QF"), std::string::npos);
    for (const std::vector<std::string>& options : option_sets) {
      SCOPED_TRACE(options.front() + " " + options.back());
      std::vector<std::string> words{"d.tt2", "-o", "with"};
      words.insert(words.end(), options.begin(), options.end());
      const ProgramRun run = Fitter(program, words);
      ASSERT_EQ(run.status, 0) << run.out << run.err;
      EXPECT_TRUE(WithoutCreationTime(read_text(dir_ / "with.jed")) == jedec);
    }
  }
}

// y = a ^ b and z = (a * b) ^ (c + d) ^ !d in an EQN file fit, and the JEDEC file read at
// the device's pins computes them (berkeley-abc decides).
TEST_F(InputFiles, ExclusiveOrOfAnEqnFileFits) {
  fs::copy_file(kFixtures / "xor.eqn", dir_ / "xor.eqn");
  const ProgramRun run = Fitter("zorn7180", {"xor.eqn", "-ifmt", "eqn", "-dev", "P7180Q100"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find("Illegal"), std::string::npos) << run.out;
  const std::string pin_file = read_text(dir_ / "xor.pin");
  std::map<std::string, std::string> p = pin_level::PackagePins(pin_file);
  for (const char* name : {"a", "b", "c", "d", "y", "z"}) ASSERT_TRUE(p.count(name)) << name << "\n" << pin_file;
  const std::string meaning = "PIN" + p["y"].substr(1) + " = " + p["a"] + " $ " + p["b"] + "\n" + "PIN" +
                              p["z"].substr(1) + " = (" + p["a"] + " & " + p["b"] + ") $ (" + p["c"] + " # " +
                              p["d"] + ") $ !" + p["d"] + "\n";
  const pin_level::Device device = pin_level::ReadDevice(Qzv7180Device(), "PQFP100", read_text(dir_ / "xor.jed"));
  pin_level::ExpectDeviceMeans(device, meaning, dir_ / "abc", pin_file + meaning);
}

// y = (a0 + b0) * ... * (a19 + b19) on one line of an EQN file: its complement has 2^20
// products, which the fitter's choice of polarity once built whole (gigabytes); now it gives
// that phase up, the design fits and the JEDEC file read at the pins computes the product of
// sums (berkeley-abc decides).
TEST_F(InputFiles, ProductOfManySumsFitsWithoutItsComplement) {
  constexpr int n = 20;
  std::string inputs, product;
  for (int i = 0; i < n; ++i) {
    const std::string a = "a" + std::to_string(i), b = "b" + std::to_string(i);
    inputs += " " + a + " " + b;
    product += (i == 0 ? "(" : " * (") + a + " + " + b + ")";
  }
  std::ofstream(dir_ / "pos.eqn") << "INORDER =" << inputs << ";\nOUTORDER = y;\ny = " << product << ";\n";
  const ProgramRun run = Fitter("zorn7180", {"pos.eqn", "-ifmt", "eqn", "-dev", "P7180Q100"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string pin_file = read_text(dir_ / "pos.pin");
  std::map<std::string, std::string> p = pin_level::PackagePins(pin_file);
  ASSERT_TRUE(p.count("y")) << pin_file;
  std::string meaning = "PIN" + p["y"].substr(1) + " =";
  for (int i = 0; i < n; ++i) {
    const std::string a = "a" + std::to_string(i), b = "b" + std::to_string(i);
    ASSERT_TRUE(p.count(a) && p.count(b)) << a << "\n" << pin_file;
    meaning += (i == 0 ? " (" : " & (") + p[a] + " # " + p[b] + ")";
  }
  meaning += "\n";
  const pin_level::Device device = pin_level::ReadDevice(Qzv7180Device(), "PQFP100", read_text(dir_ / "pos.jed"));
  pin_level::ExpectDeviceMeans(device, meaning, dir_ / "abc", pin_file + meaning);
}

}  // namespace input_files_test
}  // namespace drom::cpld

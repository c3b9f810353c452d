// Fits whose outcome the kit's technology mapping decides, each fitted in process for the
// QZV7180 (real_fit.hpp) and read at the device's pins without the design (pin_level.hpp)
// against its meaning written here by hand:
// - a netlist of an outside synthesiser with a pad buffer on every port (yosys's iopadmap
//   onto the Liberty form of the kit's cell library: input, clock, output and tri-state pad
//   buffers): the buffers are the device's pins, so the netlist fits as it would without
//   them, its register in the macrocell of its port's pin;
// - a latch written as a loop in a design without any register, fitted with latch
//   synthesis: the loop becomes a latch macrocell, not combinational logic fed back.
// The meanings name the design's signals as {name}; the fit's ".pin" file says where each
// one went.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "fitters/cpld/tests/fuse_decoder.hpp"
#include "fitters/cpld/tests/pin_level.hpp"
#include "fitters/cpld/tests/real_fit.hpp"
#include "tests/support/checkers.hpp"
#include "tests/support/jedec_reader.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace mapped_fit_test {

namespace fs = std::filesystem;
using namespace real_fit;

// The meaning with every {name} replaced by the pin the ".pin" file gives that signal.
std::string AtPins(const std::string& meaning, const std::string& pin_file) {
  std::map<std::string, int> pins;
  for (const fuse_decoder::PinLine& line : fuse_decoder::ReadPinFile(pin_file))
    if (line.number < 300) pins[line.name] = line.number;
  std::string text;
  const std::regex name(R"(\{(\w+)\})");
  std::size_t last = 0;
  for (auto it = std::sregex_iterator(meaning.begin(), meaning.end(), name); it != std::sregex_iterator(); ++it) {
    const auto at = pins.find((*it)[1].str());
    text += meaning.substr(last, static_cast<std::size_t>(it->position()) - last);
    text += at == pins.end() ? "?" + (*it)[1].str() : std::to_string(at->second);
    last = static_cast<std::size_t>(it->position() + it->length());
  }
  return text + meaning.substr(last);
}

// The configuration bits of the macrocell whose pin `signal` is on (empty when none).
std::string ConfigAt(const Build& build, const FitFiles& f, const std::string& signal) {
  const fuse_decoder::BuildFuses* fuses = fuse_decoder::BuildOf(build.model.number);
  const PackageData* package = fuse_decoder::PackageOf(build.model, build.package);
  const test_support::JedecFile jed = test_support::parse_jedec(f.jed);
  if (fuses == nullptr || package == nullptr || !jed.error.empty()) return {};
  fuse_decoder::FuseDecoder decoder(*fuses, build.model, *package, jed.fuses);
  for (const fuse_decoder::PinLine& line : fuse_decoder::ReadPinFile(f.pin)) {
    const int m = line.name == signal ? decoder.MacrocellOfPin(line.number) : 0;
    if (m != 0) return decoder.Config(m);
  }
  return {};
}

class MappedFit : public test_support::ScratchDirTest {};

// The source, its netlist with pad buffers (yosys), the netlist fitted as EDIF input.
TEST_F(MappedFit, NetlistWithPadBuffersFitsWithItsPortsAsPins) {
  const std::string yosys = test_support::checker_path("yosys");
  if (yosys.empty()) GTEST_SKIP() << "yosys is not installed";
  std::ofstream(dir_ / "design.v") << "module top(input clk, a, b, en, output y, q, z);\n"
                                      "  reg r;\n"
                                      "  always @(posedge clk) r <= a ^ b;\n"
                                      "  assign q = r;\n"
                                      "  assign y = a & ~b;\n"
                                      "  assign z = en ? b : 1'bz;\n"
                                      "endmodule\n";
  // The clock's pad first, so that the second iopadmap leaves that port alone.
  const std::string lib = DROM_APRIM_LIBERTY;
  std::ofstream(dir_ / "script.ys")
      << "read_liberty -lib " << lib
      << "\nread_verilog design.v\nhierarchy -top top\nproc\ntribuf\nsynth -flatten -top top\n"
         "iopadmap -inpad CLKBUF Q:PAD w:clk\n"
         "iopadmap -inpad IBUF Q:PAD -outpad OBUF A:PAD -toutpad TBUF EN:A:PAD -ignore CLKBUF PAD\n"
         "dfflibmap -liberty "
      << lib << "\nabc -liberty " << lib
      << "\nhilomap -hicell VCC Q -locell GND Q\nopt_clean\nwrite_edif -pvector bra -nogndvcc design.edn\n";
  const test_support::ProgramRun run =
      test_support::run_captured_in(dir_, yosys, {"-q", "-s", "script.ys"}, dir_);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string edif = test_support::read_text(dir_ / "design.edn");
  for (const char* cell : {"CLKBUF", "IBUF", "OBUF", "TBUF"})
    EXPECT_NE(edif.find(std::string("(cellRef ") + cell), std::string::npos) << cell << " in\n" << edif;

  const Build& build = BuildAt(0);
  const FitFiles f = FitFile(build, dir_, "design", ".edn", {"-strategy", "ifmt", "edif"});
  ASSERT_EQ(f.code, 0) << f.console << f.report;
  const std::string meaning = AtPins(
      "PIN{y} = P{a} & !P{b}\n"
      "PIN{q} = Q{q}\nNEXT{q} = P{a} $ P{b}\nCLK{q} = P{clk}\n"
      "PIN{z} = P{b}\nOE{z} = P{en}\n",
      f.pin);
  pin_level::ExpectDeviceMeans(pin_level::ReadDevice(build.model, build.package, f.jed), meaning, dir_ / "abc",
                               f.pin + meaning);
}

// y = !g & y # g & d: the ".tt2" the compiler writes for it (the pin's feedback is y).
TEST_F(MappedFit, LoopWithoutRegistersFitsAsALatch) {
  const std::string tt2 =
      "#$ PINS 3 d g y\n.i 3\n.o 1\n.ilb d g y\n.ob y\n.p 2\n-01 1\n11- 1\n.e\n";
  const Build& build = BuildAt(0);
  const FitFiles f = Fit(build, tt2, dir_, "latch", {"-strategy", "Latch_Synthesis", "ON"});
  ASSERT_EQ(f.code, 0) << f.console << f.report;
  EXPECT_NE(f.console.find("LATCH FOUND ... \n"), std::string::npos) << f.console;
  // Registered (S4 = 1, S18 = 0) as a latch (S23 = 0).
  const std::string config = ConfigAt(build, f, "y");
  ASSERT_EQ(config.size(), 24u) << f.pin;
  EXPECT_EQ(std::string() + config[4] + config[18] + config[23], "100") << config;
  const std::string meaning = AtPins("PIN{y} = Q{y}\nNEXT{y} = P{d}\nCLK{y} = P{g}\n", f.pin);
  pin_level::ExpectDeviceMeans(pin_level::ReadDevice(build.model, build.package, f.jed), meaning, dir_ / "abc",
                               f.pin + meaning);
}

}  // namespace mapped_fit_test
}  // namespace drom::cpld

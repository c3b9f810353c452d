#pragma once
// A DROM design compiled by drom for the QZV7180 in PQFP160 as a user would, and its fit read
// back at the pins (pin_level.hpp): the fixture the fitter tests of large registered designs
// share. The fitter places the signals; the fixture reads where from the ".pin" file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/tests/pin_level.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld::q160_design_fit {

inline constexpr int kClock = 139, kClear = 141;  // the PQFP160's global clock 1 and global clear

inline const char* const kHeader =
    "PARTNO x; REVISION 1; DATE 2026-12-16; DESIGNER x; COMPANY x; ASSEMBLY x; LOCATION x;\n";

class Q160DesignFit : public test_support::ScratchDirTest {
 protected:
  struct Fit {
    std::filesystem::path dir;
    std::string report;
    std::map<std::string, int> pins;  // signal -> pin, from the ".pin" file
    int cells = -1;                   // logic cells the report gives
  };

  // Writes NAME.pld (header and body) into its own folder and runs drom -ja on it.
  Fit Compile(const std::string& name, const std::string& body) {
    namespace fs = std::filesystem;
    using test_support::read_text;
    Fit fit;
    fit.dir = dir_ / name;
    fs::create_directories(fit.dir);
    std::ofstream(fit.dir / (name + ".pld")) << "NAME " << name << ";\n" << kHeader << body;
    const test_support::ProgramRun run = test_support::drom_run(fit.dir, "ja", "qzv7180q160", name + ".pld");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    if (fs::exists(fit.dir / (name + ".fit"))) fit.report = read_text(fit.dir / (name + ".fit"));
    std::smatch used;
    if (std::regex_search(fit.report, used, std::regex("Total Logic cells used\\s+(\\d+)/128")))
      fit.cells = std::stoi(used[1]);
    std::istringstream lines(fs::exists(fit.dir / (name + ".pin")) ? read_text(fit.dir / (name + ".pin")) : "");
    const std::regex entry("^(\\w+)\\s*: (\\d+)");
    for (std::string line; std::getline(lines, line);)
      if (std::smatch m; std::regex_search(line, m, entry)) fit.pins[m[1]] = std::stoi(m[2]);
    return fit;
  }

  // The fit's fuses read at the pins, checked by berkeley-abc against the meaning written by hand.
  pin_level::Device Means(const Fit& fit, const std::string& name, const std::string& meaning) {
    const std::filesystem::path jed = fit.dir / (name + ".jed");
    const pin_level::Device device = pin_level::ReadDevice(
        Qzv7180Device(), "PQFP160", std::filesystem::exists(jed) ? test_support::read_text(jed) : std::string());
    pin_level::ExpectDeviceMeans(device, meaning, fit.dir / "abc", fit.report);
    return device;
  }
};

}  // namespace drom::cpld::q160_design_fit

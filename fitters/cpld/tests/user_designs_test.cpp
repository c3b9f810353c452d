// Designs a user writes, compiled by drom for a QZV71xx record as a user would (the
// compiler runs the fitter), and the fitted device read at its pins without the design
// (pin_level.hpp): what each pin shows, and what each register stores and when, compared
// by berkeley-abc with the design's meaning written by hand in pin terms, and by tvax on the
// same source compiled for a GAL22V10.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/tests/pin_level.hpp"
#include "tests/support/compiled_designs.hpp"
#include "tests/support/model_against_tvax.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace user_designs_test {

namespace fs = std::filesystem;
using test_support::read_text;

const char* const kHeader =
    "PARTNO x; REVISION 1; DATE 2026-12-16; DESIGNER x; COMPANY x; ASSEMBLY x; LOCATION x;\n";

// A device record of each build and the decoder's view of it.
struct Record {
  const char* name;  // the device library's record
  const DeviceModel& model;
  const char* package;
};
const Record& RecordOf(const std::string& name) {
  static const Record records[] = {
      {"qzv7180q100", Qzv7180Device(), "PQFP100"},
      {"qzv7140c84", Qzv7140Device(), "PLCC84"},
      {"qzv7120c44", Qzv7120Device(), "PLCC44"},
  };
  for (const Record& r : records)
    if (name == r.name) return r;
  throw std::invalid_argument(name);
}

// The header statements on one line, as a ".si" begins.
std::string OneLine(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

class UserDesigns : public test_support::ScratchDirTest {
 protected:
  // `body` as design `name` compiled for `record` in its own directory (drom -ja: the JEDEC
  // file, the absolute file); the run's console on failure.
  fs::path Compile(const std::string& record, const std::string& name, const std::string& body) {
    const fs::path dir = dir_ / (name + "_" + record);
    fs::create_directories(dir);
    std::ofstream(dir / (name + ".pld")) << "NAME " << name << ";\n" << kHeader << body;
    const test_support::ProgramRun run = test_support::drom_run(dir, "ja", record, name + ".pld");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    return dir;
  }
  pin_level::Device Read(const std::string& record, const fs::path& dir, const std::string& name) {
    const Record& r = RecordOf(record);
    return pin_level::ReadDevice(r.model, r.package, read_text(dir / (name + ".jed")));
  }
};

// A registered pin declared active low shows the complement of its signal, as on the
// GAL22V10; the register feeds the signal's own value back. Four polarity combinations of
// pin and equation side, with feedback users of each register.
TEST_F(UserDesigns, RegisteredActiveLowPinsShowTheirSignalsComplement) {
  struct Case {
    const char* record;
    int clk, a, b, c, nq, m, y, w;
  } const cases[] = {
      {"qzv7120c44", 43, 4, 5, 6, 8, 9, 11, 12},
      {"qzv7180q100", 89, 30, 31, 32, 33, 34, 35, 37},
      {"qzv7140c84", 83, 4, 5, 6, 8, 9, 10, 11},
  };
  // nq: active-low pin, true equation; m: active-high pin, complemented equation;
  // k: active-low pin, complemented equation.
  const auto source = [](const Case& c, bool clocked) {
    const auto pin = [](int n, const std::string& name) {
      return "PIN " + std::to_string(n) + " = " + name + ";\n";
    };
    std::string s = pin(c.clk, "clk") + pin(c.a, "a") + pin(c.b, "b") + pin(c.c, "c") + pin(c.nq, "!nq") +
                    pin(c.m, "m") + pin(c.y, "y") + pin(c.w, "!w") +
                    "nq.d = a & b;\n!m.d = a & b;\ny = nq & c;\nw = m # c;\n";
    if (clocked) s += "nq.ck = clk;\nm.ck = clk;\n";
    return s;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    const fs::path dir = Compile(c.record, "pol", source(c, true));
    const pin_level::Device device = Read(c.record, dir, "pol");
    const auto p = [](int n) { return std::to_string(n); };
    // nq = a & b is stored, the pin shows !nq; m = !(a & b) shows as it is; y = nq & c;
    // !w = m # c (w active low: the pin shows w's complement, m # c).
    const std::string meaning = "PIN" + p(c.nq) + " = Q" + p(c.nq) + "\n" +
                                "NEXT" + p(c.nq) + " = !(P" + p(c.a) + " & P" + p(c.b) + ")\n" +
                                "CLK" + p(c.nq) + " = P" + p(c.clk) + "\n" +
                                "PIN" + p(c.m) + " = Q" + p(c.m) + "\n" +
                                "NEXT" + p(c.m) + " = !(P" + p(c.a) + " & P" + p(c.b) + ")\n" +
                                "CLK" + p(c.m) + " = P" + p(c.clk) + "\n" +
                                "PIN" + p(c.y) + " = !Q" + p(c.nq) + " & P" + p(c.c) + "\n" +
                                "PIN" + p(c.w) + " = !(Q" + p(c.m) + " # P" + p(c.c) + ")\n";
    pin_level::ExpectDeviceMeans(device, meaning, dir / "abc", read_text(dir / "pol.tt2"));

    // The same source on a GAL22V10 (its clock is pin 1), simulated by tvax, and the decoded
    // device under the same vectors show the same letters.
    if (std::string(c.record) != "qzv7120c44") continue;
    const Case gal{"g22v10", 1, 2, 3, 4, 17, 18, 19, 20};
    const fs::path gal_dir = Compile("g22v10", "pol", source(gal, false));
    test_support::DrivenModel drive{"clk", {"a", "b", "c"}, {"!nq", "m", "y", "!w"}, {1, 1, 1}, 9};
    std::mt19937 random(20261216);
    const test_support::TvaxLetters tvax = test_support::tvax_letters(
        gal_dir, "pol", "NAME pol; " + OneLine(kHeader), drive, random, 60);
    const std::vector<std::string> letters =
        pin_level::SimulatePins(device, {"clk", c.clk}, {{"a", c.a}, {"b", c.b}, {"c", c.c}},
                                {{"nq", c.nq, true}, {"m", c.m}, {"y", c.y}, {"w", c.w, true}}, tvax.vectors);
    if (tvax.ran) test_support::expect_letters_agree(tvax.letters, letters, "tvax against the decoded device");
  }
}

// A register whose clock and reset come from the global pins takes one macrocell: twelve of
// them with their clock and reset fill twelve of the QZV7120's 32 macrocells, and the pins
// read back as the shift register the source describes.
TEST_F(UserDesigns, RegistersWithGlobalClockAndResetTakeOneMacrocellEach) {
  const int pins[] = {5, 6, 8, 9, 12, 14, 16, 17, 18, 19, 20, 21};
  std::string body = "PIN 43 = clk;\nPIN 1 = rst;\nPIN 4 = din;\n";
  std::string meaning;
  for (int k = 0; k < 12; ++k) {
    const std::string q = "q" + std::to_string(k), p = std::to_string(pins[k]);
    body += "PIN " + p + " = " + q + ";\n" + q + ".d = " + (k == 0 ? "din" : "q" + std::to_string(k - 1)) +
            ";\n" + q + ".ck = clk;\n" + q + ".ar = rst;\n";
    meaning += "PIN" + p + " = Q" + p + "\nNEXT" + p + " = " + (k == 0 ? "P4" : "Q" + std::to_string(pins[k - 1])) +
               "\nCLK" + p + " = P43\nAR" + p + " = P1\n";
  }
  const fs::path dir = Compile("qzv7120c44", "shift", body);
  const std::string report = read_text(dir / "shift.fit");
  EXPECT_NE(report.find("Total Logic cells used \t\t12/32"), std::string::npos) << report;
  pin_level::ExpectDeviceMeans(Read("qzv7120c44", dir, "shift"), meaning, dir / "abc", report);
}

}  // namespace user_designs_test
}  // namespace drom::cpld

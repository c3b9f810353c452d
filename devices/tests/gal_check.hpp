#pragma once
// Test support for the GAL16V8 and GAL20V8 families: the fuse addresses of a family, a
// design case with the mode record the mapping phase must choose and the OLMC fuses it must
// set, and the checks every family runs: jedutil and berkeley-abc on the equations, the
// mode, polarity, AC1 and product-term enable fuses read straight from the file, the
// signature, and the refusals of what a mode cannot do.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "devices/tests/device_check.hpp"

namespace drom::devices {

// Where a family keeps its fuses. OLMC k drives pin first_pin - k from rows 8k..8k+7.
struct GalLayout {
  const char* jedutil_device;
  int fuses;
  int width;      // fuses of one AND row
  int first_pin;  // the pin of OLMC 0
  int xor_fuse;   // polarity fuse of OLMC 0, then 1, ... (1: active high)
  int ues_fuse;   // 64 signature fuses
  int ac1_fuse;   // AC1 of OLMC 0, then 1, ...
  int ptd_fuse;   // one enable fuse per AND row (1: the row is used)
  int syn_fuse;
  int ac0_fuse;

  int olmc(int pin) const { return first_pin - pin; }
  int olmc_fuses() const { return 8 * width; }
};

enum class GalMode { Simple, Complex, Registered };

// An OLMC the design configures: its polarity fuse and its AC1 fuse.
struct GalOlmc {
  int pin;
  int xor_fuse;
  int ac1;
};

struct GalCase {
  DeviceDesign design;
  const char* chosen;  // the mode record the JEDEC title names
  GalMode mode;
  std::vector<GalOlmc> olmcs;
  std::vector<int> input_pins;  // I/O pins read as inputs: no output at all in jedutil's view
  std::vector<int> idle_pins;   // OLMCs the design leaves alone: every row intact (false)
};

// A design the mode records must refuse, with a part of the message.
struct GalRefusal {
  const char* device;
  const char* source;
  const char* message;
};

class GalDeviceTest : public DeviceDesignTest {
 protected:
  // Every case: decoded and compared, its inputs absent from jedutil's outputs, its fuses.
  void check_cases(const GalLayout& layout, const std::vector<GalCase>& cases) {
    for (const GalCase& c : cases) {
      SCOPED_TRACE(std::string(c.design.device) + " " + c.design.source);
      const bool decoded = check(c.design);
      for (const int pin : c.input_pins) {
        if (!decoded) break;
        const test_support::ProgramRun view =
            jedutil_view(dir_ / c.design.jed, layout.jedutil_device, dir_ / "tools");
        const test_support::JedutilEquations eq = test_support::read_jedutil_equations(view.out);
        const std::string p = std::to_string(pin);
        for (const std::string& name : {"o" + p, "o" + p + ".oe", "rf" + p + ".d", "rf" + p + ".oe"}) {
          EXPECT_EQ(eq.outputs.count(name), 0u) << name << "\n" << view.out;
        }
      }
      check_fuses(layout, c);
      if (!decoded) GTEST_SKIP() << "jedutil or berkeley-abc is not installed";
    }
  }

  // The mode, OLMC and row fuses of a compiled design, and its title.
  void check_fuses(const GalLayout& layout, const GalCase& c) {
    const JedecFile jed = read_jedec(dir_ / c.design.jed);
    ASSERT_EQ(jed.error, "") << jed.text;
    const std::vector<bool>& fuses = jed.fuses;
    const std::string& text = jed.text;
    ASSERT_EQ(jed.fuse_count, static_cast<std::size_t>(layout.fuses));
    EXPECT_NE(text.find(std::string("Device          ") + c.chosen + " "), std::string::npos)
        << text.substr(0, 200);
    EXPECT_EQ(fuses[layout.syn_fuse], c.mode == GalMode::Registered ? 0 : 1);
    EXPECT_EQ(fuses[layout.ac0_fuse], c.mode == GalMode::Simple ? 0 : 1);
    for (const GalOlmc& o : c.olmcs) {
      SCOPED_TRACE("pin " + std::to_string(o.pin));
      EXPECT_EQ(fuses[layout.xor_fuse + layout.olmc(o.pin)], o.xor_fuse);
      EXPECT_EQ(fuses[layout.ac1_fuse + layout.olmc(o.pin)], o.ac1);
    }
    // An I/O pin read as an input has AC1 1: in simple mode an input, in the other modes an
    // output whose enable row (its first) stays false. jedutil prints a product term without
    // literals as nothing, like no term at all, so the rows of idle OLMCs are read here.
    for (const int pin : c.input_pins)
      EXPECT_EQ(fuses[layout.ac1_fuse + layout.olmc(pin)], 1) << "pin " << pin;
    std::vector<int> idle = c.idle_pins;
    idle.insert(idle.end(), c.input_pins.begin(), c.input_pins.end());
    for (const int pin : idle) {
      const int first = layout.olmc_fuses() * layout.olmc(pin);
      for (int fuse = first; fuse < first + layout.olmc_fuses(); ++fuse) {
        EXPECT_EQ(fuses[fuse], 0) << "pin " << pin << " fuse " << fuse;
      }
    }
    // Every row the design uses (any blown fuse) is enabled.
    for (int row = 0; row < 64; ++row) {
      bool used = false;
      for (int col = 0; col < layout.width; ++col) used = used || fuses[row * layout.width + col] == 1;
      if (used) {
        EXPECT_EQ(fuses[layout.ptd_fuse + row], 1) << "row " << row;
      }
    }
    const bool security = std::string(c.design.letters).find('g') != std::string::npos;
    EXPECT_NE(text.find(std::string("*G") + (security ? "1" : "0")), std::string::npos);
  }

  // The signature holds the PARTNO text, eight bits a character, most significant first.
  void check_signature(const GalLayout& layout, const DeviceDesign& d, const std::string& partno) {
    check(d);
    const JedecFile jed = read_jedec(dir_ / d.jed);
    ASSERT_EQ(jed.error, "") << jed.text;
    const std::vector<bool>& fuses = jed.fuses;
    ASSERT_EQ(jed.fuse_count, static_cast<std::size_t>(layout.fuses));
    for (std::size_t i = 0; i < 64; ++i) {
      const int bit = (static_cast<unsigned char>(partno[i / 8]) >> (7 - i % 8)) & 1;
      EXPECT_EQ(fuses[layout.ues_fuse + static_cast<int>(i)], bit) << "signature fuse " << i;
    }
  }

  // What a mode cannot do is refused with a message, and no JEDEC file is written.
  void check_refusals(const std::vector<GalRefusal>& cases) {
    const fs::path fixtures = fs::path(DROM_SOURCE_DIR) / "devices/tests/fixtures";
    const std::string shared = DROM_SHARED_DIR;
    for (const GalRefusal& c : cases) {
      SCOPED_TRACE(c.source);
      fs::copy_file(fixtures / c.source, dir_ / c.source, fs::copy_options::overwrite_existing);
      const test_support::ProgramRun run = test_support::run_captured(
          shared + "/drom", {"-ju", shared + "/drom.dl", c.device, c.source}, dir_ / "tools");
      EXPECT_NE(run.status, 0) << run.out;
      EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out << run.err;
      EXPECT_FALSE(fs::exists(dir_ / (fs::path(c.source).stem().string() + ".jed")));
    }
  }
};

}  // namespace drom::devices

// The GAL20V8 family: g20v8 (the name a designer gives) and its three mode records
// g20v8s (simple), g20v8ma (complex) and g20v8ms (registered). Designs compiled with
// drom -j are decoded by jedutil (GAL20V8, which reads the mode from SYN, AC0 and AC1) and
// compared with hand-written networks by berkeley-abc. The JEDEC title names the mode record
// the mapping phase chose; the mode, polarity, AC1 and product-term enable fuses and the
// signature are also read straight from the files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devices/tests/device_check.hpp"

namespace drom::devices {
namespace {

constexpr int kFuses = 2706;
constexpr int kWidth = 40;       // fuses of one AND row
constexpr int kOlmcFuses = 320;  // eight rows an OLMC; OLMC k drives pin 22 - k
constexpr int kXorFuse = 2560;   // polarity fuse of pin 22, then 21, ... 15 (1: active high)
constexpr int kUesFuse = 2568;   // 64 signature fuses
constexpr int kAc1Fuse = 2632;   // AC1 of pin 22, then 21, ... 15
constexpr int kPtdFuse = 2640;   // one enable fuse per AND row (1: the row is used)
constexpr int kSynFuse = 2704;
constexpr int kAc0Fuse = 2705;

enum class Mode { Simple, Complex, Registered };

// An OLMC the design configures: its polarity fuse and its AC1 fuse.
struct Olmc {
  int pin;
  int xor_fuse;
  int ac1;
};

struct V20Case {
  DeviceDesign design;
  const char* chosen;  // the mode record the JEDEC title names
  Mode mode;
  std::vector<Olmc> olmcs;
  std::vector<int> input_pins;  // I/O pins read as inputs: no output at all in jedutil's view
  std::vector<int> idle_pins;   // OLMCs the design leaves alone: every row intact (false)
};

const std::vector<V20Case> kCases = {
    // No register, no enable: simple mode. y active high (reading pin 23), !z active low
    // (reading pin 1), v from pins 10, 11 and 14, w reads y back through pin 22 and pin 13;
    // pin 16 is an input; pin 15 stays an input, the outputs 18 and 19 (which simple mode
    // cannot turn into inputs) have no product term.
    {{"g20v8",
      "GAL20V8",
      "v20_simple.pld",
      "v20_simple.jed",
      "v20_simple.blif",
      {"i1", "i2", "i3", "i4", "i5", "i10", "i11", "i14", "i23"},
      {"o22", "o22.oe", "o21", "o21.oe", "o17", "o17.oe"},
      {"o15", "o15.oe", "o18", "o18.oe", "o19", "o19.oe"}},
     "g20v8s",
     Mode::Simple,
     {{22, 1, 0}, {21, 0, 0}, {20, 1, 0}, {17, 1, 0}, {19, 0, 1}, {18, 0, 1}, {15, 0, 1}},
     {16},
     {15, 18, 19}},
    {{"g20v8",
      "GAL20V8",
      "v20_simple.pld",
      "v20_simple.jed",
      "v20_simple_fb.blif",
      {"i13", "i16", "o22"},
      {"o20", "o20.oe"},
      {}},
     "g20v8s",
     Mode::Simple,
     {},
     {}},
    // A product-term enable and no register: complex mode.
    {{"g20v8",
      "GAL20V8",
      "v20_complex.pld",
      "v20_complex.jed",
      "v20_complex.blif",
      {"i1", "i2", "i3", "i4", "i5", "i14", "i23"},
      {"o21", "o21.oe", "o19", "o19.oe", "o15", "o15.oe"},
      {"o16", "o16.oe", "o18", "o18.oe", "o22", "o22.oe"}},
     "g20v8ma",
     Mode::Complex,
     {{21, 1, 1}, {20, 0, 1}, {19, 1, 1}, {15, 1, 1}, {16, 0, 1}, {18, 0, 1}, {22, 0, 1}},
     {17},
     {16, 18, 22}},
    {{"g20v8",
      "GAL20V8",
      "v20_complex.pld",
      "v20_complex.jed",
      "v20_complex_fb.blif",
      {"i13", "i17", "o19"},
      {"o20", "o20.oe"},
      {}},
     "g20v8ma",
     Mode::Complex,
     {},
     {}},
    // No register and no enable, but pin 18 is read back, which simple mode cannot do.
    {{"g20v8",
      "GAL20V8",
      "v20_center.pld",
      "v20_center.jed",
      "v20_center.blif",
      {"i2", "i3"},
      {"o18", "o18.oe"},
      {"o15", "o15.oe", "o16", "o16.oe", "o17", "o17.oe", "o20", "o20.oe", "o21", "o21.oe", "o22", "o22.oe"}},
     "g20v8ma",
     Mode::Complex,
     {{18, 1, 1}, {19, 0, 1}},
     {},
     {15, 16, 17, 20, 21, 22}},
    {{"g20v8",
      "GAL20V8",
      "v20_center.pld",
      "v20_center.jed",
      "v20_center_fb.blif",
      {"i4", "o18"},
      {"o19", "o19.oe"},
      {}},
     "g20v8ma",
     Mode::Complex,
     {},
     {}},
    // Registers and an enable: registered mode wins. Registers of both polarities read back,
    // a combinational output with an enable, one without, an input on pin 16, and pins 14
    // and 23 in the columns this mode gives them.
    {{"g20v8",
      "GAL20V8",
      "v20_registered.pld",
      "v20_registered.jed",
      "v20_registered.blif",
      {"i2", "i3", "i4", "i5", "i14", "i16", "i23", "rf21", "rf22", "OE"},
      {"rf22.d", "rf22.oe", "rf21.d", "rf21.oe", "o18", "o18.oe", "o15", "o15.oe"},
      {"o17", "o17.oe", "rf17.d", "o19", "o19.oe", "rf19.d", "o20", "o20.oe", "rf20.d"}},
     "g20v8ms",
     Mode::Registered,
     {{22, 1, 0}, {21, 0, 0}, {18, 1, 1}, {15, 0, 1}, {17, 0, 1}, {19, 0, 1}, {20, 0, 1}},
     {16},
     {17, 19, 20}},
    // Registers only, on the centre OLMCs.
    {{"g20v8",
      "GAL20V8",
      "v20_counter.pld",
      "v20_counter.jed",
      "v20_counter.blif",
      {"i2", "rf18", "rf19"},
      {"rf19.d", "rf18.d"},
      {"o15", "o16", "o17", "o20", "o21", "o22", "o15.oe", "o22.oe"}},
     "g20v8ms",
     Mode::Registered,
     {{19, 1, 0}, {18, 0, 0}, {22, 0, 1}, {15, 0, 1}},
     {},
     {15, 16, 17, 20, 21, 22}},
    // The mode records named directly give the same fuse maps.
    {{"g20v8s",
      "GAL20V8",
      "v20_simple.pld",
      "v20_simple.jed",
      "v20_simple.blif",
      {"i1", "i2", "i3", "i4", "i5", "i10", "i11", "i14", "i23"},
      {"o22", "o22.oe", "o21", "o21.oe", "o17", "o17.oe"},
      {"o15", "o18", "o19"},
      "jg"},
     "g20v8s",
     Mode::Simple,
     {{22, 1, 0}, {21, 0, 0}, {20, 1, 0}, {17, 1, 0}},
     {16}},
    {{"g20v8ma",
      "GAL20V8",
      "v20_complex.pld",
      "v20_complex.jed",
      "v20_complex.blif",
      {"i1", "i2", "i3", "i4", "i5", "i14", "i23"},
      {"o21", "o21.oe", "o19", "o19.oe", "o15", "o15.oe"},
      {"o16", "o18", "o22"}},
     "g20v8ma",
     Mode::Complex,
     {{21, 1, 1}, {20, 0, 1}, {19, 1, 1}, {15, 1, 1}},
     {17}},
    {{"g20v8ms",
      "GAL20V8",
      "v20_registered.pld",
      "v20_registered.jed",
      "v20_registered.blif",
      {"i2", "i3", "i4", "i5", "i14", "i16", "i23", "rf21", "rf22", "OE"},
      {"rf22.d", "rf22.oe", "rf21.d", "rf21.oe", "o18", "o18.oe", "o15", "o15.oe"},
      {"o17", "o19", "o20"}},
     "g20v8ms",
     Mode::Registered,
     {{22, 1, 0}, {21, 0, 0}, {18, 1, 1}, {15, 0, 1}},
     {16}},
};

class V20DeviceTest : public DeviceDesignTest {
 protected:
  // The mode, OLMC and row fuses of a compiled design, and its title.
  void check_fuses(const V20Case& c) {
    std::string text;
    const std::vector<int> fuses = read_jedec_fuses(dir_ / c.design.jed, text);
    ASSERT_EQ(fuses.size(), static_cast<std::size_t>(kFuses));
    EXPECT_NE(text.find(std::string("Device          ") + c.chosen + " "), std::string::npos)
        << text.substr(0, 200);
    const int syn = c.mode == Mode::Registered ? 0 : 1;
    const int ac0 = c.mode == Mode::Simple ? 0 : 1;
    EXPECT_EQ(fuses[kSynFuse], syn);
    EXPECT_EQ(fuses[kAc0Fuse], ac0);
    for (const Olmc& o : c.olmcs) {
      SCOPED_TRACE("pin " + std::to_string(o.pin));
      EXPECT_EQ(fuses[kXorFuse + 22 - o.pin], o.xor_fuse);
      EXPECT_EQ(fuses[kAc1Fuse + 22 - o.pin], o.ac1);
    }
    // An I/O pin read as an input has AC1 1: in simple mode an input, in the other modes an
    // output whose enable row (its first) stays false. jedutil prints a product term without
    // literals as nothing, like no term at all, so the rows of idle OLMCs are read here.
    for (const int pin : c.input_pins) EXPECT_EQ(fuses[kAc1Fuse + 22 - pin], 1) << "pin " << pin;
    std::vector<int> idle = c.idle_pins;
    idle.insert(idle.end(), c.input_pins.begin(), c.input_pins.end());
    for (const int pin : idle) {
      for (int fuse = kOlmcFuses * (22 - pin); fuse < kOlmcFuses * (23 - pin); ++fuse) {
        EXPECT_EQ(fuses[fuse], 0) << "pin " << pin << " fuse " << fuse;
      }
    }
    // Every row the design uses (any blown fuse) is enabled.
    for (int row = 0; row < 64; ++row) {
      bool used = false;
      for (int col = 0; col < kWidth; ++col) used = used || fuses[row * kWidth + col] == 1;
      if (used) {
        EXPECT_EQ(fuses[kPtdFuse + row], 1) << "row " << row;
      }
    }
    EXPECT_NE(text.find(std::string("*G") +
                        (std::string(c.design.letters).find('g') != std::string::npos ? "1" : "0")),
              std::string::npos);
  }
};

TEST_F(V20DeviceTest, DesignsDecodeToTheirNetworksInTheChosenMode) {
  for (const V20Case& c : kCases) {
    SCOPED_TRACE(std::string(c.design.device) + " " + c.design.source);
    const bool decoded = check(c.design);
    for (const int pin : c.input_pins) {
      if (!decoded) break;
      // Decoded again to look for the pin among the outputs: it must not be one.
      const test_support::ProgramRun view = jedutil_view(dir_ / c.design.jed, "GAL20V8", dir_ / "tools");
      const test_support::JedutilEquations eq = test_support::read_jedutil_equations(view.out);
      const std::string p = std::to_string(pin);
      for (const std::string& name : {"o" + p, "o" + p + ".oe", "rf" + p + ".d", "rf" + p + ".oe"}) {
        EXPECT_EQ(eq.outputs.count(name), 0u) << name << "\n" << view.out;
      }
    }
    check_fuses(c);
    if (!decoded) GTEST_SKIP() << "jedutil or berkeley-abc is not installed";
  }
}

// The signature holds the PARTNO text, eight bits a character, most significant first.
TEST_F(V20DeviceTest, SignatureHoldsThePartNumber) {
  const DeviceDesign d = kCases.front().design;
  check(d);
  std::string text;
  const std::vector<int> fuses = read_jedec_fuses(dir_ / d.jed, text);
  ASSERT_EQ(fuses.size(), static_cast<std::size_t>(kFuses));
  const std::string partno = "GAL20V8S";
  for (std::size_t i = 0; i < 64; ++i) {
    const int bit = (static_cast<unsigned char>(partno[i / 8]) >> (7 - i % 8)) & 1;
    EXPECT_EQ(fuses[kUesFuse + i], bit) << "signature fuse " << i;
  }
}

// What a mode cannot do is refused with a message, and no JEDEC file is written.
TEST_F(V20DeviceTest, WhatAModeCannotDoIsRefused) {
  const struct {
    const char* device;
    const char* source;
    const char* message;
  } cases[] = {
      {"g20v8", "v20_bad_reg_oe.pld", "Invalid output pin"},
      {"g20v8", "v20_bad_reg_comb.pld", "mutually excluded"},
      {"g20v8", "v20_bad_reg_input.pld", "invalid input"},
      {"g20v8s", "v20_bad_simple_fb.pld", "invalid input"},
      {"g20v8ma", "v20_bad_complex_fb.pld", "invalid input"},
  };
  const fs::path fixtures = fs::path(DROM_SOURCE_DIR) / "devices/tests/fixtures";
  const std::string shared = DROM_SHARED_DIR;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    fs::copy_file(fixtures / c.source, dir_ / c.source, fs::copy_options::overwrite_existing);
    const test_support::ProgramRun run = test_support::run_captured(
        shared + "/drom", {"-ju", shared + "/drom.dl", c.device, c.source}, dir_ / "tools");
    EXPECT_NE(run.status, 0) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out << run.err;
    EXPECT_FALSE(fs::exists(dir_ / (fs::path(c.source).stem().string() + ".jed")));
  }
}

}  // namespace
}  // namespace drom::devices

// The GAL16V8 family: g16v8 (the name a designer gives) and its three mode records
// g16v8s (simple), g16v8ma (complex) and g16v8ms (registered). Designs compiled with
// drom -j are decoded by jedutil (GAL16V8, which reads the mode from SYN, AC0 and AC1) and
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

constexpr int kWidth = 32;      // fuses of one AND row
constexpr int kXorFuse = 2048;  // polarity fuse of pin 19, then 18, ... 12 (1: active high)
constexpr int kUesFuse = 2056;  // 64 signature fuses
constexpr int kAc1Fuse = 2120;  // AC1 of pin 19, then 18, ... 12
constexpr int kPtdFuse = 2128;  // one enable fuse per AND row (1: the row is used)
constexpr int kSynFuse = 2192;
constexpr int kAc0Fuse = 2193;

enum class Mode { Simple, Complex, Registered };

// An OLMC the design configures: its polarity fuse and its AC1 fuse.
struct Olmc {
  int pin;
  int xor_fuse;
  int ac1;
};

struct V8Case {
  DeviceDesign design;
  const char* chosen;  // the mode record the JEDEC title names
  Mode mode;
  std::vector<Olmc> olmcs;
  std::vector<int> input_pins;  // I/O pins read as inputs: no output at all in jedutil's view
  std::vector<int> idle_pins;   // OLMCs the design leaves alone: every row intact (false)
};

const std::vector<V8Case> kCases = {
    // No register, no enable: simple mode. y active high, !z active low, w reads y back
    // through pin 19; pin 13 is an input; pins 12 and 14 stay inputs, the outputs 15 and 16
    // (which simple mode cannot turn into inputs) have no product term.
    {{"g16v8",
      "GAL16V8",
      "v8_simple.pld",
      "v8_simple.jed",
      "v8_simple.blif",
      {"i1", "i2", "i3", "i4", "i5"},
      {"o19", "o19.oe", "o18", "o18.oe"},
      {"o12", "o12.oe", "o14", "o14.oe", "o15", "o16"}},
     "g16v8s",
     Mode::Simple,
     {{19, 1, 0}, {18, 0, 0}, {17, 1, 0}, {16, 0, 1}, {15, 0, 1}, {14, 0, 1}, {12, 0, 1}},
     {13},
     {12, 14, 15, 16}},
    {{"g16v8",
      "GAL16V8",
      "v8_simple.pld",
      "v8_simple.jed",
      "v8_simple_fb.blif",
      {"i11", "i13", "o19"},
      {"o17", "o17.oe"},
      {}},
     "g16v8s",
     Mode::Simple,
     {},
     {}},
    // A product-term enable and no register: complex mode.
    {{"g16v8",
      "GAL16V8",
      "v8_complex.pld",
      "v8_complex.jed",
      "v8_complex.blif",
      {"i1", "i2", "i3", "i4", "i5"},
      {"o18", "o18.oe", "o16", "o16.oe"},
      {"o12", "o12.oe", "o13", "o13.oe", "o15", "o15.oe", "o19", "o19.oe"}},
     "g16v8ma",
     Mode::Complex,
     {{18, 1, 1}, {17, 0, 1}, {16, 1, 1}, {12, 0, 1}, {13, 0, 1}, {15, 0, 1}, {19, 0, 1}},
     {14},
     {12, 13, 15, 19}},
    {{"g16v8",
      "GAL16V8",
      "v8_complex.pld",
      "v8_complex.jed",
      "v8_complex_fb.blif",
      {"i11", "i14", "o16"},
      {"o17", "o17.oe"},
      {}},
     "g16v8ma",
     Mode::Complex,
     {},
     {}},
    // No register and no enable, but pin 15 is read back, which simple mode cannot do.
    {{"g16v8",
      "GAL16V8",
      "v8_center.pld",
      "v8_center.jed",
      "v8_center.blif",
      {"i2", "i3"},
      {"o15", "o15.oe"},
      {"o12", "o12.oe", "o13", "o13.oe", "o14", "o14.oe", "o17", "o17.oe", "o18", "o18.oe", "o19", "o19.oe"}},
     "g16v8ma",
     Mode::Complex,
     {{15, 1, 1}, {16, 0, 1}},
     {},
     {12, 13, 14, 17, 18, 19}},
    {{"g16v8",
      "GAL16V8",
      "v8_center.pld",
      "v8_center.jed",
      "v8_center_fb.blif",
      {"i4", "o15"},
      {"o16", "o16.oe"},
      {}},
     "g16v8ma",
     Mode::Complex,
     {},
     {}},
    // Registers and an enable: registered mode wins. Registers of both polarities read back,
    // a combinational output with an enable, one without, an input on pin 13.
    {{"g16v8",
      "GAL16V8",
      "v8_registered.pld",
      "v8_registered.jed",
      "v8_registered.blif",
      {"i2", "i3", "i4", "i5", "i13", "rf18", "rf19", "OE"},
      {"rf19.d", "rf19.oe", "rf18.d", "rf18.oe", "o15", "o15.oe", "o14", "o14.oe"},
      {"o12", "o12.oe", "rf12.d", "o16", "o16.oe", "rf16.d", "o17", "o17.oe", "rf17.d"}},
     "g16v8ms",
     Mode::Registered,
     {{19, 1, 0}, {18, 0, 0}, {15, 1, 1}, {14, 0, 1}, {12, 0, 1}, {16, 0, 1}, {17, 0, 1}},
     {13},
     {12, 16, 17}},
    // Registers only.
    {{"g16v8",
      "GAL16V8",
      "v8_counter.pld",
      "v8_counter.jed",
      "v8_counter.blif",
      {"i2", "rf16", "rf17"},
      {"rf17.d", "rf16.d"},
      {"o12", "o13", "o14", "o15", "o18", "o19", "o12.oe", "o19.oe"}},
     "g16v8ms",
     Mode::Registered,
     {{17, 1, 0}, {16, 0, 0}, {19, 0, 1}, {12, 0, 1}},
     {},
     {12, 13, 14, 15, 18, 19}},
    // The mode records named directly give the same fuse maps.
    {{"g16v8s",
      "GAL16V8",
      "v8_simple.pld",
      "v8_simple.jed",
      "v8_simple.blif",
      {"i1", "i2", "i3", "i4", "i5"},
      {"o19", "o19.oe", "o18", "o18.oe"},
      {"o12", "o14", "o15", "o16"},
      "jg"},
     "g16v8s",
     Mode::Simple,
     {{19, 1, 0}, {18, 0, 0}, {17, 1, 0}},
     {13}},
    {{"g16v8ma",
      "GAL16V8",
      "v8_complex.pld",
      "v8_complex.jed",
      "v8_complex.blif",
      {"i1", "i2", "i3", "i4", "i5"},
      {"o18", "o18.oe", "o16", "o16.oe"},
      {"o12", "o13", "o15", "o19"}},
     "g16v8ma",
     Mode::Complex,
     {{18, 1, 1}, {17, 0, 1}, {16, 1, 1}},
     {14}},
    {{"g16v8ms",
      "GAL16V8",
      "v8_registered.pld",
      "v8_registered.jed",
      "v8_registered.blif",
      {"i2", "i3", "i4", "i5", "i13", "rf18", "rf19", "OE"},
      {"rf19.d", "rf19.oe", "rf18.d", "rf18.oe", "o15", "o15.oe", "o14", "o14.oe"},
      {"o12", "o16", "o17"}},
     "g16v8ms",
     Mode::Registered,
     {{19, 1, 0}, {18, 0, 0}, {15, 1, 1}, {14, 0, 1}},
     {13}},
};

class V8DeviceTest : public DeviceDesignTest {
 protected:
  // The mode, OLMC and row fuses of a compiled design, and its title.
  void check_fuses(const V8Case& c) {
    std::string text;
    const std::vector<int> fuses = read_jedec_fuses(dir_ / c.design.jed, text);
    ASSERT_EQ(fuses.size(), 2194u);
    EXPECT_NE(text.find(std::string("Device          ") + c.chosen + " "), std::string::npos)
        << text.substr(0, 200);
    const int syn = c.mode == Mode::Registered ? 0 : 1;
    const int ac0 = c.mode == Mode::Simple ? 0 : 1;
    EXPECT_EQ(fuses[kSynFuse], syn);
    EXPECT_EQ(fuses[kAc0Fuse], ac0);
    for (const Olmc& o : c.olmcs) {
      SCOPED_TRACE("pin " + std::to_string(o.pin));
      EXPECT_EQ(fuses[kXorFuse + 19 - o.pin], o.xor_fuse);
      EXPECT_EQ(fuses[kAc1Fuse + 19 - o.pin], o.ac1);
    }
    // An I/O pin read as an input has AC1 1: in simple mode an input, in the other modes an
    // output whose enable row (its first) stays false. jedutil prints a product term without
    // literals as nothing, like no term at all, so the rows of idle OLMCs are read here.
    for (const int pin : c.input_pins) EXPECT_EQ(fuses[kAc1Fuse + 19 - pin], 1) << "pin " << pin;
    std::vector<int> idle = c.idle_pins;
    idle.insert(idle.end(), c.input_pins.begin(), c.input_pins.end());
    for (const int pin : idle) {
      for (int fuse = 256 * (19 - pin); fuse < 256 * (20 - pin); ++fuse) {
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

TEST_F(V8DeviceTest, DesignsDecodeToTheirNetworksInTheChosenMode) {
  for (const V8Case& c : kCases) {
    SCOPED_TRACE(std::string(c.design.device) + " " + c.design.source);
    const bool decoded = check(c.design);
    for (const int pin : c.input_pins) {
      if (!decoded) break;
      // Decoded again to look for the pin among the outputs: it must not be one.
      const test_support::ProgramRun view = jedutil_view(dir_ / c.design.jed, "GAL16V8", dir_ / "tools");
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
TEST_F(V8DeviceTest, SignatureHoldsThePartNumber) {
  const DeviceDesign d = kCases.front().design;
  check(d);
  std::string text;
  const std::vector<int> fuses = read_jedec_fuses(dir_ / d.jed, text);
  ASSERT_EQ(fuses.size(), 2194u);
  const std::string partno = "GAL16V8S";
  for (std::size_t i = 0; i < 64; ++i) {
    const int bit = (static_cast<unsigned char>(partno[i / 8]) >> (7 - i % 8)) & 1;
    EXPECT_EQ(fuses[kUesFuse + i], bit) << "signature fuse " << i;
  }
}

// What a mode cannot do is refused with a message, and no JEDEC file is written.
TEST_F(V8DeviceTest, WhatAModeCannotDoIsRefused) {
  const struct {
    const char* device;
    const char* source;
    const char* message;
  } cases[] = {
      {"g16v8", "v8_bad_reg_oe.pld", "Invalid output pin"},
      {"g16v8", "v8_bad_reg_comb.pld", "mutually excluded"},
      {"g16v8", "v8_bad_reg_input.pld", "invalid input"},
      {"g16v8s", "v8_bad_simple_fb.pld", "invalid input"},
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

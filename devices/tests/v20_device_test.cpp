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

#include "devices/tests/gal_check.hpp"

namespace drom::devices {
namespace v20_device_test {

// The GAL20V8: OLMC k drives pin 22 - k; 2706 fuses.
const GalLayout kLayout{"GAL20V8", 2706, 40, 22, 2560, 2568, 2632, 2640, 2704, 2705};

const std::vector<GalCase> kCases = {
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
     GalMode::Simple,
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
     GalMode::Simple,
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
     GalMode::Complex,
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
     GalMode::Complex,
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
     GalMode::Complex,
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
     GalMode::Complex,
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
     GalMode::Registered,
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
     GalMode::Registered,
     {{19, 1, 0}, {18, 0, 0}, {22, 0, 1}, {15, 0, 1}},
     {},
     {15, 16, 17, 20, 21, 22}},
    // Pin 18 read as a plain input: simple mode cannot read it, the complex mode can.
    {{"g20v8",
      "GAL20V8",
      "v20_center_input.pld",
      "v20_center_input.jed",
      "v20_center_input.blif",
      {"i2", "i18"},
      {"o21", "o21.oe"},
      {"o15", "o15.oe", "o16", "o16.oe", "o17", "o17.oe", "o19", "o19.oe", "o20", "o20.oe", "o22", "o22.oe"}},
     "g20v8ma",
     GalMode::Complex,
     {{21, 1, 1}},
     {18},
     {15, 16, 17, 19, 20, 22}},
    // Pins 19 and 22 read as inputs, no register: neither simple nor complex mode reads
    // both, the registered mode does.
    {{"g20v8",
      "GAL20V8",
      "v20_every_io.pld",
      "v20_every_io.jed",
      "v20_every_io.blif",
      {"i2", "i19", "i22"},
      {"o21", "o21.oe", "o20", "o20.oe"},
      {"o15", "o15.oe", "o16", "o16.oe", "o17", "o17.oe", "o18", "o18.oe"}},
     "g20v8ms",
     GalMode::Registered,
     {{21, 1, 1}, {20, 0, 1}},
     {19, 22},
     {15, 16, 17, 18}},
    // An 8:1 multiplexer into a register: eight product terms on one registered output.
    {{"g20v8",
      "GAL20V8",
      "v20_mux8.pld",
      "v20_mux8.jed",
      "v20_mux8.blif",
      {"i2", "i3", "i4", "i5", "i6", "i7", "i8", "i9", "i10", "i11", "i14", "OE"},
      {"rf22.d", "rf22.oe"},
      {"o15", "o15.oe", "o16", "o16.oe", "o17", "o17.oe", "o18", "o18.oe", "o19", "o19.oe", "o20", "o20.oe", "o21",
       "o21.oe"}},
     "g20v8ms",
     GalMode::Registered,
     {{22, 1, 0}},
     {},
     {15, 16, 17, 18, 19, 20, 21}},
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
     GalMode::Simple,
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
     GalMode::Complex,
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
     GalMode::Registered,
     {{22, 1, 0}, {21, 0, 0}, {18, 1, 1}, {15, 0, 1}},
     {16}},
};

class V20DeviceTest : public GalDeviceTest {};

TEST_F(V20DeviceTest, DesignsDecodeToTheirNetworksInTheChosenMode) { check_cases(kLayout, kCases); }

TEST_F(V20DeviceTest, SignatureHoldsThePartNumber) {
  check_signature(kLayout, kCases.front().design, "GAL20V8S");
}

TEST_F(V20DeviceTest, WhatAModeCannotDoIsRefused) {
  // A design no mode can hold is refused with the errors of the mode its usage chose,
  // each naming that mode.
  check_refusals({
      {"g20v8", "v20_bad_reg_oe.pld", "Invalid output pin: q (mode g20v8ms)"},
      {"g20v8", "v20_bad_reg_comb.pld", "mutually excluded by previous output:  q.d (mode g20v8ms)"},
      {"g20v8", "v20_bad_reg_input.pld", "invalid input:  f (mode g20v8ms)"},
      {"g20v8s", "v20_bad_simple_fb.pld", "invalid input"},
      {"g20v8ma", "v20_bad_complex_fb.pld", "invalid input"},
  });
}

}  // namespace v20_device_test
}  // namespace drom::devices

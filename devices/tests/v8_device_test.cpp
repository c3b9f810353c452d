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

#include "devices/tests/gal_check.hpp"

namespace drom::devices {
namespace v8_device_test {

// The GAL16V8: OLMC k drives pin 19 - k; 2194 fuses.
const GalLayout kLayout{"GAL16V8", 2194, 32, 19, 2048, 2056, 2120, 2128, 2192, 2193};

const std::vector<GalCase> kCases = {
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
     GalMode::Simple,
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
     GalMode::Simple,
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
     GalMode::Complex,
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
     GalMode::Complex,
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
     GalMode::Complex,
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
     GalMode::Complex,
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
     GalMode::Registered,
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
     GalMode::Registered,
     {{17, 1, 0}, {16, 0, 0}, {19, 0, 1}, {12, 0, 1}},
     {},
     {12, 13, 14, 15, 18, 19}},
    // Pin 15 read as a plain input: simple mode cannot read it, the complex mode can.
    {{"g16v8",
      "GAL16V8",
      "v8_center_input.pld",
      "v8_center_input.jed",
      "v8_center_input.blif",
      {"i2", "i15"},
      {"o18", "o18.oe"},
      {"o12", "o12.oe", "o13", "o13.oe", "o14", "o14.oe", "o16", "o16.oe", "o17", "o17.oe", "o19", "o19.oe"}},
     "g16v8ma",
     GalMode::Complex,
     {{18, 1, 1}},
     {15},
     {12, 13, 14, 16, 17, 19}},
    // Pins 15 and 19 read as inputs, no register: neither simple nor complex mode reads
    // both, the registered mode does.
    {{"g16v8",
      "GAL16V8",
      "v8_every_io.pld",
      "v8_every_io.jed",
      "v8_every_io.blif",
      {"i2", "i15", "i19"},
      {"o18", "o18.oe", "o16", "o16.oe"},
      {"o12", "o12.oe", "o13", "o13.oe", "o14", "o14.oe", "o17", "o17.oe"}},
     "g16v8ms",
     GalMode::Registered,
     {{18, 1, 1}, {16, 0, 1}},
     {15, 19},
     {12, 13, 14, 17}},
    // An 8:1 multiplexer into a register: eight product terms on one registered output.
    {{"g16v8",
      "GAL16V8",
      "v8_mux8.pld",
      "v8_mux8.jed",
      "v8_mux8.blif",
      {"i2", "i3", "i4", "i5", "i6", "i7", "i8", "i9", "i12", "i13", "i14", "OE"},
      {"rf19.d", "rf19.oe"},
      {"o15", "o15.oe", "o16", "o16.oe", "o17", "o17.oe", "o18", "o18.oe"}},
     "g16v8ms",
     GalMode::Registered,
     {{19, 1, 0}},
     {12, 13, 14},
     {15, 16, 17, 18}},
    // Every OLMC used: registers with 8-term sums beside combinational outputs.
    {{"g16v8",
      "GAL16V8",
      "v8_mixed.pld",
      "v8_mixed.jed",
      "v8_mixed.blif",
      {"i2", "i3", "i4", "i5", "i6", "i7", "i8", "i9", "rf19", "rf18", "rf17", "rf16", "OE"},
      {"rf19.d", "rf19.oe", "rf18.d", "rf18.oe", "rf17.d", "rf17.oe", "rf16.d", "rf16.oe", "o15", "o15.oe", "o14",
       "o14.oe", "o13", "o13.oe"},
      {}},
     "g16v8ms",
     GalMode::Registered,
     {{19, 1, 0}, {18, 0, 0}, {15, 1, 1}, {13, 0, 1}},
     {},
     {}},
    {{"g16v8", "GAL16V8", "v8_mixed.pld", "v8_mixed.jed", "v8_mixed_fb.blif", {"i6", "o13"}, {"o12", "o12.oe"}, {}},
     "g16v8ms",
     GalMode::Registered,
     {},
     {},
     {}},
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
     GalMode::Simple,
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
     GalMode::Complex,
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
     GalMode::Registered,
     {{19, 1, 0}, {18, 0, 0}, {15, 1, 1}, {14, 0, 1}},
     {13}},
};

class V8DeviceTest : public GalDeviceTest {};

TEST_F(V8DeviceTest, DesignsDecodeToTheirNetworksInTheChosenMode) { check_cases(kLayout, kCases); }

TEST_F(V8DeviceTest, SignatureHoldsThePartNumber) {
  check_signature(kLayout, kCases.front().design, "GAL16V8S");
}

TEST_F(V8DeviceTest, WhatAModeCannotDoIsRefused) {
  // A design no mode can hold is refused with the errors of the mode its usage chose,
  // each naming that mode.
  check_refusals({
      {"g16v8", "v8_bad_reg_oe.pld", "Invalid output pin: q (mode g16v8ms)"},
      {"g16v8", "v8_bad_reg_comb.pld", "mutually excluded by previous output:  q.d (mode g16v8ms)"},
      {"g16v8", "v8_bad_reg_input.pld", "invalid input:  f (mode g16v8ms)"},
      {"g16v8", "v8_bad_reg_terms.pld", "excessive number of product terms:  q.d"},
      {"g16v8s", "v8_bad_simple_fb.pld", "invalid input"},
  });
}

}  // namespace v8_device_test
}  // namespace drom::devices

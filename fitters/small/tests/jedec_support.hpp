#pragma once
// Test support for the JEDEC file: the fuse image jedutil makes of a file (jedutil checks
// the fuse checksum on the way; tests/support/jedutil_fuses.hpp), the file's content from a programmed
// device, and a placement file of the placed signals ("Pin"/"Node", number, name, "Comb"/"Reg").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fitters/small/cluster.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/device.hpp"
#include "fitters/small/jedec_file.hpp"
#include "fitters/small/tests/fuse_decoder.hpp"
#include "platform/process.hpp"
#include "tests/support/jedutil_fuses.hpp"

namespace drom::small::testing {

// jedutil's image of a JEDEC text (tests/support/jedutil_fuses.hpp).
using test_support::jedutil_fuses;
using test_support::jedutil_program;

// The file's content from a programmed device, with a fixed creation time.
inline JedecContent content_of(const Device& device) {
  JedecContent c;
  c.pt_rows = device.pt_rows;
  c.configs = device.configs;
  for (int mc = 1; mc <= kMacrocellCount; ++mc)
    c.mc_pin[static_cast<std::size_t>(mc)] = device.Macrocell(mc).pin;
  c.device_name = "P7100";
  c.created = "Sun Sep  9 01:46:40 2001\n";
  return c;
}

// The placement file's signal lines for the design's placed signals.
inline std::string placement_text(const Design& design) {
  std::string text = "; QZV7100 fitter-generated placements\n\n";
  for (const auto& c : design.clusters) {
    if (c->number <= 0) continue;
    const std::string keyword = c->number <= kPinCount ? "Pin   " : "Node  ";
    text += keyword + std::to_string(c->number) + "  " + c->name +
            (c->IsCombinational() ? "  Comb ;\n" : "  Reg ;\n");
  }
  return text;
}

}  // namespace drom::small::testing

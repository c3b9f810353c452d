#pragma once
// One run of the mapping phase: reads the parser's DB file, maps every group onto its
// device and writes the DM file of product-term frames for the minimizer.
#include <string_view>

#include "compiler/phases/mapping/mapping_group.hpp"
#include "compiler/phases/mapping/mapping_messages.hpp"

namespace drom::mapping {

// The option letters of na[6]: k takes the next letter (x: XOR on request), v and z take
// the next letter and ignore it (v also switches the printer to the console), l listing,
// q IDE message form; others are ignored.
struct ParsedMappingOptions {
  MappingOptions options;
  bool console = false;
};
ParsedMappingOptions parse_mapping_options(std::string_view letters);

// na: program, shared directory, library, run number, device, source, option letters,
// (unused), na[8]. Returns 0, or 1 after errors (a fatal error throws).
int run_mapping(MappingMessages& messages, int argc, char** argv);

}  // namespace drom::mapping

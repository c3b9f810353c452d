#pragma once
// The JEDEC file of a design group: its name (after the design's NAME item, or after the
// source file with option n), the fuse map and the title block, written as one whole file.
#include <string>

#include "compiler/phases/output/jedec_file.hpp"
#include "compiler/phases/output/output_driver.hpp"

namespace drom::output {

// The title block of a group's files (JEDEC and documentation): device, library and
// creation time, the eight header texts, the pin count.
JedecTitle jedec_title(const OutputRun& run, const GroupContext& group);


// The JEDEC file's path. Without option n it is the design name with ".jed" in the
// source's directory (warning 9 when the design has no NAME item). A design name that
// could leave the source's directory or name no file (empty, holding '/' or '\', or
// "..") is refused: fatal 1 "could not open:  " with the name.
std::string jed_file_name(OutputRun& run, const GroupContext& group);

// Writes the group's JEDEC file (nothing for architecture kind 9), building the fuse map
// first when it is not built yet. The file appears whole or not at all. With the listing
// bit, the two checksums go to the listing.
void jed_write(OutputRun& run, GroupContext& group);

}  // namespace drom::output

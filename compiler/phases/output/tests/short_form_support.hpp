#pragma once
// Turns a hand-built group's frames into the short form the DC reader gives (the words that
// are not zero), from the bytes the file would hold for them, so that a writer can be run
// on both forms of one group.
#include <string>

#include "compiler/common/frame_file.hpp"
#include "compiler/phases/output/design_data.hpp"

namespace drom::output {

inline DesignGroup with_short_frames(DesignGroup group) {
  for (FrameRecord& f : group.frames) {
    const std::string bytes = common::encode_frame(f.frame).substr(common::kFrameHeaderSize);
    f.take_rows(bytes);
  }
  return group;
}

}  // namespace drom::output

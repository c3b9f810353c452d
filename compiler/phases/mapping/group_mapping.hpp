#pragma once
// Maps one DB group onto its device: loads the device named in the group's header (and
// a variant the node map chooses), binds the symbols, and builds the frame of every
// equation and of every created symbol.
#include "compiler/common/device_library.hpp"
#include "compiler/common/frame_file.hpp"
#include "compiler/common/intermediate_file.hpp"
#include "compiler/phases/mapping/mapping_group.hpp"
#include "compiler/phases/mapping/mapping_messages.hpp"

namespace drom::mapping {

// Takes a mapped group as it is made: its head (header, texts and symbols, no frames)
// once, then each frame in file order. A large design's frames are written as they come
// instead of being held: each one has a bit per symbol in every plane of every row.
class MappedGroupSink {
 public:
  virtual ~MappedGroupSink() = default;
  virtual void head(const common::FrameGroup& group) = 0;
  virtual void frame(const common::Frame& frame) = 0;
};

// The library must be open. Device failures are fatal messages of the phase.
void map_group(const common::DbGroup& db, common::DeviceLibrary& library, const MappingOptions& options,
               MappingMessages& messages, MappedGroupSink& sink);
// The phase's device-library messages.
const common::DeviceLibraryMessages& mapping_library_messages();

}  // namespace drom::mapping

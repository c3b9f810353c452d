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

// The library must be open. Device failures are fatal messages of the phase.
common::FrameGroup map_group(const common::DbGroup& db, common::DeviceLibrary& library, const MappingOptions& options,
                             MappingMessages& messages);

// The phase's device-library messages.
const common::DeviceLibraryMessages& mapping_library_messages();

}  // namespace drom::mapping

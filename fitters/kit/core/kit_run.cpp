#include "fitters/kit/core/kit_run.hpp"

#include <iostream>

#include "fitters/kit/core/files.hpp"
#include "fitters/kit/core/kit_file.hpp"
#include "fitters/kit/fct/entity_table.hpp"

namespace drom::fitkit {

KitRun::KitRun() : KitRun(std::cout) {}

KitRun::KitRun(std::ostream& stream) : console(&stream), standard_error(&std::cerr) {
  EntityTableInit(*this);
}

// Whatever the run leaves open or undeleted goes with it: an output not closed is
// discarded, and the temporary files the run created are deleted.
KitRun::~KitRun() {
  open_files.clear();
  FileRemoveRunTemporaries(*this);
}

}  // namespace drom::fitkit

#include "fitters/kit/core/kit_run.hpp"

#include <iostream>

#include "fitters/kit/core/kit_file.hpp"

namespace drom::fitkit {
namespace {

KitHost& NeutralHost() {
  static KitHost host;
  return host;
}

}  // namespace

KitRun::KitRun() : KitRun(std::cout) {}

KitRun::KitRun(std::ostream& stream) : console(&stream), host(&NeutralHost()) {
  for (int i = 0; i < kEntitySlots; ++i) entities[static_cast<std::size_t>(i)].slot = i < 4 ? i : 0;
}

KitRun::~KitRun() = default;

}  // namespace drom::fitkit

#pragma once
// A compile stops where it is when its program took a termination request (Ctrl-C, kill, a
// closed terminal; platform/termination.hpp). The phases look in their long loops, each
// look bounded by a fixed amount of work: the look throws RunStopped, which unwinds the
// phase like a fatal error without a message (the phase's open files close, its temporary
// files and unfinished outputs go), and the phase fails. The kernel then removes the run's
// work files and the program ends by the signal.
#include "platform/termination.hpp"

namespace drom::common {

struct RunStopped {};

inline void stop_if_requested() {
  if (platform::termination_taken() != 0) throw RunStopped{};
}

}  // namespace drom::common

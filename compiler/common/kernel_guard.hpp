#pragma once
// What the compiler kernel and the simulator kernel share around one call: the unwind
// point that turns every way a run can end early into the result 1, and the usage text's
// two columns of option letters.
#include <cstdio>
#include <new>
#include <span>

#include "compiler/common/message_reporter.hpp"

namespace drom::common {

// Thrown by a kernel's fatal path once the run's closing texts are printed.
struct RunAborted {};

// Runs `body` (which returns the call's result). A kernel's or a phase's fatal end gives
// 1; a failed allocation is reported through `out_of_memory` (a kernel's fatal path,
// which may throw RunAborted) and gives 1.
template <typename Body, typename OutOfMemory>
int run_guarded(Body body, OutOfMemory out_of_memory) {
  try {
    return body();
  } catch (const RunAborted&) {
    return 1;
  } catch (const FatalError&) {
    return 1;
  } catch (const std::bad_alloc&) {
    try {
      out_of_memory();
    } catch (const RunAborted&) {
    }
    return 1;
  }
}

// The option letters of a usage text, two to a line in columns of 37 characters after
// two blanks; an odd last entry ends its line.
inline void print_flag_columns(std::FILE* out, std::span<const char* const> flags) {
  for (std::size_t i = 0; i < flags.size(); ++i)
    std::fprintf(out, i % 2 == 0 ? "  %-37s" : "%-37s\n", flags[i]);
  if (flags.size() % 2 != 0) std::fprintf(out, "\n");
}

}  // namespace drom::common

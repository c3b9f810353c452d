/*
 * Builds the trace text for cubes and split choices and passes it, like lists and covers, to
 * optional callbacks in policy.trace. The split, list and cover helpers check their topic first,
 * and an unset print callback drops the output silently instead of failing.
 */
#pragma once
// Small helpers of the recursive routines' debug printing (see UnateTrace).
#include <cstdio>
#include <string>

#include "fitters/minimizer/unate/cube_list.hpp"

namespace drom::cube {

inline std::string trace_cube_text(const UnatePolicy& policy, const Word* c) {
  // Without a cube_text callback the cube is still printed, through set_to_text.
  return policy.trace.cube_text ? policy.trace.cube_text(c) : set_to_text(c);
}

inline void trace_text(const UnatePolicy& policy, const std::string& text) {
  if (policy.trace.print_text) policy.trace.print_text(text);
}

// "BINATE_SPLIT_SELECT: split against %d\n" and, verbose, "cl=%s\ncr=%s\n".
inline void trace_split(const UnatePolicy& policy, TraceTopic topic, int v, const Word* cl, const Word* cr) {
  if (!policy.trace.on(topic)) return;
  trace_text(policy, "BINATE_SPLIT_SELECT: split against " + std::to_string(v) + "\n");
  // Only verbose mode reads cl and cr, so a plain split trace formats no cubes.
  if (policy.trace.is_verbose())
    trace_text(policy, "cl=" + trace_cube_text(policy, cl) + "\ncr=" + trace_cube_text(policy, cr) + "\n");
}

inline void trace_list(const UnatePolicy& policy, TraceTopic topic, const CubeList& list, const char* name,
                       int level) {
  if (policy.trace.on(topic) && policy.trace.print_list) policy.trace.print_list(list, name, level);
}

inline void trace_cover_short(const UnatePolicy& policy, TraceTopic topic, const SetFamily& a,
                              const char* name, int level) {
  if (policy.trace.on(topic) && policy.trace.print_list_short) policy.trace.print_list_short(a, name, level);
}

}  // namespace drom::cube

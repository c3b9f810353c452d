#pragma once
// Test support: finding the outside checkers the tests call (jedutil, berkeley-abc,
// iverilog and vvp, yosys, ghdl, pdftotext and pdfinfo). A test whose checker is missing leaves that
// check out, with a clear message where it skips. Under CI (the variable CI set to "true",
// as .ci/run does), where ./build.sh has installed every checker, a missing one fails the
// test instead, so no check is dropped there without notice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/process.hpp"

namespace drom::test_support {

// Whether this run is a CI run, where every checker must be present.
inline bool checkers_required() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

// Records that `name` is missing: a failure of the current test under CI, nothing else.
inline void note_missing_checker(const std::string& name) {
  if (checkers_required())
    ADD_FAILURE() << name << " is not installed; under CI (CI=true) every check runs: ./build.sh installs it";
}

// The checker's path on PATH, or empty (noted as above) when it is not installed.
inline std::string checker_path(const std::string& name) {
  std::optional<std::string> path = platform::search_path(name);
  if (!path) note_missing_checker(name);
  return path.value_or("");
}

// Whether the checker is installed (noted as above when it is not).
inline bool have_checker(const std::string& name) { return !checker_path(name).empty(); }

}  // namespace drom::test_support

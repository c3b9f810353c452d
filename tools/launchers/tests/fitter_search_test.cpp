// The fitter search over a table of made-up file systems: current directory, the
// launcher's own directory, then PATH at ':'; messages 4 and 6 when it ends empty-handed.
#include "tools/launchers/fitter_search.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>
#include <string>

#include "tools/launchers/launcher_messages.hpp"

namespace drom::launchers {
namespace fitter_search_test {

// One search over a made-up disk. A file exists only if the search spells its path exactly as
// listed in files. An unset path means there is no PATH at all (kNoPath), while "" is a PATH that
// leads nowhere (kCannotFind).
struct Case {
  const char* name;
  std::set<std::string> files;
  std::optional<std::string> path;
  std::string found;  // the directory found
  int message;        // 0: found, else the message number
};

TEST(FitterSearch, Order) {
  // The own directory ends in a slash and the current one does not, so joining must give
  // "/inst/Shared/zorn7120" without doubling the slash, and the directory comes back as it was
  // given.
  const SearchPlaces base{"/work", "/inst/Shared/", std::nullopt};
  const std::vector<Case> cases = {
      {"current directory first",
       {"/work/zorn7120", "/inst/Shared/zorn7120", "/a/zorn7120"},
       "/a",
       "/work",
       0},
      {"own directory second", {"/inst/Shared/zorn7120", "/a/zorn7120"}, "/a", "/inst/Shared/", 0},
      {"PATH entries in order", {"/b/zorn7120", "/c/zorn7120"}, "/a:/b:/c", "/b", 0},
      {"last PATH entry", {"/c/zorn7120"}, "/a:/b:/c", "/c", 0},
      {"relative PATH entry", {"tools/zorn7120"}, "/a:tools", "tools", 0},
      {"empty PATH entry is the current directory", {"zorn7120"}, "/a::/c", "", 0},
      {"no PATH needed when found before it", {"/work/zorn7120"}, std::nullopt, "/work", 0},
      {"nothing found", {"/a/zorn7180"}, "/a:/b", "", kCannotFind},
      {"empty PATH", {}, "", "", kCannotFind},
      {"no PATH", {"/a/zorn7120"}, std::nullopt, "", kNoPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchPlaces places = base;
    places.path = c.path;
    auto exists = [&](const std::string& p) { return c.files.count(p) != 0; };
    // The message number picks the branch because an empty found can be a success: "/a::/c" has an
    // empty middle entry, which probes plain "zorn7120" and returns "".
    if (c.message == 0) {
      EXPECT_EQ(find_program("zorn7120", places, exists), c.found);
    } else {
      try {
        find_program("zorn7120", places, exists);
        // Reached only when the search returns instead of throwing, which would otherwise pass
        // unnoticed.
        ADD_FAILURE() << "no message";
      } catch (const LauncherExit& e) {
        EXPECT_EQ(e.code(), c.message);
      }
    }
  }
}

TEST(FitterSearch, MessageTexts) {
  EXPECT_EQ(launcher_message(kOutOfMemory, "initialization"), "[0002xl] out of memory:  initialization\n");
  EXPECT_EQ(launcher_message(kCannotExecute, "zorn7120"), "[0003xl] could not execute program:  zorn7120\n");
  EXPECT_EQ(launcher_message(kCannotFind, "zorn7180"), "[0004xl] could not find program:  zorn7180\n");
  EXPECT_EQ(launcher_message(kNoMemoryToExecute, "zorn7100"),
            "[0005xl] insufficient memory to execute program:  zorn7100\n");
  // This text has no place for a name, so the item passed is empty.
  EXPECT_EQ(launcher_message(kNoPath, ""), "[0006xl] could not find PATH in ENVIRONMENT\n");
}

}  // namespace fitter_search_test
}  // namespace drom::launchers

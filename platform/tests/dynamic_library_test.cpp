/*
 * Opens the C library by name and calls a function found in it, then checks that a missing library
 * gives null with an error text and that a function's address leads back to its library's
 * directory.
 */
#include "platform/dynamic_library.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace drom::platform {
namespace dynamic_library_test {

TEST(DynamicLibrary, LoadsLibraryAndFindsEntry) {
  std::string error;
  auto lib = DynamicLibrary::open("libc.so.6", error);
  ASSERT_NE(lib, nullptr) << error;
  // The type given here must match the real signature of strlen, as the pointer is called through
  // it below.
  auto len = lib->entry<std::size_t (*)(const char*)>("strlen");
  ASSERT_NE(len, nullptr);
  EXPECT_EQ(len("abc"), 3u);
  EXPECT_EQ(lib->symbol("no_such_entry_drom"), nullptr);
}

TEST(DynamicLibrary, MissingLibraryGivesError) {
  std::string error;
  EXPECT_EQ(DynamicLibrary::open("/nonexistent/libx.so", error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace dynamic_library_test
}  // namespace drom::platform

namespace drom::platform {
namespace dynamic_library_test {

TEST(DynamicLibrary, TellsTheDirectoryOfALoadedFunction) {
  // open() lives in the platform library, which sits in the shared directory.
  std::string dir = directory_of_address(reinterpret_cast<const void*>(&DynamicLibrary::open));
  EXPECT_EQ(dir, std::string(DROM_SHARED_DIR) + "/");
}

}  // namespace dynamic_library_test
}  // namespace drom::platform

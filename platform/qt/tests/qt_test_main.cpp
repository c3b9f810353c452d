// The main of the GUI tests. Before Qt starts, the process gets a scratch directory of
// its own that serves as its temporary directory, its configuration directory and its
// runtime directory, so that settings files and command-channel sockets of tests that run
// at the same time never meet; the directory is removed when the tests end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QByteArray>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/qt/tests/scratch.hpp"

namespace drom::platform::qt::testing {
namespace {
std::string g_scratch;
}
const std::string& scratch_root() { return g_scratch; }
}  // namespace drom::platform::qt::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string base = std::filesystem::temp_directory_path().string() + "/drom_qt_test_XXXXXX";
  if (::mkdtemp(base.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  drom::platform::qt::testing::g_scratch = base;
  for (const char* sub : {"tmp", "config", "runtime"}) std::filesystem::create_directory(base + "/" + sub);
  std::filesystem::permissions(base + "/runtime", std::filesystem::perms::owner_all);
  ::setenv("TMPDIR", (base + "/tmp").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (base + "/runtime").c_str(), 1);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int result = 0;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  std::error_code ignored;
  std::filesystem::remove_all(base, ignored);
  return result;
}

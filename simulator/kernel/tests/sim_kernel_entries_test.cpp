// The kernel as a graphical host sees it: a list box and a notify window that record
// what they are sent, and a run record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/common/entries.h"
#include "compiler/common/printer.hpp"
#include "compiler/common/tests/window_spies.hpp"
#include "platform/dynamic_library.hpp"
#include "simulator/kernel/sim_kernel_run.hpp"
#include "simulator/kernel/tests/sim_kernel_test_support.hpp"
#include "tests/support/text_pattern.hpp"

namespace drom::sim_kernel {
namespace sim_kernel_entries_test {

using common::testing::ListBoxSpy;
using testing_support::engines;
using testing_support::ScopedWorkDir;

// A notify window that keeps each message as text when it arrives (the texts handed with
// a message live only during the send); time and memory texts with their numbers as N.
class NotifyRecorder {
 public:
  NotifyRecorder() {
    id = platform::register_window([this](std::uint32_t m, std::uintptr_t w, std::intptr_t) -> std::intptr_t {
      if (m >= platform::kNotifyStatus && m <= platform::kNotifyTime) {
        std::string text = reinterpret_cast<const char*>(w);
        if (m != platform::kNotifyStatus) text = test_support::TextPattern("[0-9]+").replace_all(text, "N");
        events.push_back(std::to_string(m) + " " + text);
      } else {
        events.push_back(std::to_string(m));
      }
      return 0;
    });
  }
  ~NotifyRecorder() { platform::unregister_window(id); }
  NotifyRecorder(const NotifyRecorder&) = delete;
  NotifyRecorder& operator=(const NotifyRecorder&) = delete;

  std::vector<std::string> events;
  platform::WindowId id = 0;
};

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class SimKernelRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = testing_support::write_test_library(dir_.path());
    testing_support::write_absolute_file(dir_.path() / "x.abs", "g16");
    engines() = {};
    common::wp_set_console(0);
  }
  void TearDown() override { common::wp_set_console(1); }

  run_record record(const char* options, const char* device = "&") const {
    run_record r{};
    r.number = 42;
    r.listbox = listbox_.id;
    r.notify = notify_.id;
    std::strcpy(r.progdir, "/opt/drom/Shared/");
    std::strcpy(r.options, options);
    std::strcpy(r.library, library_.c_str());
    std::strcpy(r.device, device);
    std::strcpy(r.source, "x");
    return r;
  }

  ScopedWorkDir dir_;
  std::string library_;
  ListBoxSpy listbox_;
  NotifyRecorder notify_;
};

TEST_F(SimKernelRecordTest, StatusTextsAndModuleLineInOrder) {
  engines().notify["tvaxa"] = {platform::kNotifyError};
  run_record r = record("l");
  EXPECT_EQ(kernel_vb(testing_support::fake_entries(), &r), 0);
  EXPECT_EQ(notify_.events,
            (std::vector<std::string>{"101 Module: tvaxa", "102 Memory Avail.: N", "103 Total Time: N secs",
                                      "104", "102 Memory Avail.: N", "103 Total Time: N secs",
                                      "101 Simulation successful!"}));
  // The record's texts reach the engine; letters without '-' go on unchanged.
  EXPECT_EQ(engines().calls,
            std::vector<std::string>{"tvaxa|/opt/drom/Shared/|" + library_ + "|000042|&|x|l|&|9"});
  const auto& lines = listbox_.lines;
  ASSERT_GE(lines.size(), 4u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "TVAX(WM): DROM Simulation Program - Version 5.0a");
  EXPECT_EQ(lines[1], "tvaxa");
  EXPECT_EQ(lines[2], "Module: tvaxa");  // the status list box is the record's list box
  EXPECT_TRUE(test_support::TextPattern("total time: [0-9]+ secs").matches(lines.back())) << lines.back();
}

TEST_F(SimKernelRecordTest, OptionTextWithDashIsCheckedAndLowered) {
  struct Case {
    const char* options;
    int result;
    const char* na6;   // what the engine gets; null when no engine runs
    const char* line;  // a list-box line, "" for none
  } cases[] = {
      {"ljd", 0, "ljd", ""},  // no '-': not read by the kernel (the letter d stays)
      {"-Jl", 0, "-jl", ""},  // read and lowered for the engine
      {"-lx", 1, nullptr, "[0007sk] invalid flag:  x"},
      {"&", 0, "&", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    engines() = {};
    notify_.events.clear();
    run_record r = record(c.options);
    const run_record before = r;
    EXPECT_EQ(kernel_vb(testing_support::fake_entries(), &r), c.result);
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0) << "the kernel only reads the record";
    if (c.na6 != nullptr) {
      ASSERT_EQ(engines().calls.size(), 1u);
      EXPECT_NE(engines().calls[0].find(std::string("|x|") + c.na6 + "|&|9"), std::string::npos)
          << engines().calls[0];
    } else {
      EXPECT_TRUE(engines().calls.empty());
      EXPECT_EQ(notify_.events, (std::vector<std::string>{"104", "101 Simulation Errors encountered"}));
    }
    if (*c.line != '\0') {
      EXPECT_TRUE(has_line(listbox_.lines, c.line)) << ::testing::PrintToString(listbox_.lines);
    }
  }
}

TEST_F(SimKernelRecordTest, EngineErrorEndsOnTheFatalPath) {
  engines().results["tvaxa"] = 1;
  run_record r = record("l");
  EXPECT_EQ(kernel_vb(testing_support::fake_entries(), &r), 1);
  const std::vector<std::string> events = notify_.events;
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "101 Simulation Errors encountered");
  EXPECT_EQ(std::count(events.begin(), events.end(), "101 Simulation successful!"), 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), "104"), 0);  // the kernel adds no message
  ASSERT_FALSE(listbox_.lines.empty());
  EXPECT_TRUE(test_support::TextPattern("Total time: [0-9]+ secs").matches(listbox_.lines.back()));
}

TEST_F(SimKernelRecordTest, MissingLibraryWithAGivenDeviceLeavesItToEngineA) {
  run_record r = record("l", "g16");
  std::strcpy(r.library, "/no/such.dl");
  EXPECT_EQ(kernel_vb(testing_support::fake_entries(), &r), 0);
  ASSERT_EQ(engines().calls.size(), 1u);
  EXPECT_EQ(engines().calls[0].substr(0, 5), "tvaxa");

  // From the absolute file the library must open.
  engines() = {};
  r = record("l");
  std::strcpy(r.library, "/no/such.dl");
  EXPECT_EQ(kernel_vb(testing_support::fake_entries(), &r), 1);
  EXPECT_TRUE(has_line(listbox_.lines, "[0001sk] could not open:  /no/such.dl"));
  EXPECT_TRUE(engines().calls.empty());
}

TEST_F(SimKernelRecordTest, FieldsWithoutTheirNulStayInsideTheRecord) {
  run_record r = record("l");
  std::memset(r.source, 'y', sizeof r.source);
  std::memset(r.reserved1, 'z', sizeof r.reserved1);
  EXPECT_EQ(kernel_vb(testing_support::fake_entries(), &r), 1);  // y...y.abs does not exist
  EXPECT_TRUE(engines().calls.empty());
}

// The library itself, loaded as the graphical front ends load it, with the real engines.
TEST_F(SimKernelRecordTest, SharedLibraryServesARecord) {
  std::string error;
  auto library = platform::DynamicLibrary::open(std::string(DROM_SHARED_DIR) + "/libtvaxk.so", error);
  ASSERT_NE(library, nullptr) << error;
  auto vb = library->entry<drom_record_proc>("TvaxkVB");
  ASSERT_NE(vb, nullptr);
  // A real design and the shipped library: the engine simulates it.
  testing_support::compile_gates(dir_.path(), "x");
  library_ = std::string(DROM_SHARED_DIR) + "/drom.dl";
  run_record r = record("l");
  EXPECT_EQ(vb(&r), 0) << (listbox_.lines.empty() ? "" : listbox_.lines.back());
  EXPECT_EQ(notify_.events.back(), "101 Simulation successful!");
  EXPECT_TRUE(has_line(listbox_.lines, "Module: tvaxa"));
  // The engine wrote its two files next to the source.
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "x.so"));
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "x.wo"));
  EXPECT_EQ(vb(nullptr), 1);
}

TEST(SimKernelCommandLine, ConsoleFormWritesToStandardOutput) {
  ScopedWorkDir dir;
  const std::string library = testing_support::write_test_library(dir.path());
  testing_support::write_absolute_file(dir.path() / "x.abs", "g16");
  ListBoxSpy listbox;
  NotifyRecorder notify;
  engines() = {};
  common::wp_set_console(0);
  std::vector<std::string> words = {"Tvaxk", library, "&", "x", "&", "x", "-lvu"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  ::testing::internal::CaptureStdout();
  int result = kernel_proc(testing_support::fake_entries(), 0, listbox.id, notify.id, 7, argv.data());
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(test_support::TextPattern("TVAX\\(WM\\): DROM Simulation Program - Version 5\\.0a\n"
                                        "tvaxa\ntime: [0-9]+ secs\ntotal time: [0-9]+ secs\n")
                  .matches(out))
      << out;
  EXPECT_TRUE(listbox.lines.empty());
  // No "Module: " line in the command-line form: no status list box.
  EXPECT_EQ(notify.events.front(), "101 Module: tvaxa");
  EXPECT_EQ(notify.events.back(), "101 Simulation successful!");
  // The caller's words are not changed.
  EXPECT_EQ(std::string(argv[6]), "-lvu");
}

}  // namespace sim_kernel_entries_test
}  // namespace drom::sim_kernel

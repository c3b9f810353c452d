// The kernel as a graphical host sees it: receivers for a list box and a notify window,
// and a run record.
#include "compiler/common/entries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "compiler/kernel/tests/kernel_test_support.hpp"
#include "platform/dynamic_library.hpp"
#include "platform/window_messages.hpp"
#include "tests/support/text_pattern.hpp"

namespace drom::kernel {
namespace entries_test {

using testing_support::chain;

// Records every message of a list box and a notify window in one sequence.
class Host {
 public:
  // Both receivers capture this, so a Host has to stay at one address until its destructor has
  // unregistered them.
  Host() {
    listbox_ = platform::register_window(
        [this](std::uint32_t m, std::uintptr_t w, std::intptr_t l) -> std::intptr_t {
          if (m == platform::kListAddString) {
            lines_.push_back(reinterpret_cast<const char*>(l));
            // A nonzero first parameter marks a line sent by status_module, which passes the
            // text's address in both parameters. The prefix chosen here is what status_events
            // later filters on.
            events_.push_back(std::string(w != 0 ? "module " : "line ") + reinterpret_cast<const char*>(l));
          }
          if (m == platform::kListGetCount) return static_cast<std::intptr_t>(lines_.size());
          // A reset empties the box's lines but leaves events_ alone, so the recorded sequence
          // still covers the whole run.
          if (m == platform::kListResetContent) lines_.clear();
          return 0;
        });
    notify_ =
        platform::register_window([this](std::uint32_t m, std::uintptr_t w, std::intptr_t) -> std::intptr_t {
          if (m == platform::kNotifyTime) {
            // The seconds depend on the clock; the form does not.
            std::string text = reinterpret_cast<const char*>(w);
            events_.push_back("103 " + test_support::TextPattern("[0-9]+").replace_all(text, "N"));
          } else if (m == platform::kNotifyStatus || m == platform::kNotifyMemory) {
            events_.push_back(std::to_string(m) + " " + reinterpret_cast<const char*>(w));
          } else {
            // These messages are recorded by number alone. Their parameter need not be a text: the
            // fake phases send the plain value 1, which must not be read as an address.
            events_.push_back(std::to_string(m));
          }
          return 0;
        });
  }
  ~Host() {
    platform::unregister_window(listbox_);
    platform::unregister_window(notify_);
  }

  // Value initialization zeroes the fields not set below. The number 42 reaches the phases as the
  // six digits 000042, provided that number is free in the current directory.
  run_record record(const char* options, const char* device = "&") const {
    run_record r{};
    r.number = 42;
    r.listbox = listbox_;
    r.notify = notify_;
    std::strcpy(r.progdir, "/opt/drom/Shared/");
    std::strcpy(r.options, options);
    std::strcpy(r.library, "lib.dl");
    std::strcpy(r.device, device);
    std::strcpy(r.source, "x.pld");
    return r;
  }

  // Events without the list-box lines, which are the phases' own text.
  std::vector<std::string> status_events() const {
    std::vector<std::string> out;
    for (const std::string& e : events_)
      if (e.rfind("line ", 0) != 0) out.push_back(e);
    return out;
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  platform::WindowId listbox_ = 0;
  platform::WindowId notify_ = 0;
  std::vector<std::string> lines_;
  std::vector<std::string> events_;
};

// The events expected around one phase: the module line and three status messages before it, the
// phase's own error and warning messages, then memory and time once more after it. Errors come
// before warnings, so a fake that sends them in another order would not match.
std::vector<std::string> module_events(const std::string& name, int errors, int warnings) {
  std::vector<std::string> e = {"module Module: " + name, "101 Module: " + name, "102 Memory Avail.: 1048576",
                                "103 Total Time: N secs"};
  for (int i = 0; i < errors; ++i) e.push_back("104");
  for (int i = 0; i < warnings; ++i) e.push_back("105");
  e.push_back("102 Memory Avail.: 1048576");
  e.push_back("103 Total Time: N secs");
  return e;
}

TEST(KernelEntries, RecordFormReportsModulesStatusAndCountsInOrder) {
  testing_support::ScopedWorkDir dir;  // the record's run number is free there
  Host host;
  // The fakes' state is one object shared by the whole test program, so what an earlier test
  // recorded or configured has to be dropped first.
  chain() = {};
  chain().notify["droma"] = {platform::kNotifyError, platform::kNotifyWarning};
  chain().notify["dromc"] = {platform::kNotifyWarning};
  run_record r = host.record("XmQ");
  EXPECT_EQ(kernel_vb(testing_support::fake_entries(), &r), 0);

  std::vector<std::string> expected;
  // The phases appear in the order of the phase table, where the minimizer dromm runs before the
  // output phase dromc. The counts repeat what was configured above: one error and one warning for
  // droma, one warning for dromc.
  for (auto [name, errors, warnings] :
       {std::tuple{"dromx", 0, 0}, {"droma", 1, 1}, {"dromb", 0, 0}, {"dromm", 0, 0}, {"dromc", 0, 1}}) {
    auto e = module_events(name, errors, warnings);
    expected.insert(expected.end(), e.begin(), e.end());
  }
  expected.push_back("101 Compilation successful!");
  EXPECT_EQ(host.status_events(), expected);

  // The phases get the record's texts; the option letters are lowered in place but for
  // the character after m.
  EXPECT_STREQ(r.options, "xmQ");
  ASSERT_EQ(chain().calls.size(), 5u);
  // The fields after the name are na[1] to na[6] and na[8]; na[7] is not recorded.
  EXPECT_EQ(chain().calls[0], "dromx|/opt/drom/Shared/|lib.dl|000042|&|x.pld|xmQ|&");
  // The banner and the total time reach the list box.
  ASSERT_FALSE(host.lines().empty());
  EXPECT_EQ(host.lines().front(), "DROM(WM): DROM Logic Compiler");
  EXPECT_EQ(host.lines().back(), "");
}

// The letter k is refused before a phase starts, so the call list stays empty and the result is 1.
TEST(KernelEntries, RecordFormErrorsGoToTheListBox) {
  Host host;
  chain() = {};
  run_record r = host.record("kq");
  EXPECT_EQ(kernel_vb(testing_support::fake_entries(), &r), 1);
  EXPECT_TRUE(chain().calls.empty());
  const auto& lines = host.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "[0007dk] invalid flag:  kq"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Fatal DROM errors encountered ... program aborted!"),
            lines.end());
  // With no phase run there are no module, memory or time messages: just one error notification,
  // followed by the closing status text.
  EXPECT_EQ(host.status_events(), (std::vector<std::string>{"104", "101 Errors encountered"}));
}

// This entry takes the record alone, without a table of phase entries, so the library's own phases
// run instead of the fakes. They need a real source file and a real device library.
TEST(KernelEntries, SharedKernelLibraryServesARecordThroughItsEntry) {
  std::string error;
  auto library = platform::DynamicLibrary::open(std::string(DROM_SHARED_DIR) + "/libdromk.so", error);
  ASSERT_NE(library, nullptr) << error;
  auto vb = library->entry<drom_record_proc>("DromkVB");
  ASSERT_NE(vb, nullptr);
  testing_support::ScopedWorkDir dir;
  std::ofstream("x.pld") << "NAME x;\n";
  Host host;
  run_record r = host.record("a", "syn16a");
  // Replaces the "lib.dl" that record() filled in, a name that only the fakes can accept because
  // they never open it.
  std::strcpy(r.library, DROM_SHARED_DIR "/drom.dl");
  EXPECT_EQ(vb(&r), 0);
  std::vector<std::string> expected;
  // The parser's warning "missing header item(s)" reaches the host as one 105.
  for (const char* name : {"dromx", "droma", "dromb", "dromm", "dromc"}) {
    auto e = module_events(name, 0, std::string(name) == "droma" ? 1 : 0);
    expected.insert(expected.end(), e.begin(), e.end());
  }
  expected.push_back("101 Compilation successful!");
  EXPECT_EQ(host.status_events(), expected);
}

TEST(KernelEntries, CommandLineFormAddsNoModuleLines) {
  Host host;
  chain() = {};
  // The last three strings are the reserved entries that follow the arguments, the third being the
  // shared directory. The count passed below is 3, so they lie beyond it.
  std::vector<std::string> storage = {"Dromk", "-a", "x.pld", "&", "&", ""};
  std::vector<char*> argv;
  // The pointers refer into the strings of storage, which therefore must not grow or change from
  // here on.
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  // The record is built only for its two window ids; the call itself takes the argument vector.
  run_record r = host.record("");
  common::wp_set_console(0);
  EXPECT_EQ(kernel_proc(testing_support::fake_entries(), 0, r.listbox, r.notify, 3, argv.data()), 0);
  for (const std::string& e : host.status_events()) EXPECT_NE(e.rfind("module ", 0), 0u) << e;
}

// The null directly after the two arguments means there are no reserved entries. The shared
// directory then arrives empty, which shows as two adjacent bars in the recorded call, and
// library, device and options take their defaults. The number 7 becomes 000007.
TEST(KernelEntries, CallerWithoutReservedEntriesHasNoSharedDirectory) {
  testing_support::ScopedWorkDir dir;  // the run number is free there
  chain() = {};
  std::vector<std::string> storage = {"Dromk", "x.pld"};
  char* argv[] = {storage[0].data(), storage[1].data(), nullptr};
  common::wp_set_console(1);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(kernel_proc(testing_support::fake_entries(), 7, 0, 0, 2, argv), 0);
  ::testing::internal::GetCapturedStdout();
  ASSERT_FALSE(chain().calls.empty());
  EXPECT_EQ(chain().calls[0], "dromx||drom.dl|000007|&|x.pld|&|&");
}

}  // namespace entries_test
}  // namespace drom::kernel

namespace drom::kernel {
namespace entries_test {

TEST(KernelEntries, ExportedPrinterAddsLinesWithoutTouchingTheCallersText) {
  std::string error;
  auto library = platform::DynamicLibrary::open(std::string(DROM_SHARED_DIR) + "/libdromk.so", error);
  ASSERT_NE(library, nullptr) << error;
  // The second parameter is declared void* but receives a std::string, which holds the unfinished
  // line between calls.
  auto fprintf_entry = library->entry<int32_t (*)(uint32_t, void*, FILE*, const char*)>("_wpFprintf");
  auto printf_entry = library->entry<int32_t (*)(uint32_t, void*, const char*)>("_wpPrintf");
  ASSERT_NE(fprintf_entry, nullptr);
  ASSERT_NE(printf_entry, nullptr);

  std::vector<std::string> lines;
  // The receiver refers to the local vector above, so the window is unregistered before the test
  // returns.
  platform::WindowId box = platform::register_window([&](std::uint32_t m, std::uintptr_t, std::intptr_t l) {
    if (m == platform::kListAddString) lines.emplace_back(reinterpret_cast<const char*>(l));
    return m == platform::kListGetCount ? static_cast<std::intptr_t>(lines.size()) : 0;
  });
  std::string pending;
  const char text[] = "a\nb";
  // The newline completes "a" as a list box line; "b" has none yet and waits in pending.
  fprintf_entry(box, &pending, stdout, text);
  EXPECT_STREQ(text, "a\nb");
  EXPECT_EQ(pending, "b");
  // The waiting "b" joins "c" into the line "bc", the second newline gives an empty line, and "d"
  // is left waiting.
  printf_entry(box, &pending, "c\n\nd");
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "bc", ""}));
  EXPECT_EQ(pending, "d");

  // Any other stream gets the text unchanged, list box or not.
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  fprintf_entry(box, &pending, file, "x\ny");
  // C requires a repositioning between writing a stream and reading it back, and the read has to
  // start at the beginning.
  std::rewind(file);
  char buffer[8] = {};
  // Three characters arrive in a zeroed buffer of eight, so the text is still terminated for the
  // comparison below.
  EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, file), 3u);
  EXPECT_STREQ(buffer, "x\ny");
  std::fclose(file);
  EXPECT_EQ(lines.size(), 3u);
  platform::unregister_window(box);
}

}  // namespace entries_test
}  // namespace drom::kernel

// The entry and run driver of engine A: option letters, where its text goes, its own
// files and nothing else.
#include "simulator/engine/engine_run.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/common/entries.h"
#include "compiler/common/printer.hpp"
#include "compiler/common/tests/window_spies.hpp"
#include "platform/dynamic_library.hpp"
#include "simulator/engine/engine_options.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::sim {
namespace engine_run_test {

namespace fs = std::filesystem;

// The nine slots of a call: "tvaxa", the shared directory, the library, the run number,
// the device, the source, the letters, a reserved slot and the marker.
class EngineCall {
 public:
  EngineCall(std::string source, std::string letters)
      : words_{"tvaxa", "&", "drom.dl", "000000", "&", std::move(source), std::move(letters), "&", "&"} {
    for (std::string& w : words_) argv_.push_back(w.data());
    argv_.push_back(nullptr);
  }
  char** argv() { return argv_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> argv_;
};

using test_support::ScratchDir;

TEST(EngineOptions, LettersOfTheRun) {
  struct Case {
    const char* letters;
    bool jedec, listing, name_from_source, console;
  } cases[] = {
      {"&", false, false, false, false},    {"l", false, true, false, false},
      {"w", false, true, false, false},     {"lw", false, true, false, false},
      {"-jn", true, false, true, false},    {"v", false, false, false, true},
      {"JLNV", false, false, false, false},  // capitals are not engine letters
      {"zlq", false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    EngineOptions o = parse_engine_options(c.letters);
    EXPECT_EQ(o.jedec, c.jedec);
    EXPECT_EQ(o.listing, c.listing);
    EXPECT_EQ(o.name_from_source, c.name_from_source);
    EXPECT_EQ(o.console, c.console);
  }
}

TEST(EngineRun, FilesAreNamedAfterTheSource) {
  struct Case {
    const char* source;
    const char* so;
    const char* abs;
  } cases[] = {
      {"x", "x.so", "x.abs"},
      {"d/x.pld", "d/x.so", "d/x.abs"},
      {"d/my.design.PLD", "d/my.design.so", "d/my.design.abs"},
      {"./x.pld", "./x.so", "./x.abs"},
  };
  for (const Case& c : cases) {
    EngineCall call(c.source, "&");
    EngineRun run(call.argv());
    EXPECT_EQ(run.out_name(".so"), c.so);
    EXPECT_EQ(run.absolute_file(), c.abs);
  }
}

TEST(EngineRun, ShortVectorReadsNotGivenSlots) {
  std::string name = "tvaxa", dir = "&", lib = "drom.dl";
  char* argv[] = {name.data(), dir.data(), lib.data(), nullptr};
  EngineRun run(argv);
  EXPECT_STREQ(run.arg(5), "&");
  EXPECT_STREQ(run.arg(6), "&");
  // No source given: the run ends at the absolute file it cannot open.
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(engine_proc(0, 0, 3, argv), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[0001sa] could not open:  &.abs\n");
}

TEST(EngineRun, TooFewArgumentsFailWithoutOutput) {
  EngineCall call("x", "l");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(engine_proc(0, 0, 2, call.argv()), 1);
  EXPECT_EQ(engine_proc(0, 0, 9, nullptr), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// Without a list box the engine's text reaches the console; with one, the list box.
TEST(EngineRun, NullListBoxMeansConsole) {
  const std::string source = "/no/such/dir/x";
  const std::string message = "[0001sa] could not open:  /no/such/dir/x.so";
  {
    common::wp_set_console(0);  // as a list-box caller left it
    EngineCall call(source, "l");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(engine_proc(0, 0, 9, call.argv()), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), message + "\n");
  }
  {
    common::testing::ListBoxSpy listbox;
    EngineCall call(source, "l");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(engine_proc(listbox.id, 0, 9, call.argv()), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(listbox.lines, std::vector<std::string>{message});
  }
  {
    // Option v sends the text to the console even with a list box.
    common::testing::ListBoxSpy listbox;
    EngineCall call(source, "lv");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(engine_proc(listbox.id, 0, 9, call.argv()), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), message + "\n");
    EXPECT_TRUE(listbox.lines.empty());
  }
  common::wp_set_console(1);
}

// The library as the kernels call it: its own printer, left in list-box mode by a
// caller with a list box, writes to the console when the next call has none.
TEST(EngineRun, SharedLibraryWritesToTheConsoleWithoutAListBox) {
  std::string error;
  auto library = platform::DynamicLibrary::open(std::string(DROM_SHARED_DIR) + "/libtvaxa.so", error);
  ASSERT_NE(library, nullptr) << error;
  auto proc = library->entry<drom_phase_proc>("TvaxaProc");
  ASSERT_NE(proc, nullptr);
  const std::string message = "[0001sa] could not open:  /no/such/dir/x.so";
  common::testing::ListBoxSpy listbox;
  EngineCall first("/no/such/dir/x", "l");
  EXPECT_EQ(proc(listbox.id, 0, 9, first.argv()), 1);
  EXPECT_EQ(listbox.lines, std::vector<std::string>{message});
  EngineCall second("/no/such/dir/x", "l");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(proc(0, 0, 9, second.argv()), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), message + "\n");
  EXPECT_EQ(listbox.lines.size(), 1u);
}

// The engine closes the listing and waveform files it opened, and leaves the caller's
// streams open (here the run ends at the missing absolute file after opening them, so
// neither file is left: a run that stops leaves no listing that could pass for its
// result, and no temporary).
TEST(EngineRun, ClosesOnlyItsOwnStreams) {
  ScratchDir dir;
  std::FILE* host = std::fopen((dir.path() / "host.txt").c_str(), "w+");
  ASSERT_NE(host, nullptr);
  std::fputs("before ", host);
  for (const char* letters : {"l", "w", "lw", "&"}) {
    SCOPED_TRACE(letters);
    for (const char* ext : {".so", ".wo"}) fs::remove(dir.path() / (std::string("x") + ext));
    EngineCall call((dir.path() / "x.pld").string(), letters);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(engine_proc(0, 0, 9, call.argv()), 1);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("x.abs"), std::string::npos);
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
      left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"host.txt"});
  }
  // The host's stream still takes writes and keeps them.
  EXPECT_GE(std::fputs("after", host), 0);
  EXPECT_EQ(std::fflush(host), 0);
  std::rewind(host);
  char text[32] = {};
  ASSERT_NE(std::fgets(text, sizeof text, host), nullptr);
  EXPECT_STREQ(text, "before after");
  std::fclose(host);
}

TEST(EngineRun, ErrorsCountedDuringTheRunMakeItFail) {
  ScratchDir dir;
  EngineCall call((dir.path() / "x").string(), "l");
  EngineRun run(call.argv());
  run.messages.msg_error(9, "q");  // as the input reader reports a line's error
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(simulate_main(run), common::FatalError);
  ::testing::internal::GetCapturedStdout();
  // The files were opened and are dropped again by the fatal path (the run ended at the
  // missing absolute file).
  EXPECT_FALSE(run.listing.is_open());
  EXPECT_FALSE(run.waveform.is_open());
  EXPECT_FALSE(fs::exists(dir.path() / "x.so"));
}

}  // namespace engine_run_test
}  // namespace drom::sim

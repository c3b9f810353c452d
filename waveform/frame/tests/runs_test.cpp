// Compile and simulate runs inside the program with the real kernel libraries: the
// status window's counts, the results against the console simulator's, the ERROR colour
// of a wrong expectation, the input checks, a missing library, and the questions that
// keep a run from writing or simulating what the user did not mean.
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "platform/gui/kernel_libraries.hpp"
#include "platform/gui/message_code.hpp"
#include "platform/gui/status_window.hpp"
#include "platform/process.hpp"
#include "platform/window_messages.hpp"
#include "tests/support/program_runner.hpp"
#include "waveform/document/si_reader.hpp"
#include "waveform/document/sim_reader.hpp"
#include "waveform/document/wo_reader.hpp"
#include "waveform/frame/design_dialog.hpp"
#include "waveform/frame/tests/frame_fixture.hpp"
#include "waveform/view/chart_view.hpp"

namespace drom::wavoria {
namespace runs_test {

using platform::qt::Answer;
using testing::settle;

struct StatusSeen {
  QString status, errors, warnings;
  QStringList lines;  // the run's list
};

// The errors and warnings among the numbered lines a kernel listed; a warning's text
// begins with the note that marks it.
struct Listed {
  int errors = 0, warnings = 0;
};
Listed listed_messages(const QStringList& lines) {
  Listed n;
  for (const QString& line : lines) {
    if (!gui::numbered_message_code(line.toStdString())) continue;
    if (line.contains("Please note:") || line.contains("Warning")) {
      ++n.warnings;
    } else {
      ++n.errors;
    }
  }
  return n;
}

class WavoriaRuns : public testing::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    for (const char* name : {"counter.pld", "counter.si"})
      fs::copy_file(fs::path(DROM_SOURCE_DIR) / "examples" / name, work_ / name);
  }
  FrameWindow& start() {
    FrameWindow& f = open_frame();
    f.runs().on_modal = [this](gui::StatusWindow& s) {
      seen_.push_back({s.status(), s.errors(), s.warnings(), frame_->runs().last_lines()});
      if (during_) during_();
      platform::qt::testing::save_screenshot(
          s, "WavoriaRuns." + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "_Status" + std::to_string(seen_.size()));
      s.ok_button().click();
    };
    return f;
  }
  // counter.si opened; its missing signal file made by the offered compile.
  waveview::DocumentWindow& open_counter(FrameWindow& f) {
    dialogs_.answer(Answer::Yes);
    f.OpenFile((work_ / "counter.si").string());
    EXPECT_EQ(seen_.size(), 1U);
    EXPECT_EQ(f.ChildCount(), 1);
    return *f.ActiveDocument();
  }
  int red_pixels(waveview::DocumentWindow& w) {
    frame_->resize(1000, 800);
    frame_->mdi().activeSubWindow()->showMaximized();
    settle();
    w.RedrawScreen(true);
    settle();
    const QImage image = w.chart().grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == QColor(255, 0, 0)) ++n;
    return n;
  }

  std::vector<StatusSeen> seen_;
  std::function<void()> during_;
};

std::string actual_letters(const wavedoc::Document& doc) {
  std::string out;
  for (const wavedoc::cSignal& s : doc.collSignals) {
    out += s.Name + ":";
    for (const auto& c : s.Vector) out += c.Actual.is_bus() ? 'B' : c.Actual.ch();
    for (const wavedoc::cSignal& m : s.BusMembers) {
      out += " " + m.Name + ":";
      for (const auto& c : m.Vector) out += c.Actual.ch();
    }
    out += "\n";
  }
  return out;
}

// The console compiler and simulator (drom -ja, tvax -jl) on a copy of the shipped
// counter design and its test program: the Actual letters of the files they write.
std::string console_letters(const fs::path& scratch) {
  const fs::path console = scratch / "console";
  fs::remove_all(console);
  fs::create_directories(console);
  for (const char* name : {"counter.pld", "counter.si"})
    fs::copy_file(fs::path(DROM_SOURCE_DIR) / "examples" / name, console / name);
  const std::string shared = std::string(DROM_SHARED_DIR) + "/";
  const std::string old_dir = platform::current_directory();
  fs::current_path(console);
  ::setenv("LIBDROM", (shared + "drom.dl").c_str(), 1);
  const auto compiled = test_support::run_captured(shared + "drom", {"-ja", "counter.pld"}, console);
  const auto simulated = test_support::run_captured(shared + "tvax", {"-jl", "counter"}, console);
  ::unsetenv("LIBDROM");
  fs::current_path(old_dir);
  EXPECT_EQ(compiled.status, 0) << compiled.out;
  EXPECT_EQ(simulated.status, 0) << simulated.out;
  wavedoc::Document theirs;
  wavedoc::cSignals sim;
  EXPECT_TRUE(wavedoc::ReadSIMFile(theirs, sim, (console / "counter.sim").string()));
  wavedoc::ReadSIFile(theirs, sim, (console / "counter.si").string());
  EXPECT_TRUE(wavedoc::ReadWOFile(theirs, (console / "counter.wo").string()).read);
  return actual_letters(theirs);
}

// Both runs of the counter give the console programs' results, without a message and in
// no ERROR colour.
TEST_F(WavoriaRuns, RunsMatchTheConsoleSimulator) {
  const struct {
    const char* command;
    const char* status;
  } cases[] = {{"mnuSimulatorRun", "Simulation successful!"},
               {"mnuSimulatorCompile", "Compilation successful!"}};
  const std::string expected = console_letters(scratch_);
  ASSERT_NE(expected.find("carry:"), std::string::npos) << expected;
  FrameWindow& f = start();
  waveview::DocumentWindow& w = open_counter(f);
  EXPECT_EQ(seen_[0].errors, "0");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Forget the results of the run before (a bus shows its members' letters).
    for (wavedoc::cSignal& s : w.document().collSignals) {
      for (auto& cell : s.Vector)
        if (!cell.Actual.is_bus()) cell.Actual = wavedoc::Letter::FromChar('X');
      for (wavedoc::cSignal& m : s.BusMembers)
        for (auto& cell : m.Vector) cell.Actual = wavedoc::Letter::FromChar('X');
    }
    seen_.clear();
    dialogs_.clear_log();
    w.document().bModified = false;  // no offer to save: the test program on disk is the same
    w.action(c.command)->trigger();
    ASSERT_EQ(seen_.size(), 1U);
    EXPECT_EQ(seen_[0].status, c.status);
    EXPECT_EQ(seen_[0].errors, "0");
    EXPECT_EQ(seen_[0].warnings, "0");
    EXPECT_TRUE(dialogs_.log().empty()) << dialogs_.log().join("\n").toStdString();
    EXPECT_EQ(actual_letters(w.document()), expected);
    EXPECT_EQ(red_pixels(w), 0);
  }
}

// Rename Signal on the shipped counter: a name the design does not hold is refused; a
// name it holds keeps the entry's spacing, and the saved file opens again without a
// message and simulates in tvax without an unknown symbol.
TEST_F(WavoriaRuns, RenamedSignalSavesAFileThatReadsBack) {
  FrameWindow& f = start();
  waveview::DocumentWindow& w = open_counter(f);
  const auto select = [&w](const char* name) {
    w.state().sel_signal = w.document().collSignals.Position(name);
    emit w.names().selectionChanged();
  };
  select("reset");
  dialogs_.clear_log();
  dialogs_.answer(std::optional<QString>("rst"));
  dialogs_.answer(Answer::Ok);
  w.action("mnuSignalsRenameSignal")->trigger();
  ASSERT_FALSE(dialogs_.messages().isEmpty());
  EXPECT_EQ(dialogs_.messages().back(), "The design has no signal named rst.");
  EXPECT_TRUE(w.document().collSignals.Exist("reset"));
  // "up" leaves the test program; "reset" takes its name.
  select("up");
  dialogs_.answer(Answer::Yes);
  w.action("mnuSignalsDeleteSignal")->trigger();
  select("reset");
  dialogs_.answer(std::optional<QString>("up"));
  w.action("mnuSignalsRenameSignal")->trigger();
  ASSERT_TRUE(w.document().collSignals.Exist("up"));
  EXPECT_EQ(w.document().collSignals.Item("up").Spacing, 2);
  ASSERT_TRUE(w.Save());
  const int vectors = w.document().nVectors;
  const std::string saved = testing::read_file(work_ / "counter.si");
  EXPECT_NE(saved.find("ORDER: clk, %1, clear, en, up, %2,"), std::string::npos) << saved;
  w.close();
  settle();
  dialogs_.clear_log();
  f.OpenFile((work_ / "counter.si").string());
  ASSERT_EQ(f.ChildCount(), 1);
  EXPECT_TRUE(dialogs_.log().isEmpty()) << dialogs_.log().join("\n").toStdString();
  EXPECT_EQ(f.ActiveDocument()->document().collSignals.count(), 6);
  EXPECT_EQ(f.ActiveDocument()->document().nVectors, vectors);
  platform::qt::testing::save_screenshot(f);

  const std::string shared = std::string(DROM_SHARED_DIR) + "/";
  const std::string old_dir = platform::current_directory();
  fs::current_path(work_);
  ::setenv("LIBDROM", (shared + "drom.dl").c_str(), 1);
  const auto compiled = test_support::run_captured(shared + "drom", {"-ja", "counter.pld"}, work_);
  fs::remove(work_ / "counter.wo");
  const auto simulated = test_support::run_captured(shared + "tvax", {"-jl", "counter"}, work_);
  ::unsetenv("LIBDROM");
  fs::current_path(old_dir);
  EXPECT_EQ(compiled.status, 0) << compiled.out;
  EXPECT_EQ(simulated.out.find("unknown symbol"), std::string::npos) << simulated.out;
  EXPECT_NE(testing::read_file(work_ / "counter.wo").find("#V 0001"), std::string::npos) << simulated.out;
}

TEST_F(WavoriaRuns, WrongExpectationDrawsInTheErrorColour) {
  FrameWindow& f = start();
  waveview::DocumentWindow& w = open_counter(f);
  wavedoc::cSignal& carry = w.document().collSignals.Item("carry");
  carry.Vector[0].Expected = wavedoc::Letter::FromChar('H');  // the counter starts without a carry
  w.action("mnuSimulatorRun")->trigger();
  ASSERT_EQ(seen_.size(), 2U);
  EXPECT_EQ(carry.Vector[0].Actual.ch(), 'L');
  EXPECT_GT(red_pixels(w), 0);
  platform::qt::testing::save_screenshot(f, "WavoriaRuns.WrongExpectation_Frame");
}

TEST_F(WavoriaRuns, BrokenDesignCountsItsErrors) {
  FrameWindow& f = start();
  waveview::DocumentWindow& w = open_counter(f);
  std::ofstream(work_ / "counter.pld", std::ios::app) << "\nQ0.D = ;\nnonsense here @ ;\n";
  dialogs_.clear_log();
  w.action("mnuSimulatorCompile")->trigger();
  ASSERT_EQ(seen_.size(), 2U);
  const Listed listed = listed_messages(seen_[1].lines);
  EXPECT_GT(listed.errors, 0);
  EXPECT_EQ(seen_[1].errors.toInt(), listed.errors);
  EXPECT_EQ(seen_[1].warnings.toInt(), listed.warnings);
  EXPECT_EQ(seen_[1].status, "Errors encountered");
  // No waveform file came out: the reader says so.
  ASSERT_EQ(dialogs_.messages().size(), 1) << dialogs_.log().join("\n").toStdString();
  EXPECT_TRUE(dialogs_.messages()[0].startsWith("Unable to find simulator output file: "));
}

// A test program naming a signal the design lacks: the simulator ends on its fatal
// message, which it does not count, and the status window still shows that one error.
TEST_F(WavoriaRuns, FailedSimulationShowsItsError) {
  FrameWindow& f = start();
  waveview::DocumentWindow& w = open_counter(f);
  // The run saves the test program first: with the name the document holds.
  w.document().collSignals.Item("reset").Name = "rst";
  w.action("mnuSimulatorRun")->trigger();
  ASSERT_EQ(seen_.size(), 2U);
  SCOPED_TRACE(seen_[1].lines.join("\n").toStdString());
  EXPECT_EQ(seen_[1].status, "Simulation Errors encountered");
  EXPECT_TRUE(seen_[1].lines.join("\n").contains("[0011sa] unknown symbol:  rst"));
  EXPECT_EQ(listed_messages(seen_[1].lines).errors, 1);
  EXPECT_EQ(seen_[1].errors, "1");
}

TEST_F(WavoriaRuns, StatusCountsTheWarningsTheKernelListed) {
  // The design without two of its header items: the compiler notes the missing items and
  // the simulator the header that no longer agrees with the test program's; no errors.
  std::string source = testing::read_file(work_ / "counter.pld");
  for (const char* item : {"ASSEMBLY  none;\n", "LOCATION  none;\n"}) {
    const auto at = source.find(item);
    ASSERT_NE(at, std::string::npos) << item;
    source.erase(at, std::string(item).size());
  }
  testing::write_file(work_ / "counter.pld", source);
  FrameWindow& f = start();
  waveview::DocumentWindow& w = open_counter(f);
  for (const char* command : {"mnuSimulatorRun", "mnuSimulatorCompile"}) {
    w.document().bModified = false;
    w.action(command)->trigger();
  }
  ASSERT_EQ(seen_.size(), 3U);  // the compile offered at opening, then the two runs
  for (const StatusSeen& run : seen_) {
    SCOPED_TRACE(run.status.toStdString() + "\n" + run.lines.join("\n").toStdString());
    const Listed listed = listed_messages(run.lines);
    EXPECT_GT(listed.warnings, 0);
    EXPECT_EQ(listed.errors, 0);
    EXPECT_EQ(run.warnings.toInt(), listed.warnings);
    EXPECT_EQ(run.errors.toInt(), listed.errors);
  }
  EXPECT_TRUE(seen_[0].lines.join("\n").contains("missing header item"));
  EXPECT_TRUE(seen_[1].lines.join("\n").contains("inconsistent header"));
}

// The kernel works in the design's directory, not in the program's: the directory is
// taken while the kernel pumps events (its OK button still disabled) and put back after.
TEST_F(WavoriaRuns, KernelWorksInTheDesignsDirectory) {
  FrameWindow& f = start();
  waveview::DocumentWindow& w = open_counter(f);
  const fs::path before = fs::current_path();
  ASSERT_FALSE(fs::equivalent(before, work_));
  std::vector<fs::path> during;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    for (QDialog* d : f.findChildren<QDialog*>()) {
      auto* status = dynamic_cast<gui::StatusWindow*>(d);
      if (status != nullptr && status->isVisible() && !status->ok_button().isEnabled())
        during.push_back(fs::current_path());
    }
  });
  probe.start();
  for (const char* command : {"mnuSimulatorRun", "mnuSimulatorCompile"}) {
    SCOPED_TRACE(command);
    during.clear();
    w.document().bModified = false;
    w.action(command)->trigger();
    ASSERT_FALSE(during.empty());
    for (const fs::path& dir : during) EXPECT_TRUE(fs::equivalent(dir, work_)) << dir;
    EXPECT_EQ(fs::current_path(), before);
  }
}

// A design path of 256 characters does not fit the run record: the run is refused with
// its message and no status window shows.
TEST_F(WavoriaRuns, RecordTextOf256CharactersIsRefused) {
  FrameWindow& f = start();
  waveview::DocumentWindow& w = open_counter(f);
  const struct {
    const char* command;
    std::string extension;  // what the run adds to the design's name
  } cases[] = {{"mnuSimulatorRun", ""}, {"mnuSimulatorCompile", ".pld"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::size_t fixed =
        work_.string().size() + std::string("/").size() + std::string("/counter").size();
    const fs::path dir = work_ / std::string(256 - fixed - c.extension.size(), 'd');
    fs::create_directories(dir);
    const std::string design = (dir / "counter").string() + c.extension;
    ASSERT_EQ(design.size(), 256U);
    w.document().sProjFile = (dir / "counter").string();
    w.document().bModified = false;
    seen_.clear();
    dialogs_.clear_log();
    w.action(c.command)->trigger();
    ASSERT_EQ(dialogs_.messages().size(), 1) << dialogs_.log().join("\n").toStdString();
    EXPECT_EQ(dialogs_.messages()[0].toStdString(),
              "The design path is longer than 255 characters, which the compiler cannot take: " + design);
    EXPECT_TRUE(seen_.empty());
    EXPECT_FALSE(f.runs().running());
    fs::remove_all(dir);
  }
}

TEST_F(WavoriaRuns, StatusWindowMessagesOfTheKernel) {
  // What the kernels send to the notify window, as the status window shows it.
  gui::StatusWindow status(dialogs_, nullptr, "Wavoria");
  for (int i = 0; i < 3; ++i) platform::send_message(status.id(), platform::kNotifyError, 1, 0);
  platform::send_message(status.id(), platform::kNotifyWarning, 1, 0);
  platform::send_message(status.id(), platform::kNotifyKeepAlive, 1, 0);  // not a text
  platform::send_message(status.id(), platform::kNotifyStatus,
                         reinterpret_cast<std::uintptr_t>("Module: droma"), 0);
  platform::send_message(status.id(), platform::kListAddString, reinterpret_cast<std::uintptr_t>("XYZ"),
                         reinterpret_cast<std::intptr_t>("ABC"));
  EXPECT_EQ(status.errors(), "3");
  EXPECT_EQ(status.warnings(), "1");
  EXPECT_EQ(status.status(), "Module: droma");
  EXPECT_EQ(dialogs_.log(), QStringList{"message Wavoria: ABC XYZ"});
}

TEST_F(WavoriaRuns, InputChecks) {
  FrameWindow& f = start();
  waveview::DocumentWindow& w = open_counter(f);
  seen_.clear();
  const std::string library = f.wave_settings().library_name;
  struct Case {
    std::string library, proj_file, message;
  };
  const Case cases[] = {
      {"", (work_ / "counter").string(),
       "No library specified.  You must select a library with the Library tab from the Options, Compiler "
       "menu."},
      {(work_ / "none.dl").string(), (work_ / "counter").string(),
       "Invalid library file specified: " + (work_ / "none.dl").string()},
      {library, "", "No Design File Specified."},
  };
  for (const Case& c : cases) {
    for (const char* command : {"mnuSimulatorRun", "mnuSimulatorCompile"}) {
      SCOPED_TRACE(c.message + command);
      dialogs_.clear_log();
      f.wave_settings().library_name = c.library;
      w.document().sProjFile = c.proj_file;
      w.document().bModified = false;
      w.action(command)->trigger();
      ASSERT_EQ(dialogs_.messages().size(), 1);
      EXPECT_EQ(dialogs_.messages()[0].toStdString(), c.message);
      EXPECT_TRUE(seen_.empty());
    }
  }
  // Without a design nothing was written in the current directory.
  EXPECT_FALSE(fs::exists(fs::current_path() / ".si"));
}

TEST_F(WavoriaRuns, MissingLibraryReleasesWhatLoaded) {
  // An installation whose Shared directory lacks the simulator kernel.
  const fs::path other = scratch_ / "other";
  fs::create_directories(other / "wavoria");
  fs::create_directories(other / "Shared");
  for (const auto& entry : fs::directory_iterator(DROM_SHARED_DIR)) {
    if (entry.path().filename() == "libtvaxk.so") continue;
    fs::create_symlink(entry.path(), other / "Shared" / entry.path().filename());
  }
  FrameWindow frame(compute_wave_paths((other / "wavoria" / "wavoria").string()), dialogs_);
  frame.Load({});
  bool status_shown = false;
  frame.runs().on_modal = [&](gui::StatusWindow& s) {
    status_shown = true;
    s.ok_button().click();
  };
  frame.OpenFile(design("a").string());
  ASSERT_NE(frame.ActiveDocument(), nullptr);
  dialogs_.clear_log();
  frame.ActiveDocument()->action("mnuSimulatorRun")->trigger();
  const std::string shared = (other / "Shared").string() + "/";
  ASSERT_EQ(dialogs_.messages().size(), 1);
  EXPECT_EQ(dialogs_.messages()[0].toStdString(), gui::library_load_message("libtvaxk.so", shared));
  EXPECT_NE(dialogs_.messages()[0].indexOf("libtvaxk.so"), dialogs_.messages()[0].lastIndexOf("libtvaxk.so"));
  EXPECT_FALSE(status_shown);
  for (const char* file : {"libtvaxa.so", "libkvaxa.so", "libtvaxk.so"})
    EXPECT_FALSE(frame.runs().libraries().held(file)) << file;
  frame.ActiveDocument()->document().bModified = false;
}

TEST_F(WavoriaRuns, NeverSavedDocumentAsksBeforeReplacingATestProgram) {
  FrameWindow& f = start();
  const std::string original = testing::read_file(work_ / "counter.si");
  testing::write_file(work_ / "counter.sim", "%SIGNAL\n%END\n");
  dialogs_.answer(std::optional<QString>(QString::fromStdString((work_ / "counter.pld").string())));
  script([](QDialog& d) {
    auto& dialog = static_cast<DesignDialog&>(d);
    dialog.DesignFile_Click();
    dialog.OK_Click();
  });
  f.NewDesign();
  ASSERT_NE(f.ActiveDocument(), nullptr);
  dialogs_.clear_log();
  dialogs_.answer(Answer::No);
  f.ActiveDocument()->action("mnuSimulatorRun")->trigger();
  ASSERT_EQ(dialogs_.log().size(), 1);
  EXPECT_TRUE(dialogs_.log()[0].contains("already exists"));
  EXPECT_EQ(testing::read_file(work_ / "counter.si"), original);
  EXPECT_TRUE(seen_.empty());
}

TEST_F(WavoriaRuns, CompileAndSimulateOffersToSaveFirst) {
  FrameWindow& f = start();
  waveview::DocumentWindow& w = open_counter(f);
  w.document().bModified = true;
  dialogs_.clear_log();
  dialogs_.answer(Answer::Cancel);
  w.action("mnuSimulatorCompile")->trigger();
  ASSERT_EQ(dialogs_.log().size(), 1);
  EXPECT_TRUE(dialogs_.log()[0].contains("Save them first?"));
  EXPECT_EQ(seen_.size(), 1U);
  dialogs_.answer(Answer::Yes);
  w.action("mnuSimulatorCompile")->trigger();
  EXPECT_EQ(seen_.size(), 2U);
  EXPECT_FALSE(w.document().bModified);
}

TEST_F(WavoriaRuns, CommandsWaitForTheRun) {
  FrameWindow& f = start();
  waveview::DocumentWindow& w = open_counter(f);
  std::size_t pending = 0;
  during_ = [&] {
    f.ReceiveCommand("Tile 0 0 3000 3000");
    settle(150);
    pending = f.PendingCommands();
  };
  w.action("mnuSimulatorRun")->trigger();
  EXPECT_EQ(pending, 1U);
  settle(300);
  EXPECT_EQ(f.PendingCommands(), 0U);
  EXPECT_EQ(f.wave_settings().window.width, 3000);
}

}  // namespace runs_test
}  // namespace drom::wavoria

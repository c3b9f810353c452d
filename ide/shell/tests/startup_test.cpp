/*
 * Starts the IDE with start_ide() on a scratch installation and checks what a start reads, reports
 * and leaves on disk. The fixture clears both the tree and the saved settings, so each test begins
 * as a first start. Within a test a restart means closing the window, destroying the returned
 * object and calling start_ide() again, with the settings file and the option file carrying values
 * across. The last test runs the real program as a second process while this one answers it.
 */
#include "ide/shell/startup.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <filesystem>
#include <fstream>

#include "ide/shell/main_window.hpp"
#include "platform/qt/answering_dialogs.hpp"
#include "platform/qt/registry_key.hpp"
#include "platform/qt/tests/scratch.hpp"

namespace drom::ide {
namespace startup_test {

using platform::qt::AnsweringDialogs;

// An installation tree in the scratch directory: <root>/dromstudio/ with the program's
// name, <root>/Examples/ and, unless told otherwise, <root>/Shared/.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = platform::qt::testing::scratch_root() + "/root";
    std::filesystem::remove_all(root_);
    // The saved settings are not part of the tree. If they stayed, the next test would begin with
    // the values of the one before.
    std::filesystem::remove_all(platform::qt::config_home() + "/Merovant");
    std::filesystem::create_directories(root_ + "/dromstudio");
    std::filesystem::create_directories(root_ + "/Examples");
    std::filesystem::create_directories(root_ + "/Shared");
    // An installation carries the built message explanations.
    std::filesystem::copy_file(DROM_ERROR_FILE, root_ + "/dromstudio/DromErr.txt");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  // Only the path matters: no file of this name is put into the tree.
  QString program() const { return QString::fromStdString(root_ + "/dromstudio/dromstudio"); }
  // QSettings cannot be copied; returning the temporary works because C++17 builds it directly in
  // the caller. Each call opens the file anew, so a test sees what the last exit saved.
  QSettings ini() const {
    return QSettings(QString::fromStdString(platform::qt::key_file(kIdeSettingsKey)), QSettings::IniFormat);
  }

  std::string root_;
  AnsweringDialogs dialogs_;
};

TEST_F(Startup, FirstStartWritesDefaultsSecondReadsThem) {
  auto first = start_ide(program(), dialogs_);
  ASSERT_NE(first, nullptr);
  platform::qt::testing::save_screenshot(*first->window, "Startup.FirstStart_MainWindow");
  EXPECT_TRUE(dialogs_.log().isEmpty()) << dialogs_.log().join("\n").toStdString();
  EXPECT_EQ(ini().value("Settings/Initialized").toInt(), -1);
  EXPECT_EQ(ini().value("Settings/LastPathway").toString().toStdString(), root_ + "/Examples/");
  EXPECT_EQ(ini().value("Settings/LibraryName").toString().toStdString(), root_ + "/Shared/drom.dl");
  // No option file: the defaults of a missing file, silently.
  EXPECT_EQ(first->state->options.options.compiler, "jasxlbm4");
  EXPECT_EQ(first->state->layout.utility_dir, "");
  // The changes are made directly in the running state, two in the settings and one in the
  // options, so that the close below has something to save in both files.
  first->state->settings.last_dir = "/somewhere/else/";
  first->state->settings.syntax = false;
  first->state->options.options.simulator = "ld";
  first->window->close();
  // The first instance is gone before the second start, so that one has to get its values from
  // disk.
  first.reset();
  // Closing wrote the settings and the option file.
  EXPECT_EQ(ini().value("Settings/LastPathway").toString(), "/somewhere/else/");
  EXPECT_TRUE(std::filesystem::exists(root_ + "/dromstudio/DROMSTUDIO.CFG"));

  auto second = start_ide(program(), dialogs_);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->state->settings.syntax);
  EXPECT_EQ(second->state->options.options.simulator, "ld");
  // Every start begins in the examples, whatever the last run left.
  EXPECT_EQ(second->state->settings.last_dir, root_ + "/Examples/");
  EXPECT_TRUE(dialogs_.log().isEmpty());
  platform::qt::testing::save_screenshot(*second->window, "Startup.SecondStart_MainWindow");
  second->window->close();
}

TEST_F(Startup, WithoutSharedTheMessageComesOnceAndTheWindowOpens) {
  // SetUp() has just made this directory; removing it before the start gives the incomplete
  // installation.
  std::filesystem::remove_all(root_ + "/Shared");
  auto ide = start_ide(program(), dialogs_);
  ASSERT_NE(ide, nullptr);
  // Comparing the whole list checks the count as well as the text: a second copy of the message
  // would fail.
  EXPECT_EQ(dialogs_.messages(), QStringList{kCorruptInstall});
  EXPECT_TRUE(ide->window->isVisible());
  platform::qt::testing::save_screenshot(*ide->window);
  ide->window->close();
}

TEST_F(Startup, AnInvalidOptionFileGivesItsMessageAndTheDefaults) {
  // A directory under the option file's name is there but cannot be read as a file. That counts as
  // invalid and is reported, while a file that is simply absent gives the same defaults silently.
  std::filesystem::create_directory(root_ + "/dromstudio/DROMSTUDIO.CFG");
  auto ide = start_ide(program(), dialogs_);
  ASSERT_NE(ide, nullptr);
  EXPECT_EQ(dialogs_.messages(), QStringList{"Invalid file DROMSTUDIO.CFG. Loaded default values."});
  EXPECT_EQ(ide->state->options.options.compiler, "jasxlbm4");
  EXPECT_EQ(ide->state->options.keywords.size(), 48u);
  platform::qt::testing::save_screenshot(*ide->window);
  ide->window->close();
  std::filesystem::remove(root_ + "/dromstudio/DROMSTUDIO.CFG");
}

// Whatever stands at "DromErr.txt", start-up goes on with one message: a directory or a
// named pipe there is a missing file (never an abort or a wait for a writer), a file that
// breaks the format is a damaged one.
TEST_F(Startup, AMissingOrDamagedErrorFileGivesItsMessageAndStartUpGoesOn) {
  const std::string path = root_ + "/dromstudio/DromErr.txt";
  const std::string missing =
      "Unable to find the error message data file: " + path +
      ".  Interactive error message display will not be functional unless this file is restored.\r\n\r\n"
      "Reinstall DromStudio to restore this file.";
  enum class Kind { None, File, Directory, Fifo };
  struct Case {
    const char* name;
    Kind kind;
    const char* bytes;  // of a file
    std::string message;
  } cases[] = {
      {"missing", Kind::None, nullptr, missing},
      {"damaged", Kind::File, "0001da could not open\r\nno full stop\r\nadvice\r\n",
       "Unexpected error reading the error message data file: " + path +
           ".  Interactive error message display will not be functional or accurate unless this file is "
           "restored.\r\n\r\nRe-install DromStudio to restore this file."},
      {"directory", Kind::Directory, nullptr, missing},
      {"named pipe", Kind::Fifo, nullptr, missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the case before left; remove_all() is needed because the directory case is not
    // empty.
    std::filesystem::remove_all(path);
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // start. Only the File case has bytes; the others hold a null pointer that must not be
    // written.
    if (c.kind == Kind::File) std::ofstream(path, std::ios::binary) << c.bytes;
    if (c.kind == Kind::Directory) std::filesystem::create_directories(path + "/entries");
    if (c.kind == Kind::Fifo) {
      // Opening a pipe for reading normally blocks until a writer comes, and none does here.
      // Should mkfifo() fail, the case would silently repeat "missing", hence the ASSERT.
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
    // A new log for each case, so that the comparison sees the messages of this start alone.
    AnsweringDialogs dialogs;
    auto ide = start_ide(program(), dialogs);
    ASSERT_NE(ide, nullptr);
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromStdString(c.message)});
    EXPECT_TRUE(ide->window->isVisible());
    platform::qt::testing::save_screenshot(*ide->window, std::string("Startup.ErrorFile_") + c.name);
    ide->window->close();
  }
  std::filesystem::remove_all(path);
}

// What an exit saves is what the next start restores: over three starts the main window
// keeps its place and size, and the saved values do not grow by the window's frame.
TEST_F(Startup, TheMainWindowKeepsItsPlaceOverStarts) {
  std::string first, first_saved;
  // The first start has no saved place and sets the reference; the second and third restore it. An
  // error of one frame width per start would add up and show.
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE(start);
    auto ide = start_ide(program(), dialogs_);
    ASSERT_NE(ide, nullptr);
    QCoreApplication::processEvents();
    // geometry() leaves out the window's frame, which pos() and frameGeometry() include.
    const QRect g = ide->window->geometry();
    const std::string shown = std::to_string(g.x()) + "," + std::to_string(g.y()) + " " +
                              std::to_string(g.width()) + "x" + std::to_string(g.height());
    platform::qt::testing::save_screenshot(*ide->window, "Startup.PlaceOverStarts_" + std::to_string(start));
    ide->window->close();
    // The IDE is closed and destroyed before the saved values are read, so they are those of a
    // finished run.
    ide.reset();
    std::string saved;
    for (const char* name : {"MainLeft", "MainTop", "MainWidth", "MainHeight"})
      saved += ini().value(QStringLiteral("Settings/") + name).toString().toStdString() + " ";
    if (start == 1) {
      first = shown;
      first_saved = saved;
    }
    EXPECT_EQ(shown, first);
    EXPECT_EQ(saved, first_saved);
  }
}

TEST_F(Startup, ASecondProcessActivatesTheFirstAndEnds) {
  auto ide = start_ide(program(), dialogs_);
  ASSERT_NE(ide, nullptr);
  EXPECT_EQ(ide->window->display_count(), 0);
  QProcess second;
  second.setProcessChannelMode(QProcess::ForwardedChannels);
  second.start(DROM_IDE_PROGRAM, {});
  ASSERT_TRUE(second.waitForStarted(10000));
  // This process serves the command while the second one runs.
  for (int i = 0; i < 3000 && second.state() != QProcess::NotRunning; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    second.waitForFinished(10);
  }
  // The exit status and code mean something only once the process has ended, so the test stops
  // here if it has not.
  ASSERT_EQ(second.state(), QProcess::NotRunning);
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  // The count was 0 before, so the second process asked this window to show itself exactly once.
  EXPECT_EQ(ide->window->display_count(), 1);
  platform::qt::testing::save_screenshot(*ide->window);
  ide->window->close();
}

}  // namespace startup_test
}  // namespace drom::ide

// The command channel "Wavoria|frmMain" from a client's side: every command is
// acknowledged at once and carried out afterwards, the edge cases of Open, Tile, Display
// and Switch, the socket's owner-only access, and a second start of the program.
#include <sys/stat.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <atomic>
#include <thread>

#include "platform/qt/command_channel.hpp"
#include "waveform/frame/design_dialog.hpp"
#include "waveform/frame/tests/frame_fixture.hpp"
#include "waveform/frame/wave_startup.hpp"

namespace drom::wavoria {
namespace channel_test {

using platform::qt::Answer;
using platform::qt::CommandResult;
using testing::settle;

class WavoriaChannel : public testing::FrameTest {
 protected:
  // Sends from another thread (the client blocks, the frame's loop must run meanwhile) and
  // returns the client's result; the command has not been carried out yet.
  CommandResult send(const QString& command) {
    std::atomic<int> result{-1};
    std::thread client(
        [&] { result = static_cast<int>(platform::qt::send_command(kWaveTopic, command, 3000)); });
    while (result < 0) QApplication::processEvents(QEventLoop::AllEvents, 10);
    client.join();
    return static_cast<CommandResult>(result.load());
  }
  FrameWindow& serve() {
    FrameWindow& f = open_frame();
    server_ = std::make_unique<platform::qt::CommandServer>(
        kWaveTopic, [&f](const QString& command) { return f.ReceiveCommand(command); });
    EXPECT_TRUE(server_->listen());
    return f;
  }
  void TearDown() override {
    server_.reset();
    FrameTest::TearDown();
  }
  std::unique_ptr<platform::qt::CommandServer> server_;
};

// Another top-level window made the active one, so that a command's raising of the frame
// shows in QApplication::activeWindow().
void activate(QWidget& other) {
  other.resize(200, 100);
  other.show();
  other.activateWindow();
  settle();
}

TEST_F(WavoriaChannel, EdgeCases) {
  FrameWindow& f = serve();
  const fs::path a = design("with blank");
  design("up");
  int new_designs = 0;
  script([&](QDialog& d) {
    ++new_designs;
    static_cast<DesignDialog&>(d).Cancel_Click();
  });
  struct Case {
    QString command;
    int windows;      // children after the command
    int new_designs;  // Design Properties shown so far
  };
  const Case cases[] = {
      {"Open", 0, 0},                                         // the keyword names no file
      {"open " + QString::fromStdString(a.string()), 0, 0},   // lower case: nothing
      {" Open " + QString::fromStdString(a.string()), 0, 0},  // an empty keyword
      {"Open " + QString::fromStdString((work_ / "none.si").string()), 0, 0},
      {"Open ", 0, 1},                                       // a new design
      {"Open    ", 0, 2},                                    // blanks only: a new design too
      {"Open " + QString::fromStdString(a.string()), 1, 2},  // a blank inside the name
      // The IDE's spelling "<design>.SI" finds "<design>.si".
      {"Open " + QString::fromStdString((work_ / "up.SI").string()), 2, 2},
      {"Frobnicate", 2, 2},
      {"", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command.toStdString());
    EXPECT_EQ(send(c.command), CommandResult::Acknowledged);
    settle();
    EXPECT_EQ(f.ChildCount(), c.windows);
    EXPECT_EQ(new_designs, c.new_designs);
    EXPECT_EQ(f.PendingCommands(), 0U);
  }
  EXPECT_TRUE(f.mdi().activeSubWindow()->isMaximized());
}

TEST_F(WavoriaChannel, TilePlacesTheFrame) {
  FrameWindow& f = serve();
  struct Case {
    const char* command;
    int top, left, width, height;  // twips
  };
  const Case cases[] = {{"Tile 1440 2880 7200 5760", 1440, 2880, 7200, 5760}, {"Tile 100", 0, 0, 0, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    f.showMinimized();
    EXPECT_EQ(send(c.command), CommandResult::Acknowledged);
    settle();
    EXPECT_FALSE(f.isMinimized());
    EXPECT_EQ(f.wave_settings().window.top, c.top);
    EXPECT_EQ(f.wave_settings().window.left, c.left);
    EXPECT_EQ(f.wave_settings().window.width, c.width);
    EXPECT_EQ(f.wave_settings().window.height, c.height);
  }
}

TEST_F(WavoriaChannel, DisplayAndSwitchRaiseWithoutMoving) {
  FrameWindow& f = serve();
  const QRect before = f.geometry();
  QWidget other;
  for (const char* command : {"Display", "Switch"}) {
    SCOPED_TRACE(command);
    activate(other);
    ASSERT_EQ(QApplication::activeWindow(), &other);
    EXPECT_EQ(send(command), CommandResult::Acknowledged);
    settle();
    EXPECT_EQ(QApplication::activeWindow(), &f);
    EXPECT_EQ(f.geometry(), before);
  }
  // With a blank before it the keyword is empty: nothing is raised.
  activate(other);
  EXPECT_EQ(send(" Display"), CommandResult::Acknowledged);
  settle();
  EXPECT_EQ(QApplication::activeWindow(), &other);
}

// A dialog service whose message boxes wait like a modal question: the event loop runs
// until the test has sent its command.
class WaitingDialogs : public platform::qt::AnsweringDialogs {
 public:
  std::function<void()> while_asking;
  Answer message(const QString& text, const QString& title, platform::qt::Buttons buttons) override {
    if (while_asking) {
      auto inner = std::move(while_asking);
      inner();
    }
    return AnsweringDialogs::message(text, title, buttons);
  }
};

TEST_F(WavoriaChannel, NoClientWaitsOnAQuestion) {
  WaitingDialogs dialogs;
  frame_ = std::make_unique<FrameWindow>(paths(), dialogs);
  frame_->Load({});
  FrameWindow& f = *frame_;
  server_ = std::make_unique<platform::qt::CommandServer>(
      kWaveTopic, [&f](const QString& command) { return f.ReceiveCommand(command); });
  ASSERT_TRUE(server_->listen());
  // "Open" of a test program without its signal file asks whether to compile; while the
  // question is open a second client's "Tile" is acknowledged at once and waits.
  CommandResult second = CommandResult::NoAnswer;
  std::size_t pending_during = 0;
  dialogs.while_asking = [&] {
    second = send("Tile 0 0 2000 2000");
    settle();
    pending_during = f.PendingCommands();
  };
  dialogs.answer(Answer::No);
  EXPECT_EQ(send("Open " + QString::fromStdString(design("q", false).string())), CommandResult::Acknowledged);
  settle(300);
  EXPECT_EQ(second, CommandResult::Acknowledged);
  EXPECT_EQ(pending_during, 1U);
  EXPECT_EQ(f.PendingCommands(), 0U);
  EXPECT_EQ(f.wave_settings().window.width, 2000);
}

TEST_F(WavoriaChannel, SocketIsTheUsersOwn) {
  serve();
  const QString name = platform::qt::channel_name(kWaveTopic);
  EXPECT_TRUE(name.contains(QString::number(::getuid())));
  const QString path = QDir(QDir::tempPath()).filePath(name);
  struct stat st {};
  ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &st), 0) << path.toStdString();
  EXPECT_EQ(st.st_uid, ::getuid());
  EXPECT_EQ(st.st_mode & 077, 0U) << std::oct << st.st_mode;
}

TEST_F(WavoriaChannel, SecondStartRaisesTheFirstAndEnds) {
  FrameWindow& f = serve();
  QWidget other;
  activate(other);
  ASSERT_EQ(QApplication::activeWindow(), &other);
  // The program started a second time finds this frame's channel.
  QProcess second;
  second.setProgram(DROM_WAVORIA);
  second.setArguments({QString::fromStdString(design("x").string()), "/NoSplash"});
  second.start();
  ASSERT_TRUE(second.waitForStarted(5000));
  for (int i = 0; i < 1000 && second.state() != QProcess::NotRunning; ++i) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    second.waitForFinished(10);
  }
  if (second.state() != QProcess::NotRunning) {
    second.kill();
    second.waitForFinished(5000);
    FAIL() << "the second start did not end";
  }
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  settle();
  EXPECT_EQ(f.PendingCommands(), 0U);
  // Its "Display" raised this frame; its file was not passed on.
  EXPECT_EQ(QApplication::activeWindow(), &f);
  EXPECT_EQ(f.ChildCount(), 0);
}

TEST_F(WavoriaChannel, StartOpensCommandLineFileMaximized) {
  const fs::path a = design("a");
  auto running = start_wavoria((root_ / "wavoria" / "wavoria").string(), {a.string(), "/NoSplash"}, dialogs_);
  ASSERT_NE(running, nullptr);
  EXPECT_FALSE(running->splash_shown);
  ASSERT_EQ(running->frame->ChildCount(), 1);
  EXPECT_TRUE(running->frame->mdi().activeSubWindow()->isMaximized());
  running->frame->Documents()[0]->document().bModified = false;
  running.reset();
  auto again = start_wavoria((root_ / "wavoria" / "wavoria").string(), {"/nosplash"}, dialogs_);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->splash_shown);
  EXPECT_EQ(again->frame->ChildCount(), 0);
}

}  // namespace channel_test
}  // namespace drom::wavoria

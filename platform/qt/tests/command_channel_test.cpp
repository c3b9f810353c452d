#include "platform/qt/command_channel.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QStringList>
#include <future>
#include <thread>

namespace drom::platform::qt {
namespace command_channel_test {

// Sends from another thread (the client blocks) while this thread runs the server's
// event loop until the answer is there.
CommandResult send_while_serving(const QString& topic, const QString& command, int timeout_ms = 3000) {
  auto answer = std::async(std::launch::async, [=] { return send_command(topic, command, timeout_ms); });
  while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
    QCoreApplication::processEvents();
  }
  return answer.get();
}

TEST(CommandChannel, NamesAreFileNamesPerUser) {
  const QString name = channel_name("Dromstudio|frmMain");
  EXPECT_TRUE(name.startsWith("drom-"));
  EXPECT_TRUE(name.endsWith("-Dromstudio_7cfrmMain")) << name.toStdString();
  EXPECT_NE(channel_name("a b"), channel_name("a_b"));
}

// A program path as a topic, as the desktop utilities are asked on: its name stays short
// enough for a socket path, two such topics keep apart, and a command gets through.
TEST(CommandChannel, LongTopicsAreServedUnderAShortName) {
  const QString topic = "/opt/drom suite/" + QString(120, 'x') + "/calculator|frmMain";
  QString other = topic;
  other[20] = 'y';
  EXPECT_LE(channel_name(topic).size(), 64);
  EXPECT_TRUE(channel_name(topic).startsWith("drom-"));
  EXPECT_NE(channel_name(topic), channel_name(other));
  QStringList seen;
  CommandServer server(topic, [&](const QString& command) {
    seen << command;
    return true;
  });
  ASSERT_TRUE(server.listen());
  EXPECT_EQ(send_while_serving(topic, "Display"), CommandResult::Acknowledged);
  EXPECT_EQ(send_while_serving(other, "Display", 200), CommandResult::NoAnswer);
  EXPECT_EQ(seen, QStringList{"Display"});
}

TEST(CommandChannel, EachCommandIsHandedOverAndAcknowledged) {
  QStringList seen;
  CommandServer server("Wavoria|frmMain", [&](const QString& command) {
    seen << command;
    return !command.startsWith("Refuse");
  });
  ASSERT_TRUE(server.listen());
  const struct {
    QString command;
    CommandResult result;
  } cases[] = {
      {"Display", CommandResult::Acknowledged},
      {"Open /tmp/a b/design.si", CommandResult::Acknowledged},
      {"Tile 0 0 4500.5 3000", CommandResult::Acknowledged},
      {"Refuse this", CommandResult::Refused},
      {QString::fromUtf8("Open /tmp/\xc3\xa4.si"), CommandResult::Acknowledged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command.toStdString());
    EXPECT_EQ(send_while_serving("Wavoria|frmMain", c.command), c.result);
  }
  ASSERT_EQ(seen.size(), 5);
  EXPECT_EQ(seen[1], "Open /tmp/a b/design.si");
  EXPECT_EQ(seen[4], QString::fromUtf8("Open /tmp/\xc3\xa4.si"));
}

TEST(CommandChannel, ALineEndCannotSplitACommand) {
  QStringList seen;
  CommandServer server("Split", [&](const QString& command) {
    seen << command;
    return true;
  });
  ASSERT_TRUE(server.listen());
  EXPECT_EQ(send_while_serving("Split", "Open a\nDisplay"), CommandResult::Acknowledged);
  EXPECT_EQ(seen, QStringList{"Open a Display"});
}

TEST(CommandChannel, NobodyListeningIsNoAnswer) {
  EXPECT_EQ(send_command("Nobody|frmMain", "Display", 500), CommandResult::NoAnswer);
  EXPECT_EQ(kNoAnswerError, 282);
}

TEST(CommandChannel, OneServerPerTopic) {
  CommandServer first("Dromstudio|frmMain", [](const QString&) { return true; });
  ASSERT_TRUE(first.listen());
  CommandServer second("Dromstudio|frmMain", [](const QString&) { return true; });
  EXPECT_FALSE(second.listen());
  // Other topics are free.
  CommandServer other("Stavex|frmMain", [](const QString&) { return true; });
  EXPECT_TRUE(other.listen());
}

TEST(CommandChannel, ASocketLeftBehindIsTakenOver) {
  // A socket file without a server, as a program that was killed leaves it.
  const QString name = channel_name("Left|frmMain");
  {
    QLocalServer stale;
    stale.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(stale.listen(name));
    const QString path = stale.fullServerName();
    // Closing removes the file; put a plain file in its place, which nobody answers on.
    stale.close();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  CommandServer server("Left|frmMain", [](const QString&) { return true; });
  EXPECT_TRUE(server.listen());
  EXPECT_EQ(send_while_serving("Left|frmMain", "Display"), CommandResult::Acknowledged);
}

}  // namespace command_channel_test
}  // namespace drom::platform::qt

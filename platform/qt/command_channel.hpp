#pragma once
// The local command channel between the suite's graphical programs. A program that
// accepts commands on a topic ("Dromstudio|frmMain", "Wavoria|frmMain") listens on one
// local socket per topic and per user; a client connects, sends one command text
// ("Open <path>", "Tile <top> <left> <width> <height>", "Display") and waits for its
// acknowledgement. A topic nobody listens on gives NoAnswer, the counterpart of the
// "no program answers" error 282 of a conversation that cannot start.
//
// The sockets live in the temporary directory (TMPDIR), so tests that set their own
// TMPDIR never meet another run's programs.
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace drom::platform::qt {

// The error number a caller reports when no program answers a topic.
inline constexpr int kNoAnswerError = 282;

enum class CommandResult {
  Acknowledged,  // the server took the command
  Refused,       // the server answered but did not take it
  NoAnswer,      // nobody listens on the topic, or no acknowledgement in time
};

// The socket name of a topic for the current user (letters and digits kept, every other
// character as its hexadecimal code, so any topic text gives a valid file name); a name
// longer than a socket path allows is a digest of the topic instead.
QString channel_name(const QString& topic);

// Sends `command` on `topic` and waits at most `timeout_ms` for the acknowledgement.
// Blocks the calling thread; it needs no event loop.
CommandResult send_command(const QString& topic, const QString& command, int timeout_ms = 3000);

// The server side of one topic. Each line a client sends is one command, handed to the
// handler on the thread of this object's event loop; the handler's answer (true: taken)
// goes back as the acknowledgement.
class CommandServer : public QObject {
 public:
  using Handler = std::function<bool(const QString& command)>;

  CommandServer(QString topic, Handler handler, QObject* parent = nullptr);
  ~CommandServer() override;

  // Starts listening. False when another live program already serves the topic; a
  // socket left behind by a program that ended is taken over.
  bool listen();
  bool listening() const;
  const QString& topic() const { return topic_; }

 private:
  void accept_connections();
  void read_commands(QLocalSocket* socket);

  QString topic_;
  Handler handler_;
  QLocalServer* server_;
};

}  // namespace drom::platform::qt

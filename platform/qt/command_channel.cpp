#include "platform/qt/command_channel.hpp"

#include <unistd.h>

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

namespace drom::platform::qt {
namespace {

constexpr char kAck[] = "ACK\n";
constexpr char kNak[] = "NAK\n";
// The socket lives in the temporary directory and a local socket's path holds at most
// 107 bytes, so a longer name (a program path as a topic soon gets there once every
// "/" is written out) is replaced by a digest of the topic.
constexpr qsizetype kLongestName = 64;

}  // namespace

QString channel_name(const QString& topic) {
  QString name = QStringLiteral("drom-%1-").arg(::getuid());
  for (QChar c : topic) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      name += c;
    } else {
      name += QStringLiteral("_%1").arg(c.unicode(), 2, 16, QChar('0'));
    }
  }
  if (name.size() <= kLongestName) return name;
  // "-" never stands in a written-out topic, so a digest name meets no short name.
  return QStringLiteral("drom-%1-h-").arg(::getuid()) +
         QString::fromLatin1(QCryptographicHash::hash(topic.toUtf8(), QCryptographicHash::Sha1).toHex());
}

CommandResult send_command(const QString& topic, const QString& command, int timeout_ms) {
  QLocalSocket socket;
  socket.connectToServer(channel_name(topic));
  if (!socket.waitForConnected(timeout_ms)) return CommandResult::NoAnswer;
  // One command is one line: a line end inside the text would split it.
  QString line = command;
  line.replace('\n', ' ').replace('\r', ' ');
  socket.write(line.toUtf8() + '\n');
  if (!socket.waitForBytesWritten(timeout_ms)) return CommandResult::NoAnswer;
  QByteArray reply;
  while (!reply.contains('\n')) {
    if (!socket.waitForReadyRead(timeout_ms)) return CommandResult::NoAnswer;
    reply += socket.readAll();
  }
  socket.disconnectFromServer();
  return reply.startsWith(kAck) ? CommandResult::Acknowledged : CommandResult::Refused;
}

CommandServer::CommandServer(QString topic, Handler handler, QObject* parent)
    : QObject(parent),
      topic_(std::move(topic)),
      handler_(std::move(handler)),
      server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &CommandServer::accept_connections);
}

CommandServer::~CommandServer() { server_->close(); }

bool CommandServer::listen() {
  if (server_->isListening()) return true;
  const QString name = channel_name(topic_);
  // A live program answers a connection: the topic is taken. Anything else at the name is
  // a socket that an ended program left behind, removed and taken over. (Listening first
  // would not tell: a server with access options replaces whatever file is there.)
  QLocalSocket probe;
  probe.connectToServer(name);
  if (probe.waitForConnected(500)) return false;
  QLocalServer::removeServer(name);
  return server_->listen(name);
}

bool CommandServer::listening() const { return server_->isListening(); }

void CommandServer::accept_connections() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read_commands(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->bytesAvailable() > 0) read_commands(socket);
  }
}

void CommandServer::read_commands(QLocalSocket* socket) {
  while (socket->canReadLine()) {
    QByteArray line = socket->readLine();
    line.chop(1);
    const bool taken = handler_ ? handler_(QString::fromUtf8(line)) : false;
    socket->write(taken ? kAck : kNak);
    socket->flush();
  }
}

}  // namespace drom::platform::qt

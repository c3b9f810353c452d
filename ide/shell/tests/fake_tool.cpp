// A stand-in for the suite's companion tools in tests. Copied to <root>/wavoria/wavoria,
// <root>/stavex/stavex or <root>/schematic/schematic, it takes its tool from the name it
// is started under (under any other name it is a desktop utility of that name, which also
// logs its program path), serves that tool's topics on the command channel and appends
// to the file named by DROM_FAKE_TOOL_LOG: how it was started, the window position it
// finds in its settings, and every command it receives. It ends on "Quit" or after a
// minute.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <memory>
#include <vector>

#include "platform/qt/command_channel.hpp"
#include "platform/qt/tool_window_position.hpp"

namespace {

void log_line(const QString& line) {
  QFile file(qEnvironmentVariable("DROM_FAKE_TOOL_LOG"));
  if (!file.open(QIODevice::Append | QIODevice::Text)) return;
  file.write((line + "\n").toUtf8());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString base = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toLower();
  QString tool;
  QStringList topics;
  bool utility = false;
  if (base == "wavoria") {
    tool = "Wavoria";
    topics << "Wavoria|frmMain";
  } else if (base == "stavex") {
    tool = "Stavex";
    topics << "Stavex|frmMain";
  } else if (base == "schematic") {
    tool = "Schematic";
    topics << "Schematic/PCB|frmMain"
           << "Schematic|frmMain";
  } else {
    // Under any other name a desktop utility, which serves "<its program path>|frmMain".
    tool = base;
    topics << QCoreApplication::applicationFilePath() + "|frmMain";
    utility = true;
  }
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  log_line(tool + " start " + args.join('|'));
  if (utility) log_line(tool + " program " + QCoreApplication::applicationFilePath());
  if (const auto place = drom::platform::qt::read_tool_window_position(tool.toStdString())) {
    log_line(QStringLiteral("%1 position %2 %3 %4 %5")
                 .arg(tool)
                 .arg(place->left)
                 .arg(place->top)
                 .arg(place->width)
                 .arg(place->height));
  }
  std::vector<std::unique_ptr<drom::platform::qt::CommandServer>> servers;
  for (const QString& topic : topics) {
    servers.push_back(
        std::make_unique<drom::platform::qt::CommandServer>(topic, [tool](const QString& command) {
          log_line(tool + " command " + command);
          if (command == "Quit") QTimer::singleShot(0, qApp, &QCoreApplication::quit);
          return true;
        }));
    if (!servers.back()->listen()) log_line(tool + " cannot listen on " + topic);
  }
  log_line(tool + " listening");
  QTimer::singleShot(60000, &app, &QCoreApplication::quit);
  return app.exec();
}

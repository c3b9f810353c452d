/*
 * Brings the IDE up in a fixed order, or hands over to a copy that is already running. The install
 * layout comes first because the settings, the tools and the message file are all found through
 * it. The splash covers the slower loading, and the command server, which answers later starts,
 * begins to listen once the main window is loaded.
 */
#include "ide/shell/startup.hpp"

#include <QApplication>
#include <QFontDatabase>

#include "ide/build/error_messages.hpp"
#include "ide/build/fitter_pif.hpp"
#include "ide/shell/app_title.hpp"
#include "ide/shell/main_window.hpp"
#include "ide/shell/small_dialogs.hpp"
#include "platform/qt/command_channel.hpp"

namespace drom::ide {

// Defined here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
RunningIde::~RunningIde() = default;

// The system fonts are the fallback, replaced only when the family list holds the exact name.
// Needs a running QApplication, as the font database does.
FontDefaults installed_font_defaults() {
  const QStringList families = QFontDatabase::families();
  FontDefaults fonts{QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toStdString(),
                     QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString()};
  if (families.contains("Courier New")) fonts.fixed = "Courier New";
  if (families.contains("Arial")) fonts.general = "Arial";
  return fonts;
}

namespace {

// The message explanations of the program directory, read once; a missing or damaged
// file is reported and start-up goes on with what could be read.
ErrorMessageTable read_error_messages(const InstallLayout& layout, platform::qt::DialogService& dialogs) {
  const std::string path = layout.program_dir + kErrorFileName;
  ErrorMessageTable table = load_error_messages(path);
  if (table.state == ErrorFileState::Missing)
    dialogs.message(QString::fromStdString(error_file_missing_text(path)), app_title());
  else if (table.state == ErrorFileState::Damaged)
    dialogs.message(QString::fromStdString(error_file_damaged_text(path)), app_title());
  return table;
}

}  // namespace

std::unique_ptr<RunningIde> start_ide(const QString& program_path, platform::qt::DialogService& dialogs) {
  using platform::qt::CommandResult;
  // Only an acknowledged "Display" ends this start with nullptr; with any other result this copy
  // starts up itself.
  if (platform::qt::send_command(kIdeTopic, "Display", 2000) == CommandResult::Acknowledged) return nullptr;

  auto ide = std::make_unique<RunningIde>();
  ide->state = std::make_unique<IdeState>();
  IdeState& state = *ide->state;
  state.layout = compute_install_layout(program_path.toStdString());
  // Must come before the window loads its settings, which read "LastPathway" back.
  store_last_pathway(state.layout, dialogs);
  if (!check_install_layout(state.layout)) dialogs.message(kCorruptInstall, app_title());
  update_fitter_pif(state.layout.install_dir, state.layout.shared_dir);

  SplashWindow splash;
  splash.show();
  splash.repaint();
  // The event loop is not running yet, so pending events are handled by hand to get the splash
  // drawn.
  QApplication::processEvents();

  // Filled before the window loads, since load_settings reads only the menu and toolbar flags of
  // these rows.
  state.settings.standard_utilities = standard_utilities(state.layout);
  state.options.options = startup_options();
  ErrorMessageTable error_messages = read_error_messages(state.layout, dialogs);
  ide->window = std::make_unique<MainWindow>(state, dialogs);
  ide->window->set_error_messages(std::move(error_messages));
  ide->window->load(installed_font_defaults());

  MainWindow* window = ide->window.get();
  // The handler keeps a plain pointer to the window, so the window must live as long as the server
  // can deliver commands. Blanks around the word and its case do not matter: " display " is
  // accepted, anything else is refused with false.
  ide->server = std::make_unique<platform::qt::CommandServer>(kIdeTopic, [window](const QString& command) {
    if (command.trimmed().compare("Display", Qt::CaseInsensitive) != 0) return false;
    window->display();
    return true;
  });
  ide->server->listen();
  splash.close();
  window->show();
  return ide;
}

}  // namespace drom::ide

#pragma once
// The preferences dialog "DROMSTUDIO Settings": the working directory, the schematic
// program, the window-arrangement and macro-symbol switches ("General"), the Utilities
// menu and toolbar ("Tools"), the syntax keyword list ("Syntax") and the fonts of the
// three kinds of windows ("Fonts"). It edits working copies made when it opens; OK
// commits them in a fixed order and refreshes the open windows, Cancel drops them. Only
// the syntax switch and the Defaults button act on the program-wide state at once. The
// dialog writes neither the settings store nor the option file: both are written when
// the IDE closes.
#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "ide/shell/ide_state.hpp"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QLabel;
class QGroupBox;

namespace drom::ide {

class ShellCommands;

// The four schematic programs the General page offers, in order.
const std::array<const char*, 4>& schematic_tools();
// The sixteen colours of the Syntax page's palette as stored colour values.
const std::array<std::int32_t, 16>& syntax_palette();
// "Courier New-10pt Bold": name, size, "pt", " Bold", " Italic".
QString font_description(const QString& name, double size, bool bold, bool italic);

class PreferencesDialog : public QDialog {
 public:
  // The windows OK refreshes: the message window's and the project window's fonts.
  struct Hooks {
    std::function<void()> reset_message_font;
    std::function<void()> reset_project_font;
  };
  // Asks for a custom tool's program and name (the preset ones given); nothing when
  // cancelled. The dialog's own choice shows the utility entry dialog.
  using UtilityEntryAsk =
      std::function<std::optional<std::pair<QString, QString>>(const QString&, const QString&)>;

  PreferencesDialog(ShellCommands& shell, Hooks hooks, QWidget* parent = nullptr);

  void set_utility_entry_ask(UtilityEntryAsk ask) { ask_utility_ = std::move(ask); }

  // Buttons and the controls' own actions, callable by tests as by the user.
  void ok();
  void browse();
  void choose_font(int which);  // 0 editor, 1 message window, 2 project window
  // Tools page.
  void add_tool();
  void edit_tool();
  void remove_tool();
  void add_macro();
  void select_custom(int row);
  // Syntax page.
  void select_keyword(int index);
  void pick_color(int index);
  void apply_keyword();
  void add_word();
  void delete_word();
  void defaults();
  void set_highlight_enabled(bool on);

  // The working copies.
  const std::array<UtilityEntry, 6>& custom_copy() const { return custom_; }
  const KeywordTable& keyword_copy() const { return keywords_; }
  const std::array<FontSetting, 3>& font_copies() const { return fonts_; }

  QTabWidget& tabs() { return *tabs_; }
  template <typename T>
  T* control(const QString& name) const {
    return findChild<T*>(name);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* build_general();
  QWidget* build_tools();
  QWidget* build_syntax();
  QWidget* build_fonts();
  void refresh_custom_list();
  void enable_custom_controls_after_add();
  void fill_keyword_page();
  void show_font_description(int which, const QString& text, std::int32_t color);
  void set_sample_style(QLineEdit* box, std::int32_t color, bool bold, bool italic, bool underline);
  void set_syntax_controls_enabled(bool on);
  std::optional<std::pair<QString, QString>> ask_utility(const QString& program, const QString& name);

  ShellCommands& shell_;
  IdeState& state_;
  Hooks hooks_;
  UtilityEntryAsk ask_utility_;
  QTabWidget* tabs_;
  // General
  QLineEdit* working_;
  QComboBox* schematic_;
  QCheckBox* auto_arrange_;
  QCheckBox* macro_symbols_;
  // Tools
  std::array<QCheckBox*, 7> menu_boxes_{};
  std::array<QCheckBox*, 7> toolbar_boxes_{};
  QListWidget* custom_list_;
  QCheckBox* menu_custom_;
  QCheckBox* toolbar_custom_;
  QPushButton* add_;
  QPushButton* edit_;
  QPushButton* remove_;
  // Syntax
  QCheckBox* enable_highlight_;
  QListWidget* keyword_list_;
  std::array<QPushButton*, 16> colors_{};
  QPushButton* selected_;
  std::int32_t selected_color_ = 0;
  QCheckBox* bold_;
  QCheckBox* italic_;
  QCheckBox* underline_;
  QLineEdit* sample_;
  QLineEdit* current_;
  QList<QWidget*> syntax_controls_;
  // Fonts
  std::array<QLineEdit*, 3> font_desc_{};

  std::array<FontSetting, 3> fonts_;
  std::array<UtilityEntry, 6> custom_;
  KeywordTable keywords_;
};

}  // namespace drom::ide

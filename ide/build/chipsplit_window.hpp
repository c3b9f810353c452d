#pragma once
// "Chipsplit": runs the multi-chip partitioning of the current design through the three
// outside libraries of the partitioning directory: cstest searches (its result is the
// number of solutions), cslist lists them, cspld fits one. Each step loads its library,
// calls its entry once with the window's record and frees it. The libraries report into
// two windows of the platform's window table: message 384 to the log appends its text as
// a new line, to the solution list adds the text less its last character; 101 to 106 are
// dropped. Finding solutions fits the first at once; choosing an entry, or Fit
// Selection, fits that one after writing it to "solution.slf".
#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "ide/build/partition_request.hpp"
#include "platform/window_messages.hpp"

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace drom::platform::qt {
class DialogService;
}

namespace drom::ide {

class ChipsplitWindow : public QDialog {
 public:
  ChipsplitWindow(const std::string& options, const std::string& design_base, const std::string& chipspl_dir,
                  platform::qt::DialogService& dialogs, std::function<void()> help,
                  QWidget* parent = nullptr);
  ~ChipsplitWindow() override;

  const partition_request& request() const { return request_; }
  // The log as its lines were appended, joined by CR LF.
  const QString& log() const { return log_; }
  QListWidget& solutions() { return *list_; }
  QPushButton& fit_button() { return *fit_; }
  int solution_count() const { return solutions_; }

  // Find Solutions, Fit Selection, and choosing a list entry.
  void find_solutions();
  void fit_selection();
  void choose(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::intptr_t to_log(std::uint32_t message, std::uintptr_t wparam);
  std::intptr_t to_list(std::uint32_t message, std::uintptr_t wparam);
  // Loads `entry`'s library and calls it; nothing when it does not load (the caller's
  // message is shown). Its result otherwise.
  std::optional<std::int32_t> call(const char* entry, const QString& failure);
  void clear();

  platform::qt::DialogService& dialogs_;
  std::function<void()> help_;
  std::string design_base_;
  std::string directory_;
  partition_request request_;
  QString log_;
  QPlainTextEdit* log_box_;
  QListWidget* list_;
  QPushButton* fit_;
  int solutions_ = 0;
  platform::WindowId log_id_ = 0;
  platform::WindowId list_id_ = 0;
};

}  // namespace drom::ide

#pragma once
// A dialog service for tests: it shows nothing, records every dialog asked for, and
// answers from the queue of answers the test gave beforehand. A dialog without a queued
// answer is answered as if cancelled (a message box: Cancel, or OK when it has only OK),
// so a test that forgets an answer sees the cautious path, and `log()` says what was asked.
#include <QStringList>
#include <deque>
#include <variant>

#include "platform/qt/dialog_service.hpp"

namespace drom::platform::qt {

class AnsweringDialogs : public DialogService {
 public:
  // What the next dialogs answer, in order. A text answers an input box or a file or
  // directory dialog; std::nullopt cancels one.
  using Reply = std::variant<Answer, std::optional<QString>, std::optional<QFont>, bool, std::optional<QColor>,
                             std::optional<PrintRange>>;
  // Each kind of answer is built in its place in the queue (a copy of the whole variant
  // made g++ 12 warn of uninitialized members at -O3).
  void answer(Answer reply) { replies_.emplace_back(std::in_place_type<Answer>, reply); }
  void answer(std::optional<QString> reply) {
    replies_.emplace_back(std::in_place_type<std::optional<QString>>, std::move(reply));
  }
  void answer(std::optional<QFont> reply) {
    replies_.emplace_back(std::in_place_type<std::optional<QFont>>, std::move(reply));
  }
  void answer(bool reply) { replies_.emplace_back(std::in_place_type<bool>, reply); }
  void answer(std::optional<QColor> reply) {
    replies_.emplace_back(std::in_place_type<std::optional<QColor>>, std::move(reply));
  }
  void answer(std::optional<PrintRange> reply) {
    replies_.emplace_back(std::in_place_type<std::optional<PrintRange>>, reply);
  }
  void answer(const Reply& reply) { replies_.push_back(reply); }
  std::size_t unanswered() const { return replies_.size(); }

  // One line per dialog: "message <title>: <text>", "input <title>: <prompt>",
  // "open <title>", "save <title>", "directory <title>", "font <title>", "color <title>", "printer",
  // "print" or "print selection" (the print dialog, offering the selection or not).
  const QStringList& log() const { return log_; }
  // The texts of the message boxes only.
  QStringList messages() const;
  void clear_log() { log_.clear(); }

  Answer message(const QString& text, const QString& title, Buttons buttons) override;
  std::optional<QString> input(const QString& prompt, const QString& title, const QString& preset) override;
  std::optional<QString> open_file(const FileChoice& choice) override;
  std::optional<QString> save_file(const FileChoice& choice) override;
  std::optional<QString> directory(const QString& title, const QString& start) override;
  std::optional<QFont> font(const QFont& initial, const QString& title) override;
  std::optional<QColor> color(const QColor& initial, const QString& title) override;
  bool printer_setup(QPrinter& printer) override;
  std::optional<PrintRange> print(QPrinter& printer, bool offer_selection) override;

  // The file dialogs seen, with their settings, for tests that check them.
  const std::vector<FileChoice>& file_choices() const { return choices_; }

 private:
  template <typename T>
  std::optional<T> next();
  std::optional<QString> next_text();

  std::deque<Reply> replies_;
  QStringList log_;
  std::vector<FileChoice> choices_;
};

}  // namespace drom::platform::qt

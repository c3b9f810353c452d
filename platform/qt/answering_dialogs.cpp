/*
 * Plays the user's part without showing a window: a dialog call adds its line to the log, then
 * looks at the front of the reply queue. A reply is used up only by a dialog that expects its
 * type; without one, the dialog falls back to its default answer. File dialogs also keep their
 * whole settings, since the log holds only the title.
 */
#include "platform/qt/answering_dialogs.hpp"

namespace drom::platform::qt {

template <typename T>
std::optional<T> AnsweringDialogs::next() {
  // A front reply of another type stays where it is and holds back those behind it: with a bool in
  // front, an input box gets nothing and the bool still waits for a printer setup.
  if (replies_.empty() || !std::holds_alternative<T>(replies_.front())) return std::nullopt;
  T value = std::get<T>(replies_.front());
  replies_.pop_front();
  return value;
}

std::optional<QString> AnsweringDialogs::next_text() {
  auto reply = next<std::optional<QString>>();
  // The outer optional is empty when no text reply was in front, the inner one when a cancel was
  // queued; callers see nullopt for both.
  return reply ? *reply : std::nullopt;
}

QStringList AnsweringDialogs::messages() const {
  QStringList texts;
  for (const QString& line : log_) {
    if (!line.startsWith("message ")) continue;
    // Cuts after the first ": ", so "message Save: Replace it?" gives "Replace it?".
    texts << line.mid(line.indexOf(": ") + 2);
  }
  return texts;
}

Answer AnsweringDialogs::message(const QString& text, const QString& title, Buttons buttons) {
  // Both texts go in with one arg call, so a "%2" inside the title is not taken for a placeholder.
  log_ << QStringLiteral("message %1: %2").arg(title, text);
  if (auto reply = next<Answer>()) return *reply;
  return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
}

std::optional<QString> AnsweringDialogs::input(const QString& prompt, const QString& title, const QString&) {
  log_ << QStringLiteral("input %1: %2").arg(title, prompt);
  return next_text();
}

std::optional<QString> AnsweringDialogs::open_file(const FileChoice& choice) {
  log_ << QStringLiteral("open %1").arg(choice.title);
  choices_.push_back(choice);
  return next_text();
}

std::optional<QString> AnsweringDialogs::save_file(const FileChoice& choice) {
  log_ << QStringLiteral("save %1").arg(choice.title);
  choices_.push_back(choice);
  return next_text();
}

std::optional<QString> AnsweringDialogs::directory(const QString& title, const QString&) {
  log_ << QStringLiteral("directory %1").arg(title);
  return next_text();
}

std::optional<QFont> AnsweringDialogs::font(const QFont&, const QString& title) {
  log_ << QStringLiteral("font %1").arg(title);
  auto reply = next<std::optional<QFont>>();
  return reply ? *reply : std::nullopt;
}

std::optional<QColor> AnsweringDialogs::color(const QColor&, const QString& title) {
  log_ << QStringLiteral("color %1").arg(title);
  auto reply = next<std::optional<QColor>>();
  return reply ? *reply : std::nullopt;
}

bool AnsweringDialogs::printer_setup(QPrinter&) {
  log_ << QStringLiteral("printer");
  return next<bool>().value_or(false);
}

std::optional<PrintRange> AnsweringDialogs::print(QPrinter&, bool offer_selection) {
  log_ << (offer_selection ? QStringLiteral("print selection") : QStringLiteral("print"));
  auto reply = next<std::optional<PrintRange>>();
  // Both levels must hold a value before **reply may be read.
  if (!reply || !*reply) return std::nullopt;
  // A dialog that does not offer the selection cannot choose it.
  return offer_selection ? **reply : PrintRange::All;
}

}  // namespace drom::platform::qt

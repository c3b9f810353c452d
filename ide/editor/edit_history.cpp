/*
 * Reduces each edit to one replaced stretch of text and keeps these in steps on two stacks, done_
 * and undone_. record adds to the first and empties the second; undo and redo move a step across
 * and return the changes for the caller to apply. Applying them must not be recorded again, or the
 * steps waiting for redo would be lost.
 */
#include "ide/editor/edit_history.hpp"

#include <algorithm>

namespace drom::ide {

std::optional<TextChange> text_change(const QString& before, const QString& after, int from) {
  const auto before_size = before.size();
  const auto after_size = after.size();
  qsizetype prefix_limit = std::min(before_size, after_size);
  // Repeated characters make the place ambiguous: an "a" typed at the start of "aa" would be found
  // at 2, but with from 0 it is placed at 0, where joins_typing expects it.
  if (from >= 0) prefix_limit = std::min<qsizetype>(prefix_limit, from);
  qsizetype prefix = 0;
  while (prefix < prefix_limit && before[prefix] == after[prefix]) ++prefix;
  qsizetype suffix = 0;
  // The suffix may not overlap the prefix: "aa" to "a" has prefix 1 and suffix 0, which removes
  // one "a" at 1.
  while (suffix < before_size - prefix && suffix < after_size - prefix &&
         before[before_size - 1 - suffix] == after[after_size - 1 - suffix]) {
    ++suffix;
  }
  TextChange change{static_cast<int>(prefix), before.mid(prefix, before_size - prefix - suffix),
                    after.mid(prefix, after_size - prefix - suffix)};
  if (change.removed.isEmpty() && change.added.isEmpty()) return std::nullopt;
  return change;
}

bool EditHistory::joins_typing(const TextChange& change) {
  if (done_.empty() || !done_.back().typing) return false;
  TextChange& last = done_.back().changes.back();
  const bool one_inserted = change.removed.isEmpty() && change.added.size() == 1 && change.added != "\n";
  const bool one_deleted = change.added.isEmpty() && change.removed.size() == 1;
  // With "ab" added at 4, only a character at 6 joins; one typed elsewhere starts a new step.
  if (one_inserted && !last.added.isEmpty() && change.position == last.position + last.added.size()) {
    last.added += change.added;  // the next character typed
    return true;
  }
  if (one_deleted && last.added.isEmpty() && change.position + 1 == last.position) {
    last.position = change.position;  // Backspace once more
    last.removed.prepend(change.removed);
    return true;
  }
  if (one_deleted && last.added.isEmpty() && change.position == last.position) {
    last.removed += change.removed;  // Delete once more
    return true;
  }
  return false;
}

void EditHistory::record(const QString& before, const QString& after, int from) {
  const auto change = text_change(before, after, from);
  if (!change) return;
  undone_.clear();
  if (depth_ > 0) {
    // The step is created at its first change, so a command that changes nothing leaves no empty
    // step to undo.
    if (!open_step_used_) {
      done_.push_back({});
      open_step_used_ = true;
    }
    done_.back().changes.push_back(*change);
    return;
  }
  if (joins_typing(*change)) return;
  // A key's change: one character typed (a line end excepted) or deleted, or a selection
  // replaced by what was typed.
  const bool typing = change->added.size() <= 1 && change->added != "\n";
  done_.push_back({{*change}, typing});
}

void EditHistory::begin_step() {
  // Only the outermost call resets the flag, so nested commands share one step.
  if (depth_++ == 0) open_step_used_ = false;
}

void EditHistory::end_step() {
  if (depth_ > 0) --depth_;
}

std::vector<TextChange> EditHistory::undo() {
  if (done_.empty()) return {};
  Step step = std::move(done_.back());
  done_.pop_back();
  // If a step is still open, its next change must start a new entry rather than join the older
  // step now on top.
  open_step_used_ = false;
  if (!done_.empty()) done_.back().typing = false;  // typing after an undo joins nothing
  std::vector<TextChange> back;
  // Each position counts in the text the earlier changes left, so the last is taken back first:
  // adding "ab" at 0 and "c" at 2 is undone by removing "c", then "ab".
  for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it) {
    back.push_back({it->position, it->added, it->removed});
  }
  step.typing = false;  // typing after a redo starts a step of its own
  undone_.push_back(std::move(step));
  return back;
}

std::vector<TextChange> EditHistory::redo() {
  if (undone_.empty()) return {};
  Step step = std::move(undone_.back());
  undone_.pop_back();
  open_step_used_ = false;
  std::vector<TextChange> again = step.changes;
  done_.push_back(std::move(step));
  return again;
}

// depth_ stays as it is, so an open step still needs its end_step.
void EditHistory::clear() {
  done_.clear();
  undone_.clear();
  open_step_used_ = false;
}

}  // namespace drom::ide

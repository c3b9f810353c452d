#pragma once
// The editor window's undo history. It holds the changes of the text only: the text
// control's own history also keeps every change of character format, so the syntax
// colouring would enter it (an undo would take back colours instead of typing, and
// formats recorded against a longer text would point past its end). Colouring therefore
// never reaches this history, and loading a file is the only thing that empties it.
//
// A step is what one Undo takes back: one command (a paste, a replacement, Change All,
// an inserted table or macro text), or a run of typing. Characters typed one after the
// other join one step, as do characters deleted one after the other with Backspace or
// Delete; a line end typed starts a new step.
#include <QString>
#include <optional>
#include <vector>

namespace drom::ide {

// The text `removed` at `position` replaced by `added`.
struct TextChange {
  int position = 0;
  QString removed;
  QString added;
  bool operator==(const TextChange&) const = default;
};

// The change that turns `before` into `after`: the differing middle of the two texts. It
// starts no later than `from` (where the text control says the change began) when given.
std::optional<TextChange> text_change(const QString& before, const QString& after, int from = -1);

class EditHistory {
 public:
  // Records the change from `before` to `after` (nothing when the texts are equal). A
  // recorded change removes every step that could be redone.
  void record(const QString& before, const QString& after, int from = -1);
  // Everything recorded between the outermost begin_step and its end_step is one step.
  void begin_step();
  void end_step();

  bool can_undo() const { return !done_.empty(); }
  bool can_redo() const { return !undone_.empty(); }
  // The changes that take back the last step, in the order to apply them; the step then
  // waits to be redone. Empty when there is nothing to undo.
  std::vector<TextChange> undo();
  // The changes that make the last undone step again, in the order to apply them.
  std::vector<TextChange> redo();
  void clear();

 private:
  struct Step {
    std::vector<TextChange> changes;
    bool typing = false;  // a run of typed or deleted characters that the next key may join
  };
  bool joins_typing(const TextChange& change);

  std::vector<Step> done_;
  std::vector<Step> undone_;
  int depth_ = 0;
  bool open_step_used_ = false;
};

}  // namespace drom::ide

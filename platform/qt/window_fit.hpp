#pragma once
// Sizes and places of top-level windows from their content, their owners and the screen:
// a dialog shows its whole title, every tab and the whole text of its boxes at the
// system's font, it opens over the middle of the window it belongs to, and no window
// reaches past the screen's available area.
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <vector>

class QString;
class QWidget;

namespace drom::platform::qt {

// `frame` moved inside `available`, and shrunk to it where it is larger.
QRect fit_inside(QRect frame, const QRect& available);

// The font a window manager draws titles in, as far as the program can know it: the
// system's title font, bold.
QFont title_font();

// The width a window needs for `title` in its title bar: the text in the title font and
// room for the window manager's icon and three buttons with their padding.
int title_width(const QString& title);

// Places `window` with `size` inside its frame over the middle of `owner`, the frame
// (taken to be as wide as the owner's) inside the available area of the owner's screen,
// shrunk to it where the screen is smaller: a program's help window opens whole on the
// screen wherever the program's main window is.
void place_over(QWidget& window, const QWidget& owner, QSize size);

// Grows a dialog to its content: every tab bar without scroll buttons, every text box
// wide enough for its text, at least its size hint and its title's width, no larger than
// the available area of its screen. A dialog the program has placed (moved) is kept
// centred where it was and inside that area; one not placed yet is only sized (it opens
// over its owner: place_over_owner). A message box, which sizes itself as it is shown,
// gets its title's width as its least width.
void fit_to_content(QWidget& window);

// Places a dialog at its size over the middle of its owner, the window it belongs to (its
// parent's window), inside the owner's screen as place_over does; nothing when it has no
// owner on the screen.
void place_over_owner(QWidget& dialog);

// Fits every dialog of the application to its content as it is shown, and opens a dialog
// the program has not placed over the middle of its owner, inside the screen, once it has
// its final size (as its window is about to appear); installed on the application by a
// program's main window.
class DialogFitter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Dialogs shown without a place, until their windows appear.
  std::vector<QPointer<QWidget>> unplaced_;
};

}  // namespace drom::platform::qt

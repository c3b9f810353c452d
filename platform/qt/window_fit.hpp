#pragma once
// Sizes of top-level windows from their content and the screen: a dialog shows its whole
// title, every tab and the whole text of its boxes at the system's font, and no window
// reaches past the screen's available area.
#include <QFont>
#include <QObject>
#include <QRect>
#include <QSize>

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
// wide enough for its text, at least its size hint and its title's width; kept centred
// where it was and inside the available area of its screen. A message box, which sizes
// itself as it is shown, gets its title's width as its least width.
void fit_to_content(QWidget& window);

// Fits every dialog of the application to its content as it is shown; installed on the
// application by a program's main window.
class DialogFitter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace drom::platform::qt

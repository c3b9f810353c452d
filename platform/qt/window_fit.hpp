#pragma once
// Sizes of top-level windows from their content and the screen: a dialog shows its whole
// title, every tab and the whole text of its boxes at the system's font, and no window
// reaches past the screen's available area.
#include <QObject>
#include <QRect>

class QFont;
class QString;
class QWidget;

namespace drom::platform::qt {

// `frame` moved inside `available`, and shrunk to it where it is larger.
QRect fit_inside(QRect frame, const QRect& available);

// The width a window needs for `title` in its title bar: the text in `font` and room for
// the window manager's icon and buttons.
int title_width(const QString& title, const QFont& font);

// Grows a dialog to its content: every tab bar without scroll buttons, every text box
// wide enough for its text, at least its size hint and its title's width; kept centred
// where it was and inside the available area of its screen.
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

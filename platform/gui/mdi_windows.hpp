#pragma once
// The Window menu's work on a frame's MDI area, the same in both programs: the four
// arrangements (codes 0 cascade, 1 tile horizontally, 2 tile vertically, 3 arrange the
// icons of minimised windows), the place of a new child window, and the list of open
// windows at the end of a Window menu, choosing one of which activates it.
#include "platform/gui/mdi_arrangement.hpp"

class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace drom::gui {

enum class Arrangement { Cascade = 0, TileHorizontal = 1, TileVertical = 2, Icons = 3 };

// Arranges the area's windows; an unknown code does nothing.
void arrange_windows(QMdiArea& area, int code);

// Gives a window just added to the area its place as the area's next new window.
void place_new_window(QMdiArea& area, QMdiSubWindow& window);

// Puts a window at a rectangle of the area's client space, keeping it inside the area.
void place_window(QMdiArea& area, QMdiSubWindow& window, const PixelRect& rect);

// As place_window, inside a client space of the given size.
void place_window_within(const PixelSize& space, QMdiSubWindow& window, const PixelRect& rect);

// The property (a true bool) of a child window that its frame keeps while it is hidden
// (closed by its close box): the window list names it too, and choosing it shows it.
inline constexpr char kListedWhenHidden[] = "listedWhenHidden";

// Appends the list of the area's open windows to `menu`, after a separator of its own;
// the list is made afresh each time the menu opens, the active window checked.
void add_window_list(QMenu& menu, QMdiArea& area);

}  // namespace drom::gui

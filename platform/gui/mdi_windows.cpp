#include "platform/gui/mdi_windows.hpp"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QVariant>
#include <algorithm>

#include "platform/qt/window_fit.hpp"

namespace drom::gui {

namespace {

PixelSize area_size(const QMdiArea& area) { return {area.viewport()->width(), area.viewport()->height()}; }

// The area's visible windows, the active one first, then the others from the top of the
// stack down, in the state asked for.
QList<QMdiSubWindow*> windows_in_order(QMdiArea& area, bool minimised) {
  QList<QMdiSubWindow*> order;
  const QList<QMdiSubWindow*> stack = area.subWindowList(QMdiArea::StackingOrder);
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    QMdiSubWindow* w = *it;
    if (w->isHidden() || w->isMinimized() != minimised) continue;
    order << w;
  }
  return order;
}

std::vector<PixelSize> icon_sizes(const QList<QMdiSubWindow*>& icons) {
  std::vector<PixelSize> sizes;
  for (const QMdiSubWindow* w : icons) sizes.push_back({w->width(), w->height()});
  return sizes;
}

void arrange_icons(QMdiArea& area) {
  const QList<QMdiSubWindow*> icons = windows_in_order(area, true);
  const std::vector<PixelRect> rects = icon_rects(area_size(area), icon_sizes(icons));
  for (int i = 0; i < icons.size(); ++i) icons[i]->move(rects[i].x, rects[i].y);
}

// Tiles the windows that are not minimised over the area above the icons' rows.
void tile(QMdiArea& area, Tiling tiling) {
  const QList<QMdiSubWindow*> icons = windows_in_order(area, true);
  PixelSize space = area_size(area);
  space.height = std::max(1, space.height - icon_rows_height(space, icon_sizes(icons)));
  const QList<QMdiSubWindow*> windows = windows_in_order(area, false);
  const std::vector<PixelRect> rects = tile_rects(space, static_cast<int>(windows.size()), tiling);
  for (int i = 0; i < windows.size(); ++i) {
    if (windows[i]->isMaximized()) windows[i]->showNormal();
    windows[i]->setGeometry(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
  }
  arrange_icons(area);
}

// The step from one window's top-left corner to the next: a title bar's height.
int window_step(const QWidget& window) {
  return std::max(8, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
}

// Cascades the windows that are not minimised over the area above the icons' rows, the
// active window in front; each keeps three quarters of the area (Qt's own cascade would
// shrink every window to its smallest useful size).
void cascade(QMdiArea& area) {
  const QList<QMdiSubWindow*> icons = windows_in_order(area, true);
  PixelSize space = area_size(area);
  space.height = std::max(1, space.height - icon_rows_height(space, icon_sizes(icons)));
  QList<QMdiSubWindow*> windows = windows_in_order(area, false);
  std::reverse(windows.begin(), windows.end());  // from the back to the front
  if (windows.isEmpty()) return;
  const std::vector<PixelRect> rects =
      cascade_rects(space, static_cast<int>(windows.size()), window_step(*windows.front()));
  for (int i = 0; i < windows.size(); ++i) {
    if (windows[i]->isMaximized()) windows[i]->showNormal();
    windows[i]->setGeometry(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    windows[i]->raise();
  }
  arrange_icons(area);
}

}  // namespace

void arrange_windows(QMdiArea& area, int code) {
  switch (static_cast<Arrangement>(code)) {
    case Arrangement::Cascade:
      cascade(area);
      break;
    case Arrangement::TileHorizontal:
      tile(area, Tiling::Horizontal);
      break;
    case Arrangement::TileVertical:
      tile(area, Tiling::Vertical);
      break;
    case Arrangement::Icons:
      arrange_icons(area);
      break;
  }
}

void place_window(QMdiArea& area, QMdiSubWindow& window, const PixelRect& rect) {
  place_window_within(area_size(area), window, rect);
}

void place_window_within(const PixelSize& space, QMdiSubWindow& window, const PixelRect& rect) {
  const QRect client(0, 0, std::max(1, space.width), std::max(1, space.height));
  window.setGeometry(platform::qt::fit_inside(
      QRect(rect.x, rect.y, std::max(1, rect.width), std::max(1, rect.height)), client));
}

void place_new_window(QMdiArea& area, QMdiSubWindow& window) {
  // The new window is counted among the area's windows already.
  int index = 0;
  for (QMdiSubWindow* w : area.subWindowList())
    if (w != &window) ++index;
  // Before the frame is first shown (a file named on the command line) the area is not laid
  // out yet, and the frame's own size stands in for it.
  const PixelSize space =
      area.isVisible() ? area_size(area) : PixelSize{area.window()->width(), area.window()->height()};
  place_window_within(space, window, new_window_rect(space, index, window_step(window)));
}

void add_window_list(QMenu& menu, QMdiArea& area) {
  QAction* list_start = menu.addSeparator();
  list_start->setVisible(false);
  QPointer<QMdiArea> guarded(&area);
  QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu, guarded, list_start] {
    const QList<QAction*> entries = menu.actions();
    for (qsizetype i = entries.indexOf(list_start) + 1; i < entries.size(); ++i) {
      menu.removeAction(entries[i]);
      entries[i]->deleteLater();
    }
    int n = 0;
    if (guarded) {
      for (QMdiSubWindow* sub : guarded->subWindowList()) {
        if (sub->isHidden() && !sub->property(kListedWhenHidden).toBool()) continue;
        // The first nine carry their number as the key; the later ones are chosen by mouse.
        ++n;
        const QString number = n <= 9 ? QStringLiteral("&%1").arg(n) : QString::number(n);
        QAction* a = menu.addAction(number + QLatin1Char(' ') + sub->windowTitle());
        a->setObjectName(QStringLiteral("mnuWindowList%1").arg(n));
        a->setCheckable(true);
        a->setChecked(sub == guarded->activeSubWindow());
        QPointer<QMdiSubWindow> target(sub);
        QObject::connect(a, &QAction::triggered, guarded, [guarded, target] {
          if (!guarded || !target) return;
          if (target->isMinimized()) target->showNormal();
          if (target->isHidden()) target->show();
          guarded->setActiveSubWindow(target);
        });
      }
    }
    list_start->setVisible(n > 0);
  });
}

}  // namespace drom::gui

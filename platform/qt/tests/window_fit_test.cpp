// Dialogs fitted to their content as they are shown: one that grows to show its whole
// title still opens over the middle of its owner and inside the screen, as every dialog
// does, also when shown again. (The same on a real desktop, with the window manager's
// frames: the programs' desktop tests.)
#include "platform/qt/window_fit.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "platform/qt/tests/desktop_script.hpp"
#include "platform/qt/tests/scratch.hpp"

namespace drom::platform::qt {
namespace window_fit_test {

// A title far wider than any of the dialogs' content.
const QString kLongTitle = QStringLiteral("A title much wider than what the dialog holds");

TEST(PlacementFault, MiddleOverTheOwnerOrAgainstTheScreensEdge) {
  const QRect screen(0, 0, 800, 600);
  const struct {
    QRect dialog, owner;
    bool fits;
  } cases[] = {
      {{250, 225, 300, 150}, {200, 100, 400, 400}, true},    // centred
      {{258, 219, 300, 150}, {200, 100, 400, 400}, true},    // off by 8,-6: within 10
      {{2, 40, 300, 150}, {200, 100, 400, 400}, false},      // in the corner
      {{500, 450, 300, 150}, {600, 450, 400, 300}, true},    // owner past the corner: against both edges
      {{480, 450, 300, 150}, {600, 450, 400, 300}, false},   // not as close as it can come
      {{-10, 225, 300, 150}, {-200, 100, 400, 400}, false},  // past the screen's edge
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::placement_fault(c.dialog, c.owner, screen, 10).toStdString());
    EXPECT_EQ(testing::placement_fault(c.dialog, c.owner, screen, 10).isEmpty(), c.fits);
  }
}

TEST(WindowFit, ADialogGrownToItsTitleOpensOverItsOwnerInsideTheScreen) {
  DialogFitter fitter;
  qApp->installEventFilter(&fitter);
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* kind;
    std::function<std::unique_ptr<QDialog>(QWidget& owner)> make;
  } kinds[] = {
      {"dialog",
       [](QWidget& owner) {
         auto dialog = std::make_unique<QDialog>(&owner);
         (new QVBoxLayout(dialog.get()))->addWidget(new QLabel(QStringLiteral("Text"), dialog.get()));
         return dialog;
       }},
      {"message box",
       [](QWidget& owner) {
         return std::make_unique<QMessageBox>(QMessageBox::Information, kLongTitle, QStringLiteral("Text"),
                                              QMessageBox::Ok, &owner);
       }},
      {"input box",
       [](QWidget& owner) {
         auto box = std::make_unique<QInputDialog>(&owner);
         box->setLabelText(QStringLiteral("Count"));
         return box;
       }},
  };
  // The owner in the middle of the screen, and in its bottom right corner, where the
  // screen's edges stop the dialog.
  const QRect owners[] = {{available.x() + available.width() / 4, available.y() + available.height() / 3,
                           available.width() / 2, available.height() / 3},
                          {available.right() - 150, available.bottom() - 100, 300, 200}};
  for (const auto& kind : kinds) {
    for (const QRect& place : owners) {
      SCOPED_TRACE(kind.kind);
      QWidget owner;
      owner.setGeometry(place);
      owner.show();
      std::unique_ptr<QDialog> dialog = kind.make(owner);
      dialog->setWindowTitle(kLongTitle);
      // Shown twice: the second time it opens over its owner again.
      // A middle between two pixels may be rounded either way.
      const int tolerance = 1;
      for (int show = 1; show <= 2; ++show) {
        dialog->show();
        QApplication::processEvents();
        EXPECT_GE(dialog->width(), std::min(title_width(kLongTitle), available.width() * 9 / 10));
        const QString fault =
            testing::placement_fault(dialog->frameGeometry(), owner.frameGeometry(), available, tolerance);
        EXPECT_TRUE(fault.isEmpty()) << "show " << show << ": " << fault.toStdString();
        if (show == 1 && place == owners[0])
          testing::save_screenshot(*dialog, std::string("WindowFit.") + kind.kind);
        dialog->hide();
      }
    }
  }
  qApp->removeEventFilter(&fitter);
}

}  // namespace window_fit_test
}  // namespace drom::platform::qt

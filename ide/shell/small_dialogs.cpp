/*
 * Builds the splash window and the about box in code, both showing the application title and the
 * version text made from the header's constants. Each widget gets a Qt parent, which deletes it,
 * so no pointers are kept. The object names give other code a way to find the widgets.
 */
#include "ide/shell/small_dialogs.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ide/shell/app_title.hpp"

namespace drom::ide {

QString version_text() {
  return QStringLiteral("Version %1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

SplashWindow::SplashWindow(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName("frmSplash");
  auto* frame = new QFrame(this);
  frame->setObjectName("fraMainFrame");
  frame->setFrameShape(QFrame::Box);
  auto* title = new QLabel(app_title(), frame);
  QFont big = title->font();
  // The title takes the default label font at twice its size, so it follows the desktop's font
  // setting.
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  title->setFont(big);
  auto* version = new QLabel(version_text(), frame);
  version->setObjectName("lblVersion");
  auto* platform = new QLabel("Linux", frame);
  platform->setObjectName("lblPlatform");
  auto* text = new QVBoxLayout(frame);
  text->addWidget(title);
  text->addWidget(new QLabel("Design suite for programmable logic devices", frame));
  // The stretch takes up the spare height and keeps version and platform at the bottom.
  text->addStretch();
  text->addWidget(version);
  text->addWidget(platform);
  auto* outer = new QVBoxLayout(this);
  // Without margins the frame's box runs along the edge of the window, which has no border of its
  // own.
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  resize(420, 220);
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAbout");
  setWindowTitle("About " + app_title());
  auto* title = new QLabel(app_title(), this);
  title->setObjectName("lblTitle");
  auto* version = new QLabel(version_text(), this);
  version->setObjectName("lblVersion");
  auto* description = new QLabel(
      "The integrated environment of the DROM suite: edit, compile and simulate designs for programmable "
      "logic devices.",
      this);
  description->setWordWrap(true);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("cmdOK");
  // Enter presses this button, whose click closes the dialog as accepted.
  ok->setDefault(true);
  // The system information viewer is not part of this platform.
  auto* sysinfo = new QPushButton("&System Info...", this);
  sysinfo->setObjectName("cmdSysInfo");
  sysinfo->setEnabled(false);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Created without a parent; addLayout below hands it to the dialog's main layout.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(sysinfo);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addWidget(version);
  layout->addWidget(description);
  layout->addLayout(buttons);
  resize(380, 180);
}

}  // namespace drom::ide

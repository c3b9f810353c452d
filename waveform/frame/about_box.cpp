/*
 * Builds the splash window and the About box entirely in code, from shared helpers for labels,
 * logo and version text. Every widget gets its window as parent, so Qt deletes it with the window.
 * The constructors do all the layout work; afterwards only the two buttons of the About box act,
 * one closing it and one going through the dialog service.
 */
#include "waveform/frame/about_box.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace drom::wavoria {

namespace {

// Both windows take the version from here by way of wave_version_text, so they cannot show
// different numbers.
constexpr int kMajor = 1, kMinor = 0, kRevision = 0;

// The object name is not visible to the user; it lets code find the label with findChild or a
// style sheet address it.
QLabel* named_label(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

QLabel* logo(QWidget* parent) {
  auto* picture = new QLabel(parent);
  // The picture comes from the current style, so a QApplication must exist before either window is
  // built. The size is a request: the pixmap may come out smaller than 48 by 48.
  picture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
  return picture;
}

}  // namespace

QString wave_version_text() {
  // Each arg call fills the lowest marker still open, so the order of the calls is the order of
  // the numbers: "Version 1.0.0".
  return QStringLiteral("Version %1.%2.%3").arg(kMajor).arg(kMinor).arg(kRevision);
}

// Has no parent, so whoever creates it must also delete it. Nothing here shows it or closes it
// after a time.
SplashWindow::SplashWindow() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName("frmSplash");
  auto* layout = new QHBoxLayout(this);
  auto* picture = logo(this);
  picture->setObjectName("picLogo");
  layout->addWidget(picture);
  auto* texts = new QVBoxLayout;
  QFont big = font();
  // Doubles the window's own size instead of setting a fixed one, so the title follows the
  // desktop's font: 10 points become 20.
  big.setPointSize(big.pointSize() * 2);
  QLabel* product = named_label("lblProductName", wave_title(), this);
  product->setFont(big);
  texts->addWidget(product);
  texts->addWidget(named_label("lblVersion", wave_version_text(), this));
  texts->addWidget(
      named_label("lblPlatform", QStringLiteral("Linux, Qt %1").arg(QString::fromLatin1(qVersion())), this));
  texts->addWidget(
      named_label("lblCompanyProduct", QStringLiteral("The DROM suite for programmable logic"), this));
  texts->addWidget(
      named_label("lblCompany", QStringLiteral("Waveform editor and simulation front end"), this));
  texts->addWidget(named_label("lblCopyright", QStringLiteral("Free to use, change and pass on."), this));
  layout->addLayout(texts);
}

// Keeps a reference to the dialog service, which must outlive the box.
AboutBox::AboutBox(platform::qt::DialogService& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
  setObjectName("frmAbout");
  setWindowTitle("About " + wave_title());
  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  auto* icon = logo(this);
  icon->setObjectName("picIcon");
  head->addWidget(icon);
  auto* titles = new QVBoxLayout;
  titles->addWidget(named_label("lblTitle", wave_title(), this));
  titles->addWidget(named_label("lblVersion", wave_version_text(), this));
  titles->addWidget(named_label("lblDescription", QStringLiteral("Simulation Application"), this));
  head->addLayout(titles);
  layout->addLayout(head);
  layout->addWidget(named_label("Label1", QStringLiteral("Contact Information"), this));
  auto* contact = new QPlainTextEdit(this);
  contact->setObjectName("Text1");
  // Read-only still lets the user select and copy the text.
  contact->setReadOnly(true);
  contact->setPlainText(QStringLiteral(
      "Questions and reports about the waveform editor go to the people who look after your DROM "
      "installation. The README beside the sources says how the suite is built and tested."));
  // Keeps the box small; text that needs more height scrolls.
  contact->setMaximumHeight(80);
  layout->addWidget(contact);
  auto* disclaimer = named_label(
      "lblDisclaimer",
      QStringLiteral(
          "This program comes without any warranty. Check every fuse map and test program it helps "
          "to make before you program a device."),
      this);
  // Without wrapping, the long sentence would stay on one line and stretch the whole dialog.
  disclaimer->setWordWrap(true);
  layout->addWidget(disclaimer);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName("cmdOK");
  auto* sysinfo = new QPushButton(QStringLiteral("&System Info..."), this);
  sysinfo->setObjectName("cmdSysInfo");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Passing `this` as context ends the connection together with the box, so the lambda cannot run
  // on a deleted object.
  connect(sysinfo, &QPushButton::clicked, this, [this] { StartSysInfo(); });
  // The stretch takes the spare width and pushes both buttons to the right.
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(sysinfo);
  layout->addLayout(buttons);
}

void AboutBox::StartSysInfo() {
  dialogs_.message(QString::fromLatin1(kSysInfoUnavailable), windowTitle(), platform::qt::Buttons::Ok);
}

}  // namespace drom::wavoria

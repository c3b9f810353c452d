// The lock keys' states: on an X display of its own (Xvfb) the keyboard's locks are set
// through XKB as the lock keys set them, and the reader follows each combination; on the
// offscreen platform of the tests no state can be read, and none is claimed.
#include "ide/shell/keyboard_locks.hpp"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <cstring>

#if DROM_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

namespace drom::ide {
namespace keyboard_locks_test {

TEST(KeyboardLocks, OffscreenStatesAreUnknown) { EXPECT_EQ(read_keyboard_locks(), LockStates{}); }

#if DROM_HAVE_X11
// An Xvfb server on a display number it chooses itself, ended with the test.
class OwnDisplay {
 public:
  OwnDisplay() {
    const QString program = QStandardPaths::findExecutable("Xvfb");
    if (program.isEmpty()) return;
    server_.start(program, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"});
    if (!server_.waitForStarted()) return;
    QByteArray number;
    while (!number.contains('\n') && server_.waitForReadyRead(30000))
      number += server_.readAllStandardOutput();
    if (!number.contains('\n')) return;
    display_ = XOpenDisplay((":" + number.trimmed()).constData());
  }
  ~OwnDisplay() {
    if (display_ != nullptr) XCloseDisplay(display_);
    if (server_.state() != QProcess::NotRunning) {
      server_.terminate();
      server_.waitForFinished();
    }
  }
  Display* display() const { return display_; }

 private:
  QProcess server_;
  Display* display_ = nullptr;
};

TEST(KeyboardLocks, FollowTheX11Keyboard) {
  OwnDisplay own;
  if (own.display() == nullptr) {
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::strcmp(ci, "true") == 0)
      FAIL() << "Xvfb must run under CI (./build.sh installs it)";
    GTEST_SKIP() << "no Xvfb display (./build.sh installs xvfb)";
  }
  Display* x = own.display();
  const unsigned num_mask = XkbKeysymToModifiers(x, XK_Num_Lock);
  ASSERT_NE(num_mask, 0u);
  const Atom scroll = XInternAtom(x, "Scroll Lock", False);
  const struct {
    bool caps, num, scroll;
  } rows[] = {{false, false, false}, {true, false, false}, {false, true, false},
              {false, false, true},  {true, true, true},   {false, false, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.caps << row.num << row.scroll);
    XkbLockModifiers(x, XkbUseCoreKbd, LockMask | num_mask,
                     (row.caps ? LockMask : 0u) | (row.num ? num_mask : 0u));
    XkbSetNamedIndicator(x, scroll, True, row.scroll ? True : False, False, nullptr);
    XSync(x, False);
    EXPECT_EQ(read_x11_keyboard_locks(x), (LockStates{row.caps, row.num, row.scroll}));
  }
  EXPECT_EQ(read_x11_keyboard_locks(nullptr), LockStates{});
}
#endif

}  // namespace keyboard_locks_test
}  // namespace drom::ide

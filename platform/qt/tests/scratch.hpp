#pragma once
// Test support of the GUI tests: the process's scratch directory and the screenshots.
#include <string>

class QWidget;

namespace drom::platform::qt::testing {

// The scratch directory of this test process (removed when it ends); TMPDIR,
// XDG_CONFIG_HOME and XDG_RUNTIME_DIR point into it.
const std::string& scratch_root();

// Saves a picture of `window` as <build>/screenshots/<name>.png for people to look at;
// the name is the running test's "Suite.Test" when `name` is empty. Pictures are never
// compared. False when it could not be saved.
bool save_screenshot(QWidget& window, const std::string& name = "");

// Saves a picture of the whole screen, every window as the window manager stacks them, as
// <build>/screenshots/<test>_<step>.png (<test> the running test's "Suite.Test").
bool save_screen_picture(const std::string& step);

}  // namespace drom::platform::qt::testing

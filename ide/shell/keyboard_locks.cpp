/*
 * Asks the X server for three named keyboard indicators and reports each as on, off or unknown.
 * read_keyboard_locks gets the application's X11 connection from Qt and hands it to
 * read_x11_keyboard_locks.
 */
#include "ide/shell/keyboard_locks.hpp"

#include <QGuiApplication>

#if DROM_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace drom::ide {

LockStates read_x11_keyboard_locks([[maybe_unused]] void* display) {
  LockStates states;
#if DROM_HAVE_X11
  auto* x = static_cast<Display*>(display);
  if (x == nullptr) return states;
  const auto indicator = [x](const char* name) -> std::optional<bool> {
    // only_if_exists: a display whose keyboard has no such indicator answers None.
    const Atom atom = XInternAtom(x, name, True);
    Bool on = False;
    // An empty result keeps "cannot be read" apart from "off", and one missing indicator does not
    // affect the others.
    if (atom == None || !XkbGetNamedIndicator(x, atom, nullptr, &on, nullptr, nullptr)) return std::nullopt;
    return on != False;
  };
  states.caps = indicator("Caps Lock");
  states.num = indicator("Num Lock");
  states.scroll = indicator("Scroll Lock");
#endif
  return states;
}

LockStates read_keyboard_locks() {
#if DROM_HAVE_X11 && QT_CONFIG(xcb)
  // Qt returns null here when the application runs on another platform than X11.
  if (auto* x11 =
          qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
    return read_x11_keyboard_locks(x11->display());
#endif
  return {};
}

}  // namespace drom::ide

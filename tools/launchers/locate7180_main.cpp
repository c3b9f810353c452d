/*
 * Runs Locate7180 with termination requests passed on to the fitter. The forwarding must be set up
 * before locate_main starts the fitter, and the closing check must follow it, so that the status
 * is returned only when no such request was taken.
 */
#include "platform/termination.hpp"
#include "tools/launchers/locate.hpp"

int main(int argc, char** argv) {
  drom::platform::pass_termination_to_children();
  const int status = drom::launchers::locate_main(drom::launchers::Launcher::Locate7180, {argv, argv + argc});
  drom::platform::end_if_termination_taken();
  return status;
}

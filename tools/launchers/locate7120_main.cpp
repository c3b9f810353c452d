/*
 * Runs locate_main as Locate7120 with the whole command line, program name included, and returns
 * its exit code.
 */
#include "tools/launchers/locate.hpp"

int main(int argc, char** argv) {
  return drom::launchers::locate_main(drom::launchers::Launcher::Locate7120, {argv, argv + argc});
}

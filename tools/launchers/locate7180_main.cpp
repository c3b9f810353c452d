#include "tools/launchers/locate.hpp"

int main(int argc, char** argv) {
  return drom::launchers::locate_main(drom::launchers::Launcher::Locate7180, {argv, argv + argc});
}

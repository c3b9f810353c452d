// zorn7120, the QZV7120 fitter.
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/program/program_main.hpp"

// Runs the shared FitProgramMain on the QZV7120 model, exiting with its code.
int main(int argc, char** argv) {
  return drom::cpld::FitProgramMain(drom::cpld::Qzv7120Device(), argc, argv);
}

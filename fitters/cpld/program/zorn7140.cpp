// zorn7140, the QZV7140 fitter.
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/program/program_main.hpp"

// Hands the QZV7140 model to the shared FitProgramMain, whose result is the exit status.
int main(int argc, char** argv) {
  return drom::cpld::FitProgramMain(drom::cpld::Qzv7140Device(), argc, argv);
}

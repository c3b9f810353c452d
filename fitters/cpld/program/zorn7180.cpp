// zorn7180, the QZV7180 fitter.
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/program/program_main.hpp"

// Picks the QZV7180 model; FitProgramMain does the rest and supplies the exit status.
int main(int argc, char** argv) {
  return drom::cpld::FitProgramMain(drom::cpld::Qzv7180Device(), argc, argv);
}

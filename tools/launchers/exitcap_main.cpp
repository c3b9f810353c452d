/*
 * Passes the command line to exitcap_main and returns its result, so a status of -1 is seen as 255
 * by the caller.
 */
#include "tools/launchers/exit_recorder.hpp"

int main(int argc, char** argv) { return drom::launchers::exitcap_main(argc, argv); }

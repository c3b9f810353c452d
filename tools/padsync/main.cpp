/*
 * Passes the command line, argv[0] included, to padsync_main for the exit status.
 */
#include "tools/padsync/padsync.hpp"

int main(int argc, char** argv) { return drom::padsync::padsync_main({argv, argv + argc}); }

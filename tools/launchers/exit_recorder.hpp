#pragma once
// Exitcap: runs a program named by a path (no PATH search), waits for it and records its
// exit status in a 4-byte little-endian file named by the caller; "trace.log" in the
// current directory keeps Exitcap's own command line and the one it passed on.
//
//   exitcap <status file> <program> [arguments...]
//
// The status is the program's exit code, 128 + the signal number when a signal ended it,
// or -1 when it could not be started. Both files are written through a temporary file
// and renamed; where the directory takes no new file, the file already there is written
// in place. One that cannot be written is skipped without a word, and is left empty when
// it can be emptied. An earlier status is removed before the program starts, so the
// status file never holds a status this run did not record.
#include <cstdint>
#include <string>
#include <vector>

namespace drom::launchers {

// The text of "trace.log": "argv", one "%d '%s'" line per word of Exitcap's own command
// line, "params", one line per word handed to the program.
std::string exitcap_trace(const std::vector<std::string>& own_args,
                          const std::vector<std::string>& child_args);

// The four bytes of a status, least significant first (-1 gives FF FF FF FF).
std::string status_bytes(std::int32_t status);

// The program: 1 when fewer than two words follow Exitcap's name (nothing is written),
// else the recorded status.
int exitcap_main(int argc, char** argv);

}  // namespace drom::launchers

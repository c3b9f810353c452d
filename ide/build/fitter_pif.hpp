#pragma once
// "fitr.pif" in the installation directory: its program field (64 bytes from offset 36,
// blank-padded, no NUL) is pointed at the exit-status recorder in the shared directory
// at every start. A missing file is not created; a file under 36 bytes or one that cannot
// be written is left alone without a word.
#include <string>

namespace drom::ide {

// The 64 bytes of the program field for `shared_dir` (ending with '/').
std::string fitter_pif_field(const std::string& shared_dir);

// True when the field was written.
bool update_fitter_pif(const std::string& install_dir, const std::string& shared_dir);

}  // namespace drom::ide

/*
 * Overwrites one fixed-width field in an existing fitr.pif with a path built from the shared
 * directory, leaving the other bytes in place.
 */
#include "ide/build/fitter_pif.hpp"

#include <fstream>
#include <iterator>

namespace drom::ide {

// Cut or padded with blanks to exactly 64 characters, so a shorter path leaves no remains of the
// old one.
std::string fitter_pif_field(const std::string& shared_dir) {
  std::string field = (shared_dir + "exitcap").substr(0, 64);
  field.resize(64, ' ');
  return field;
}

bool update_fitter_pif(const std::string& install_dir, const std::string& shared_dir) {
  const std::string path = install_dir + "/fitr.pif";
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);  // never creates
  if (!file) return false;
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  if (size < 36) return false;
  file.seekp(36);
  const std::string field = fitter_pif_field(shared_dir);
  file.write(field.data(), static_cast<std::streamsize>(field.size()));
  return static_cast<bool>(file.flush());
}

}  // namespace drom::ide

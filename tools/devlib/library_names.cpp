/*
 * Turns build-file words into library file names by text alone; a word such as "lib/" or ".dl"
 * gives an empty base, hence ".dl".
 */
#include "tools/devlib/library_names.hpp"

namespace drom::devlib {

std::string library_base_name(std::string_view word) {
  std::size_t cut = word.find_last_of("/\\");
  if (cut == std::string_view::npos) cut = word.find_last_of(':');
  std::string_view base = cut == std::string_view::npos ? word : word.substr(cut + 1);
  return std::string(base.substr(0, base.find('.')));
}

std::string library_file_name(std::string_view base) { return std::string(base) + ".dl"; }

}  // namespace drom::devlib

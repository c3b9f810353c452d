/*
 * Finds the directory that holds a program: this_process_places() gathers the candidates, and
 * find_program() tries them in order with the existence test it is given. The result is the
 * directory alone, so the caller joins the name to it again.
 */
#include "tools/launchers/fitter_search.hpp"

#include <cstdlib>
#include <string_view>

#include "compiler/common/file_names.hpp"
#include "platform/process.hpp"
#include "tools/launchers/launcher_messages.hpp"

namespace drom::launchers {

std::string find_program(const std::string& name, const SearchPlaces& places, const FileTest& exists) {
  for (const std::string* dir : {&places.current_dir, &places.own_dir}) {
    // An unknown directory is skipped, because joining an empty one would test the name in the
    // current directory.
    if (!dir->empty() && exists(common::make_file_name(*dir, name, ""))) return *dir;
  }
  // PATH matters only once both directories have failed, so a launcher beside its fitter works
  // without it.
  if (!places.path) launcher_fatal(kNoPath, "");
  std::string_view rest = *places.path;
  std::string entry;
  while (common::next_path_item(entry, rest, ':')) {
    // An empty entry stands for the current directory, as in every PATH search.
    if (exists(common::make_file_name(entry, name, ""))) return entry;
  }
  launcher_fatal(kCannotFind, name);
}

SearchPlaces this_process_places() {
  SearchPlaces places;
  places.current_dir = platform::current_directory();
  places.own_dir = platform::executable_dir();
  // A null result leaves the value unset, which keeps a missing PATH apart from an empty one.
  if (const char* path = std::getenv("PATH")) places.path = path;
  return places;
}

}  // namespace drom::launchers

#pragma once
// Where Locate7120 and Locate7180 look for their fitter: the current directory, then the
// launcher's own directory (the installation's Shared/ directory, where the build puts
// the fitters), then every entry of PATH split at ':'. The first directory that holds a
// file of the fitter's name wins; the search itself never starts anything.
#include <functional>
#include <optional>
#include <string>

namespace drom::launchers {

struct SearchPlaces {
  std::string current_dir;          // absolute, or empty when unknown
  std::string own_dir;              // the launcher's directory, empty when unknown
  std::optional<std::string> path;  // the value of PATH; none when it is not set
};

// Whether a file of that path exists (a seam for tests).
using FileTest = std::function<bool(const std::string&)>;

// The directory where `name` was found. A search that reaches PATH when there is none
// ends with message 6; one that finds nothing with message 4 and the name.
std::string find_program(const std::string& name, const SearchPlaces& places, const FileTest& exists);

// The places of this process: its current directory, its own directory and PATH.
SearchPlaces this_process_places();

}  // namespace drom::launchers

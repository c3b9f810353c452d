/*
 * Turns a string of option letters into flags; each known letter only sets one, so order and
 * repeats do not matter.
 */
#include "simulator/engine/engine_options.hpp"

namespace drom::sim {

EngineOptions parse_engine_options(std::string_view letters) {
  EngineOptions options;
  for (char c : letters) {
    switch (c) {
      case 'j':
        options.jedec = true;
        break;
      case 'l':
      case 'w':
        options.listing = true;
        break;
      case 'n':
        options.name_from_source = true;
        break;
      case 'v':
        options.console = true;
        break;
      // Unlisted letters, upper case included, are skipped without any report.
      default:
        break;
    }
  }
  return options;
}

}  // namespace drom::sim

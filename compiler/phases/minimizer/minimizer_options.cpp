#include "compiler/phases/minimizer/minimizer_options.hpp"

#include <algorithm>

namespace drom::minimizer {

MinimizerOptions parse_minimizer_options(std::string_view letters) {
  MinimizerOptions options;
  // The letters a letter takes with it are skipped; past the end there is nothing to take.
  const auto take = [&](std::size_t& i, std::size_t count) { i = std::min(i + count, letters.size()); };
  for (std::size_t i = 0; i < letters.size(); ++i) {
    switch (letters[i]) {
      case 'k':
        if (i + 1 < letters.size() && letters[i + 1] == 's') options.shared_terms = true;
        take(i, 1);
        break;
      case 'l':
        options.listing = true;
        break;
      case 'q':
        options.q_form = true;
        break;
      case 'r':
        options.per_expression = true;
        break;
      case 'v':
        options.console = true;
        take(i, 2);
        break;
      case 'z':
        take(i, 1);
        break;
      default:
        break;
    }
  }
  return options;
}

}  // namespace drom::minimizer

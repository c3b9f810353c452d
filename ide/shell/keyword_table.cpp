/*
 * Searches the keyword table and classifies key and character codes for the highlighter.
 */
#include "ide/shell/keyword_table.hpp"

#include <algorithm>

#include "ide/shell/shell_helpers.hpp"

namespace drom::ide {

int find_keyword(const KeywordTable& table, std::string_view word) {
  const std::string wanted = to_upper(word);
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (to_upper(table[i].word) == wanted) return static_cast<int>(i);
  }
  return -1;
}

bool is_non_edit_key(int key_code) {
  const auto& keys = non_edit_keys();
  return std::find(keys.begin(), keys.end(), key_code) != keys.end();
}

// The range is tested first, so 0 and codes above 255 are not delimiters.
bool is_delimiter_code(unsigned code) { return code >= 1 && code <= 255 && !is_ident_code(code); }

const std::string& delimiter_chars() {
  // Built once, on first use. The counter is unsigned, so codes above 127 are tested before the
  // cast to a possibly signed char.
  static const std::string chars = [] {
    std::string all;
    for (unsigned c = 1; c <= 255; ++c) {
      if (is_delimiter_code(c)) all += static_cast<char>(c);
    }
    return all;
  }();
  return chars;
}

}  // namespace drom::ide

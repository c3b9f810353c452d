// The comparators of set-pointer lists. Word counts come from the first set; only bits
// 16-31 of the header take part as the size key.
#include "fitters/minimizer/cube/sort.hpp"

namespace drom::cube {

namespace {

inline Word size_key(const Word* s) { return s[0] >> kSizeKeyShift; }

// Larger word first, from the highest data word of a down to word 1.
inline int compare_words_larger_first(const Word* a, const Word* b) {
  for (int w = set_data_words(a); w > 0; --w) {
    if (a[w] != b[w]) return a[w] > b[w] ? -1 : 1;
  }
  return 0;
}

}  // namespace

int compare_size_descending(const Word* a, const Word* b) {
  Word ka = size_key(a);
  Word kb = size_key(b);
  if (ka != kb) return ka > kb ? -1 : 1;
  return compare_words_larger_first(a, b);
}

int compare_size_ascending(const Word* a, const Word* b) {
  Word ka = size_key(a);
  Word kb = size_key(b);
  if (ka != kb) return ka < kb ? -1 : 1;
  return -compare_words_larger_first(a, b);
}

int compare_lexical(const Word* a, const Word* b) { return compare_words_larger_first(a, b); }

int CompareMasked::operator()(const Word* a, const Word* b) const {
  for (int w = set_data_words(a); w > 0; --w) {
    Word x = a[w] | mask[w];
    Word y = b[w] | mask[w];
    if (x != y) return x > y ? -1 : 1;
  }
  return 0;
}

int compare_size_then_lexical(const Word* a, const Word* b) {
  if (a == nullptr) return b == nullptr ? 0 : 1;
  if (b == nullptr) return -1;
  return compare_size_descending(a, b);
}

}  // namespace drom::cube

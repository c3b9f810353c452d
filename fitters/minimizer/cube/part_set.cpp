// Set operations over packed part sets. Every loop runs over the data words from word k
// down to word 1, k taken from the operand the header comment of part_set.hpp names.
#include "fitters/minimizer/cube/part_set.hpp"

#include <cstdio>

#include "fitters/minimizer/cube/cube_policy.hpp"

namespace drom::cube {

namespace {

// Counts by shifting each byte out one bit at a time, for example 0x0B gives 1 + 1 + 0 + 1 = 3.
// Because it is constexpr, bit_count_table below is filled before any dynamic initializer can read
// it.
constexpr std::array<std::uint32_t, 256> make_bit_count_table() {
  std::array<std::uint32_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    std::uint32_t c = 0;
    for (unsigned v = b; v != 0; v >>= 1) c += v & 1u;
    t[b] = c;
  }
  return t;
}

// r's header gets a's word count, keeping r's flags and size key.
inline int take_count(Word* r, const Word* a) {
  // k is read before r[0] is written, so r may be the same set as a. The rest of r's header
  // survives, so it must already hold a valid value.
  Word k = a[0] & kWordCountMask;
  r[0] = (r[0] & ~kWordCountMask) | k;
  return static_cast<int>(k);
}

}  // namespace

const std::array<std::uint32_t, 256> bit_count_table = make_bit_count_table();

// Adds one table entry per byte. The top byte needs no mask because Word is unsigned and the shift
// brings in zeros.
int word_count_bits(Word w) {
  return static_cast<int>(bit_count_table[w & 0xFF] + bit_count_table[(w >> 8) & 0xFF] +
                          bit_count_table[(w >> 16) & 0xFF] + bit_count_table[w >> 24]);
}

PartSetBuffer set_new(int n) {
  // One word more would spill out of the 10-bit count: 32,737 parts need 1024 words, and 1024 is
  // 0x400, the bit of kRelEssentialFlag.
  if (n > kMaxSetParts)
    throw CubeFatal(kFatalText, "set of " + std::to_string(n) + " parts needs more than 1023 data words");
  PartSetBuffer s(static_cast<std::size_t>(set_word_size(n)), 0);
  set_make_empty(s.data(), n);
  return s;
}

Word* set_make_empty(Word* s, int n) {
  int k = data_word_count(n);
  s[0] = static_cast<Word>(k);
  for (int i = k; i > 0; --i) s[i] = 0;
  return s;
}

// For n = 40, k is 2 and the shift is 24, so word 2 becomes 0xFF and word 1 all ones: exactly 40
// members.
Word* set_make_full(Word* s, int n) {
  int k = data_word_count(n);
  s[0] = static_cast<Word>(k);
  // (-n) mod 32 as an unsigned shift: 0 when n is a multiple of 32 (n = 0 included).
  s[k] = 0xFFFFFFFFu >> (static_cast<unsigned>(-n) & 31u);
  for (int i = k - 1; i > 0; --i) s[i] = 0xFFFFFFFFu;
  return s;
}

Word* set_assign(Word* dst, const Word* src) {
  int k = set_data_words(src);
  // Runs down to index 0, so the flags and size key travel with the members. dst needs room for k
  // + 1 words of src.
  for (int i = k; i >= 0; --i) dst[i] = src[i];
  return dst;
}

Word* set_intersect(Word* r, const Word* a, const Word* b) {
  // Each word is read before the same index is written, so r may be a or b. b must have at least
  // as many data words as a.
  for (int i = take_count(r, a); i > 0; --i) r[i] = a[i] & b[i];
  return r;
}

Word* set_unite(Word* r, const Word* a, const Word* b) {
  for (int i = take_count(r, a); i > 0; --i) r[i] = a[i] | b[i];
  return r;
}

Word* set_subtract(Word* r, const Word* a, const Word* b) {
  for (int i = take_count(r, a); i > 0; --i) r[i] = a[i] & ~b[i];
  return r;
}

Word* set_exclusive_or(Word* r, const Word* a, const Word* b) {
  for (int i = take_count(r, a); i > 0; --i) r[i] = a[i] ^ b[i];
  return r;
}

Word* set_select_by_mask(Word* r, const Word* a, const Word* b, const Word* m) {
  for (int i = take_count(r, a); i > 0; --i) r[i] = (a[i] & m[i]) | (b[i] & ~m[i]);
  return r;
}

bool set_intersect_nonempty(Word* r, const Word* a, const Word* b) {
  Word any = 0;
  // There is no early exit on the first common member, since r must receive every word.
  for (int i = take_count(r, a); i > 0; --i) any |= (r[i] = a[i] & b[i]);
  return any != 0;
}

bool set_is_empty(const Word* a) {
  for (int i = set_data_words(a); i > 0; --i)
    if (a[i] != 0) return false;
  return true;
}

// b's header is never looked at, so sets that differ only in flags or size key compare equal.
bool set_equals(const Word* a, const Word* b) {
  for (int i = set_data_words(a); i > 0; --i)
    if (a[i] != b[i]) return false;
  return true;
}

bool sets_disjoint(const Word* a, const Word* b) {
  for (int i = set_data_words(a); i > 0; --i)
    if ((a[i] & b[i]) != 0) return false;
  return true;
}

bool set_is_subset(const Word* a, const Word* b) {
  for (int i = set_data_words(a); i > 0; --i)
    if ((a[i] & ~b[i]) != 0) return false;
  return true;
}

int set_count_bits(const Word* a) {
  int c = 0;
  for (int i = set_data_words(a); i > 0; --i) c += word_count_bits(a[i]);
  return c;
}

int set_count_common_bits(const Word* a, const Word* b) {
  int c = 0;
  for (int i = set_data_words(a); i > 0; --i) c += word_count_bits(a[i] & b[i]);
  return c;
}

int lowest_bit_index(Word w) {
  // Without this test the loop below would never end, as a zero word has no 1 bit to stop at.
  if (w == 0) return -1;
  int i = 0;
  while ((w & 1u) == 0) {
    w >>= 1;
    ++i;
  }
  return i;
}

void copy_words(Word* dst, const Word* src, int n) {
  for (int i = 0; i < n; ++i) dst[i] = src[i];
}

void set_add_bit_counts(const Word* s, int* counts, int step) {
  for (int i = set_data_words(s); i > 0; --i) {
    Word w = s[i];
    int base = (i - 1) * 32;
    while (w != 0) {
      int bit = lowest_bit_index(w);
      counts[base + bit] += step;
      // Clears the lowest 1 bit, so the loop runs once per member. Bit 3 of word 2 has base 32 and
      // updates counts[35].
      w &= w - 1;
    }
  }
}

std::string set_to_text(const Word* s) {
  std::string text = "[";
  int k = set_data_words(s);
  bool first = true;
  for (int part = 0; part < 32 * k; ++part) {
    if (!set_has_part(s, part)) continue;
    if (!first) text += ',';
    first = false;
    text += std::to_string(part);
    // Tested after a whole number is appended, so no member is cut in the middle. The dots also
    // appear when that member was the last one.
    if (text.size() > 105) {
      text += "...";
      break;
    }
  }
  text += ']';
  return text;
}

std::string set_write_hex(const Word* s) {
  std::string text;
  int k = set_data_words(s);
  char buffer[16];
  // Starts at 0, so the header is printed too. With k = 7 the eight words stay on one line; with k
  // = 8 a break follows the eighth word.
  for (int j = 0; j <= k; ++j) {
    std::snprintf(buffer, sizeof buffer, "%x ", static_cast<unsigned>(s[j]));
    text += buffer;
    if ((j + 1) % 8 == 0 && j != k) text += "\n\t";
  }
  text += '\n';
  return text;
}

}  // namespace drom::cube

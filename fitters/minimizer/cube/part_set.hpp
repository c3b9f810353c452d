#pragma once
// Packed sets of parts: every cube, mask and cofactor of the minimizers.
//
// A set is an array of 32-bit words. Word 0 is the header: bits 0-9 the number k of data
// words (1..1023), bits 10-15 the flags, bits 16-31 a 16-bit size key (member count while
// a family is sorted by size, or an index some steps keep there). Part i is bit i % 32 of
// word 1 + i / 32. Bits at or above the set's part count are 0 in every set built here.
//
// Which operand supplies the word count matters and is fixed:
//  - two-operand operations (set_intersect(r, a, b), ...) write k of a (the first source)
//    into r's header and keep r's flags and size key; they loop over k of a words;
//  - set_assign copies the whole header; set_make_empty / set_make_full rewrite it;
//  - the tests (set_is_empty, set_equals, sets_disjoint, set_is_subset,
//    set_count_common_bits) loop over k of their first argument.
// A header of 0 (k = 0) reads as an empty set.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace drom::cube {

using Word = std::uint32_t;

// Header flags.
inline constexpr Word kPrimeFlag = 0x8000;
inline constexpr Word kNonessentialFlag = 0x4000;
inline constexpr Word kActiveFlag = 0x2000;
inline constexpr Word kRedundantFlag = 0x1000;  // also: "in the current list" of the cover step
inline constexpr Word kCoveredFlag = 0x0800;
inline constexpr Word kRelEssentialFlag = 0x0400;

inline constexpr Word kWordCountMask = 0x03FF;
inline constexpr Word kFlagMask = 0xFC00;
inline constexpr Word kSizeKeyMask = 0xFFFF0000u;
inline constexpr int kSizeKeyShift = 16;

// The largest set: 1023 data words (the 10-bit word count of the header).
inline constexpr int kMaxSetWords = 1023;
inline constexpr int kMaxSetParts = 32 * kMaxSetWords;  // 32,736

// Data words of a set of n parts: 1 when n <= 32 (0 and negative included), else ((n - 1) >> 5) + 1.
constexpr int data_word_count(int n) { return n <= 32 ? 1 : ((n - 1) >> 5) + 1; }
// Words of a set of n parts, header included (at least 2).
constexpr int set_word_size(int n) { return data_word_count(n) + 1; }

// Header fields.
inline int set_data_words(const Word* s) { return static_cast<int>(s[0] & kWordCountMask); }
inline bool set_has_flag(const Word* s, Word flag) { return (s[0] & flag) != 0; }
inline void set_put_flag(Word* s, Word flag) { s[0] |= flag; }
inline void set_clear_flag(Word* s, Word flag) { s[0] &= ~flag; }
inline int set_size_key(const Word* s) { return static_cast<int>(s[0] >> kSizeKeyShift); }
inline void set_put_size_key(Word* s, int key) {
  s[0] = (s[0] & ~kSizeKeyMask) | (static_cast<Word>(key & 0xFFFF) << kSizeKeyShift);
}

// Single parts (no range check: part < 32 * k).
inline bool set_has_part(const Word* s, int part) { return (s[1 + (part >> 5)] >> (part & 31)) & 1u; }
inline void set_insert_part(Word* s, int part) { s[1 + (part >> 5)] |= Word{1} << (part & 31); }
inline void set_remove_part(Word* s, int part) { s[1 + (part >> 5)] &= ~(Word{1} << (part & 31)); }

// An owned set: set_word_size(n) words, the set is buffer.data().
using PartSetBuffer = std::vector<Word>;
// A new empty set of n parts. More than kMaxSetParts parts: CubeFatal(kFatalText) (callers
// with a context check the size first, through sf_create or cube_structure_init).
PartSetBuffer set_new(int n);

// Entry b = number of 1 bits of the byte b.
extern const std::array<std::uint32_t, 256> bit_count_table;
int word_count_bits(Word w);

Word* set_make_empty(Word* s, int n);
// Every data word all ones except the last, which is 0xFFFFFFFF >> ((-n) mod 32).
Word* set_make_full(Word* s, int n);
Word* set_assign(Word* dst, const Word* src);
Word* set_intersect(Word* r, const Word* a, const Word* b);
Word* set_unite(Word* r, const Word* a, const Word* b);
Word* set_subtract(Word* r, const Word* a, const Word* b);  // a and not b
Word* set_exclusive_or(Word* r, const Word* a, const Word* b);
// r := (a and m) or (b and not m), k of a words.
Word* set_select_by_mask(Word* r, const Word* a, const Word* b, const Word* m);
// set_intersect; true when the result has a member.
bool set_intersect_nonempty(Word* r, const Word* a, const Word* b);

bool set_is_empty(const Word* a);
bool set_equals(const Word* a, const Word* b);  // data words only
bool sets_disjoint(const Word* a, const Word* b);
bool set_is_subset(const Word* a, const Word* b);  // every member of a is in b
int set_count_bits(const Word* a);
int set_count_common_bits(const Word* a, const Word* b);
// Position of the lowest 1 bit; -1 for 0.
int lowest_bit_index(Word w);
void copy_words(Word* dst, const Word* src, int n);

// Adds step to counts[i] for every member i of s (counts must hold 32 * k entries or at
// least as many as the highest member + 1).
void set_add_bit_counts(const Word* s, int* counts, int step);

// "[0,3,17]"; bit positions 0 to 32k - 1 are scanned; once the text passes 105 characters
// after a member, "..." is appended and the scan stops.
std::string set_to_text(const Word* s);
// Words 0..k as "%x "; after word j, when (j + 1) % 8 == 0 and j != k, "\n\t"; then "\n".
std::string set_write_hex(const Word* s);

}  // namespace drom::cube

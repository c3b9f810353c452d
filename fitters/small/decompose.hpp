#pragma once
// Functional decomposition of a wide equation through one new signal: f = g(h(B), F),
// where F, the free set, is one to three of f's input columns and B the rest of its
// support. It exists when the decomposition chart of f (rows the values of F, columns
// the values of B) has exactly two distinct columns: h tells which of the two a value of
// B selects, and g, a function of at most four inputs, reads the row. A ripple adder's
// sum a ^ b ^ c(...) and its carry maj(a, b, c(...)) are such functions, with h the carry
// into the bit; a chain of them shrinks one bit at a time.
//
// The search works on the truth table of f over its support, so it is bounded: at most
// kDecomposeMaxSupport columns (2^20 points), free sets of three columns only up to
// kDecomposeMaxSupportOfThree. f must be completely specified (its ON and OFF sets each
// other's complement); anything else is left alone. Past kDecomposeMaxSupport columns the
// search reads the covers instead (DecomposeByCovers), which a comparator's chain needs.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace drom::small {

inline constexpr int kDecomposeMaxSupport = 20;
inline constexpr int kDecomposeMaxSupportOfThree = 16;

struct Decomposition {
  std::vector<int> free_columns;  // F, in column order
  // h over the same columns as f (its ON and OFF cubes, minimized; F columns are '-').
  std::vector<std::string> h_on;
  std::vector<std::string> h_off;
  // h's truth table over its own support: the columns, then one '0'/'1' per point, the
  // first support column the lowest bit. Equal keys mean equal functions.
  std::string h_key;
  std::string h_complement_key;
  // g by its points: g_table[(h << k) | r] with r the values of F (bit i for
  // free_columns[i]).
  std::vector<bool> g_table;
  // Found on the covers (past kDecomposeMaxSupport columns): h_off is h's OFF cover as the
  // search found it, not minimized.
  bool from_covers = false;
};

// The decomposition of the function whose ON and OFF cubes are given that leaves the
// fewest product terms in h (known_keys: keys of signals that already exist, whose h
// costs nothing); none when no free set of one to three columns gives a chart of two
// distinct columns, when h would be a single literal or a constant, or when the bounds
// above are exceeded. Past kDecomposeMaxSupport columns: DecomposeByCovers.
std::optional<Decomposition> DecomposeFunction(const std::vector<std::string>& on,
                                               const std::vector<std::string>& off,
                                               const std::vector<std::string>& known_keys);

// The decomposition of a function with more than kDecomposeMaxSupport columns, found on its
// covers (decompose_cover.cpp) with one or two free columns among those most products test;
// none when none of those gives it. Its keys are made from h's covers.
std::optional<Decomposition> DecomposeByCovers(const std::vector<std::string>& on,
                                               const std::vector<std::string>& off);

// A sum of more than kMinimizeMaxTerms products over more than kDecomposeMaxSupport inputs
// (a magnitude comparator of twelve bits or more) is not minimized two-level: it is far
// past the device's 160 product terms, fits only rebuilt through nodes, whose search reads
// the covers as they are, and its minimization alone takes seconds at 4,095 products and
// minutes at 16,383. Smaller sums past the device are minimized as before: the passes that
// try them run faster on the minimized cover.
inline constexpr std::size_t kMinimizeMaxTerms = 2048;
bool TooWideToMinimize(const std::vector<std::string>& cubes);

// g's ON (value '1') or OFF (value '0') cubes, minimized, over `length` columns: the free
// columns and h_column hold literals, every other column '-'.
std::vector<std::string> GCubes(const Decomposition& d, int length, int h_column, char value);

// The product terms a decomposition leaves for g: the smaller of its two sets.
int GTerms(const Decomposition& d);

}  // namespace drom::small

/*
 * Works on product terms a word at a time: intersecting ORs the A vectors and ANDs the B vectors,
 * which leaves A 1, B 0 exactly where the terms conflict or one was already void. Most functions
 * take the word count w and expect terms of at least that size, without checking. They also look
 * at all 32 * w positions, so unused positions at the end should hold '-', or they count as
 * literals in complements, supports and literal counts. A list is complemented by multiplying the
 * complements of its terms, with repeated terms dropped on the way.
 */
#include "fitters/kit/fct/pterm_ops.hpp"

#include <bit>
#include <iostream>
#include <unordered_set>

#include "fitters/kit/core/messages.hpp"

namespace drom::fitkit {

namespace {

constexpr Word kAllOnes = ~Word{0};

// Position 37, for example, is bit 5 of word 1.
std::size_t word_of(int i) { return static_cast<std::size_t>(i / 32); }
Word bit_of(int i) { return Word{1} << (i % 32); }

// Both bits are written whatever they held, so the old value of the position does not matter.
void set_code(PTerm& pt, int i, bool a, bool b) {
  const std::size_t k = word_of(i);
  const Word m = bit_of(i);
  pt.A[k] = a ? (pt.A[k] | m) : (pt.A[k] & ~m);
  pt.B[k] = b ? (pt.B[k] | m) : (pt.B[k] & ~m);
}

// A hash of a term's first w words, for the sets of terms seen.
std::size_t TermHash(const PTerm& pt, int w) {
  std::size_t h = 0;
  // Only the first w words are hashed, the same ones PTermEqual compares; equal terms must hash
  // alike for the set in PTermListProduct to find them.
  for (std::size_t k = 0; k < static_cast<std::size_t>(w); ++k)
    h = (h * 1000003u) ^ ((static_cast<std::size_t>(pt.A[k]) << 32) | pt.B[k]);
  return h;
}

// A word of the intersection of two terms that is void somewhere (A set, B clear).
Word void_bits(Word a, Word b) { return a & ~b; }

// The code is 2 * A + B as PTermGetCode forms it, which makes 2 the void value.
char char_of_code(int code) {
  switch (code) {
    case 0:
      return '0';
    case 1:
      return '-';
    case 3:
      return '1';
    default:
      return '~';
  }
}

}  // namespace

void PTermInit(PTerm& pt, int w) {
  pt.A.assign(static_cast<std::size_t>(w) + 1, 0);
  pt.B.assign(static_cast<std::size_t>(w) + 1, 0);
}

PTerm PTermNew(int w) {
  PTerm pt;
  PTermInit(pt, w);
  return pt;
}

void PTermInitFull(PTerm& pt, int w) {
  PTermInit(pt, w);
  // The spare word stays 0; only the w words in use become '-'.
  for (int k = 0; k < w; ++k) pt.B[static_cast<std::size_t>(k)] = kAllOnes;
}

PTerm PTermNewFull(int w) {
  PTerm pt;
  PTermInitFull(pt, w);
  return pt;
}

void PTermInitZero(PTerm& pt, int w) { PTermInit(pt, w); }

PTerm PTermNewZero(int w) { return PTermNew(w); }

// The input part starts as '-' everywhere, so it restricts nothing until literals are set, while
// each output position starts as '0'.
Cube PTermPairNew(int w1, int w2) { return Cube{PTermNewFull(w1), PTermNewZero(w2)}; }

void PTermBuild(KitRun& run, PTerm& pt, std::string_view text, int n) {
  for (int i = 0; i < n; ++i) {
    // A text shorter than n reads as '\0' here and ends in the error case, once per absent
    // position. Such a position keeps its earlier value, and the loop goes on.
    const char c = static_cast<std::size_t>(i) < text.size() ? text[static_cast<std::size_t>(i)] : '\0';
    switch (c) {
      case '-':
        set_code(pt, i, false, true);
        break;
      case '0':
        set_code(pt, i, false, false);
        break;
      case '1':
        set_code(pt, i, true, true);
        break;
      case '?':
      case '~':
        set_code(pt, i, true, false);
        break;
      default:
        MsgPrint(
            run,
            "ERROR  : Function PTermBuild : An error has been detected in the string: forbidden character\n");
    }
  }
}

void PTermPairBuild(KitRun& run, Cube& cube, std::string_view text1, std::string_view text2, int n1, int n2) {
  PTermBuild(run, cube.in, text1, n1);
  PTermBuild(run, cube.out, text2, n2);
}

// The term must already have w words, as nothing is resized. Void is accepted only as '?', not as
// the '~' that PTermBuild also takes, and on an error the term is left untouched.
int PTermInitWithValue(PTerm& pt, char c, int w) {
  Word a = 0;
  Word b = 0;
  switch (c) {
    case '-':
      b = kAllOnes;
      break;
    case '0':
      break;
    case '1':
      a = b = kAllOnes;
      break;
    case '?':
      a = kAllOnes;
      break;
    default:
      // This one error goes to standard output whatever the console stream is.
      std::cout << "Function PTermInitWithValue : An error "
                << "has been detected in the string : "
                << "forbidden character\n"
                << std::flush;
      return 0;
  }
  for (int k = 0; k < w; ++k) {
    pt.A[static_cast<std::size_t>(k)] = a;
    pt.B[static_cast<std::size_t>(k)] = b;
  }
  return 1;
}

// Positions count from 1 here, but from 0 in PTermGetCode and PTermGetChar. A character other than
// '-', '0' or '1' changes nothing, so this can't make a position void.
void PTermSetPos(PTerm& pt, int pos, char c) {
  const int i = pos - 1;
  if (c == '-') set_code(pt, i, false, true);
  if (c == '0') set_code(pt, i, false, false);
  if (c == '1') set_code(pt, i, true, true);
}

int PTermGetCode(const PTerm& pt, int i) {
  const std::size_t k = word_of(i);
  const Word m = bit_of(i);
  return ((pt.A[k] & m) != 0 ? 2 : 0) + ((pt.B[k] & m) != 0 ? 1 : 0);
}

char PTermGetChar(const PTerm& pt, int i) {
  const char c = char_of_code(PTermGetCode(pt, i));
  return c == '~' ? '?' : c;
}

// Literal 2v is variable v at 1 and 2v + 1 is v at 0: literal 7 asks whether position 3 holds '0'.
// A '-' satisfies neither.
bool PTermHasLiteral(const PTerm& pt, int lit) { return PTermGetCode(pt, lit / 2) == (lit % 2 == 0 ? 3 : 0); }

std::string PTermToString(KitRun& run, const PTerm& pt, int n, bool report) {
  std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '-');
  for (int i = 0; i < n; ++i) {
    text[static_cast<std::size_t>(i)] = char_of_code(PTermGetCode(pt, i));
    // The message is printed once for each void position, and the text is still completed.
    if (report && text[static_cast<std::size_t>(i)] == '~')
      MsgPrint(run, "Function PTermToString : Error in PTerm Value\n");
  }
  return text;
}

void PTermPrint(std::ostream& stream, const PTerm& pt, int n) {
  for (int i = 0; i < n; ++i) stream << char_of_code(PTermGetCode(pt, i));
}

bool PTermEqual(const PTerm& a, const PTerm& b, int w) {
  for (std::size_t k = 0; k < static_cast<std::size_t>(w); ++k)
    if (a.A[k] != b.A[k] || a.B[k] != b.B[k]) return false;
  return true;
}

// True when a covers b. It fails where a needs 1 and b has A clear, or where a needs 0 and b has B
// set. So "1-" contains "10", but "10" does not contain "1-".
bool PTermContains(const PTerm& a, const PTerm& b, int w) {
  for (std::size_t k = 0; k < static_cast<std::size_t>(w); ++k)
    if ((a.A[k] & ~b.A[k]) != 0 || (b.B[k] & ~a.B[k]) != 0) return false;
  return true;
}

// A '-' adds 0 to the OR and 1 to the AND, so it never causes a conflict: "1-0" and "-10" meet in
// "110", while "1-" and "0-" give a void first position.
bool PTermIntersects(const PTerm& a, const PTerm& b, int w) {
  for (std::size_t k = 0; k < static_cast<std::size_t>(w); ++k)
    if (void_bits(a.A[k] | b.A[k], a.B[k] & b.B[k]) != 0) return false;
  return true;
}

bool PTermListDisjoint(const DomList* l1, const DomList* l2, int w) {
  // An absent list has no terms, so it is disjoint from everything.
  if (l1 == nullptr || l2 == nullptr) return true;
  for (const PTerm& a : *l1)
    for (const PTerm& b : *l2)
      if (PTermIntersects(a, b, w)) return false;
  return true;
}

// Conflicts are not tested, so the result may hold void positions; PTermAnd checks first. Each
// result word depends only on the same word of the inputs, which is why out may be a itself, as in
// PTermAndInPlace.
void PTermAndInto(const PTerm& a, const PTerm& b, PTerm& out, int w) {
  for (std::size_t k = 0; k < static_cast<std::size_t>(w); ++k) {
    out.A[k] = a.A[k] | b.A[k];
    out.B[k] = a.B[k] & b.B[k];
  }
}

void PTermAndInPlace(PTerm& a, const PTerm& b, int w) { PTermAndInto(a, b, a, w); }

std::optional<PTerm> PTermAnd(const PTerm& a, const PTerm& b, int w) {
  if (!PTermIntersects(a, b, w)) return std::nullopt;
  PTerm out = PTermNew(w);
  PTermAndInto(a, b, out, w);
  return out;
}

DomList PTermListProduct(const DomList* l1, const DomList* l2, int w) {
  DomList product;
  if (l1 == nullptr || l2 == nullptr) return product;
  // The positions of the terms already in the product, so that a repeated term is found
  // without rescanning the product (a complement by repeated products grows to tens of
  // thousands of terms). Position 0 stands for the term being looked up.
  const PTerm* probe = nullptr;
  // The set stores positions, not terms, so hashing and comparing go through this lookup, and
  // product must outlive the set.
  const auto term = [&](int pos) -> const PTerm& { return pos == 0 ? *probe : product.at(pos); };
  const auto hash = [&](int pos) { return TermHash(term(pos), w); };
  const auto equal = [&](int p, int q) { return PTermEqual(term(p), term(q), w); };
  std::unordered_set<int, decltype(hash), decltype(equal)> known(16, hash, equal);
  for (const PTerm& a : *l1) {
    for (const PTerm& b : *l2) {
      std::optional<PTerm> both = PTermAnd(a, b, w);
      if (!both) continue;
      // The candidate is looked up as position 0 before it joins the product.
      probe = &*both;
      if (known.contains(0)) continue;
      // The term is appended before its position is inserted, because the hash reads it from the
      // product. Only exact repeats are dropped: "1-" and "11" may both remain.
      known.insert(product.add(std::move(*both)));
    }
  }
  return product;
}

// Each literal gives one term with that literal inverted and '-' elsewhere, so "10-" yields "0--"
// and "-1-". These terms may overlap. A term without literals yields an empty list.
DomList PTermComplement(const PTerm& pt, int w) {
  DomList terms;
  for (int i = 0; i < 32 * w; ++i) {
    const int code = PTermGetCode(pt, i);
    if (code != 0 && code != 3) continue;
    PTerm t = PTermNewFull(w);
    set_code(t, i, code == 0, code == 0);
    terms.add(std::move(t));
  }
  return terms;
}

DomList PTermListComplement(const DomList* list, int w) {
  DomList result;
  // The start is the term covering everything, which is also the answer for an empty or absent
  // list. For "1-" and "01" the factors are {"0-"} and {"1-", "-0"}, and the product is "00". Once
  // a factor is empty, the result stays empty.
  result.add(PTermNewFull(w));
  if (list == nullptr) return result;
  for (const PTerm& t : *list) {
    const DomList complement = PTermComplement(t, w);
    result = PTermListProduct(&result, &complement, w);
  }
  return result;
}

int PTermNbLiterals(const PTerm& pt, int w) {
  int count = 0;
  // A and B are equal exactly at '0' and '1', so the inverted XOR marks the literals; '-' and void
  // are not counted.
  for (std::size_t k = 0; k < static_cast<std::size_t>(w); ++k) count += std::popcount(~(pt.A[k] ^ pt.B[k]));
  return count;
}

bool PTermIsAllDontCare(const PTerm& pt, int w) {
  for (std::size_t k = 0; k < static_cast<std::size_t>(w); ++k)
    if ((pt.A[k] ^ pt.B[k]) != kAllOnes) return false;
  return true;
}

PTerm PTermCopyWords(const PTerm& pt, int w) {
  PTerm copy = PTermNew(w);
  // A longer source is cut to w words. With a shorter one, the words beyond its storage stay 0,
  // which reads as '0' and not as '-'.
  for (std::size_t k = 0; k < static_cast<std::size_t>(w) && k < pt.A.size(); ++k) {
    copy.A[k] = pt.A[k];
    copy.B[k] = pt.B[k];
  }
  return copy;
}

Cube PTermPairCopy(const Cube& cube) { return cube; }

// The position counts from 1, and void outputs are asked for with '?', as PTermGetChar spells
// them.
CubeList PTermFilterByOutput(const CubeList* cubes, int pos, char c) {
  CubeList kept;
  if (cubes == nullptr) return kept;
  for (const Cube& cube : *cubes)
    if (PTermGetChar(cube.out, pos - 1) == c) kept.add(cube);
  return kept;
}

// With '1' the mask marks variables at 1, with '0' those at 0, and with another character both.
// The first w words are overwritten, so a caller that wants a union must accumulate it, as
// PTermListSupport does.
void PTermMaskOf(const PTerm& pt, VarSet& mask, int w, char c) {
  if (mask.size() < static_cast<std::size_t>(w) + 1) mask.resize(static_cast<std::size_t>(w) + 1, 0);
  for (std::size_t k = 0; k < static_cast<std::size_t>(w); ++k) {
    const Word literal = ~(pt.A[k] ^ pt.B[k]);
    mask[k] = c == '1' ? (literal & pt.A[k]) : c == '0' ? (literal & ~pt.A[k]) : literal;
  }
}

VarSet PTermListSupport(const DomList* list, int w) {
  VarSet support(static_cast<std::size_t>(w) + 1, 0);
  if (list == nullptr) return support;
  VarSet mask;
  for (const PTerm& t : *list) {
    // The '?' selects literals of both polarities, so a variable belongs to the support however it
    // appears.
    PTermMaskOf(t, mask, w, '?');
    for (std::size_t k = 0; k < static_cast<std::size_t>(w); ++k) support[k] |= mask[k];
  }
  return support;
}

int PTermEqualCallback(const PTerm& element, const PTerm& key, int w) {
  return PTermEqual(element, key, w) ? 1 : 0;
}

}  // namespace drom::fitkit

#pragma once
// The fitter's own two-level routines on text cubes: one character per input column, '1'
// the true literal, '0' the complemented literal, '-' a column the term does not use.
// Sharp, complement, minimize, the cover of the points that lie in an odd number of cubes
// (ParityCover) and the exclusive sum of products of a cover (EsopFromCover). Every cube of
// one list has the same length. The order of cubes in a result is that of the buckets
// (by number of '-') and is not otherwise fixed.
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drom::small {

// A column that holds a literal ('0' or '1'), not '-'.
inline bool is_literal(char c) { return c == '0' || c == '1'; }

struct CubeTerm {
  int dashes = -1;  // the number of '-' in the text; -1 until counted
  int mark = 0;     // scratch marks of the routines
  int mark2 = 0;
  std::string text;
  bool dead = false;  // marked for removal
};

using CubeList = std::list<CubeTerm>;
// Cubes of length L sorted into L + 1 buckets by their number of '-'.
using Buckets = std::vector<CubeList>;

int CubeCount(const CubeList& list);
int DashCount(std::string_view text);
char ComplementChar(char c);  // '0' <-> '1', anything else '-'
CubeTerm NewCubeTerm(std::string text);
CubeList MakeCubeList(const std::vector<std::string>& texts);
std::vector<std::string> CubeTexts(const CubeList& list);

void AppendCubes(CubeList& list, CubeList&& chain);
void PrependCubes(CubeList& list, CubeList&& chain);
// Of equal texts the first stays.
void RemoveDuplicates(CubeList& list);

// No column holds two different literals.
bool CubesMeet(std::string_view a, std::string_view b);
// Every point of a lies in b.
bool CubeInside(std::string_view a, std::string_view b);
// a AND b, or none when they have different literals in some column.
std::optional<std::string> IntersectCubes(std::string_view a, std::string_view b);

// Each cube goes in front of the bucket of its number of '-'.
Buckets Bucketize(CubeList&& list, int length);
// One list: bucket L first, bucket 0 last.
CubeList Collect(Buckets&& buckets, int length);

// a less b: a itself when b is absent or does not meet a; else one copy of a per column
// where a has '-' and b a literal, with the complement of that literal there.
CubeList SharpCube(const CubeTerm& a, const CubeTerm* b);
// list less every cube of the subtrahend, tidied after each one.
CubeList Sharp(CubeList list, const CubeList& subtrahend);
// The complement of the list (empty stays empty), minimized: by Sharp from the all-'-'
// cube up to 512 cubes, by cofactoring past them.
CubeList Complement(CubeList list);
// The complement of the list by cofactoring, not minimized: none when a text has another
// length than the first or a character other than '0', '1' and '-', or the list uses more
// than 64 columns.
std::optional<CubeList> ComplementByCofactors(const CubeList& list);
CubeList Minimize(CubeList list);
void MergeAdjacent(Buckets& buckets, int length);
void Absorb(Buckets& buckets, int length);
void RemoveRedundant(Buckets& buckets, int length);

// The sum-of-products cover of the points that lie in an odd number of the list's cubes.
CubeList ParityCover(const CubeList& list);
// An exclusive sum of cubes whose exclusive-or is the OR of the texts; none when its limits
// are exceeded: more than 2000 texts, 1200 cubes in the disjoint cover, 2000 in one bucket,
// or rounds of links that go over 200,000 cubes in all. The pair searches are indexed, so
// the cost grows with the cubes handled, not with their square.
std::optional<CubeList> EsopFromCover(const std::vector<std::string>& texts);

// The complement of a list of texts (an empty list stays empty), as texts.
std::vector<std::string> ComplementTexts(const std::vector<std::string>& texts);

}  // namespace drom::small

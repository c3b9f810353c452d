// The combination of the ON, OFF and don't-care cubes of a PLA, output by output, into ON and
// DC cubes (OFF cubes too for type 5), and the texts of its statuses.
#include <ostream>
#include <utility>

#include "fitters/kit/cover/cover.hpp"
#include "fitters/kit/fct/conversions.hpp"
#include "fitters/kit/fct/pterm_ops.hpp"

namespace drom::fitkit {
namespace {

// The input parts of the cubes holding c at output position i (0-based).
DomList InputsWith(const CubeList* cubes, int i, char c) {
  DomList terms;
  if (cubes == nullptr) return terms;
  for (const Cube& cube : *cubes)
    if (PTermGetChar(cube.out, i) == c) terms.add(cube.in);
  return terms;
}

bool Intersect(const DomList& a, const DomList& b, int w) { return !PTermListDisjoint(&a, &b, w); }

// Puts c at output position i (1-based) of the cube with an equal input part, or of a new cube
// with an all-'0' output part.
void Merge(CubeList& result, const DomList& terms, int i, char c, int w_in, int w_out) {
  for (const PTerm& term : terms) {
    Cube* same = nullptr;
    for (Cube& cube : result) {
      if (PTermEqual(cube.in, term, w_in)) {
        same = &cube;
        break;
      }
    }
    if (same == nullptr) {
      result.add(Cube{PTermCopyWords(term, w_in), PTermNewZero(w_out)});
      same = &result.at(result.count());
    }
    PTermSetPos(same->out, i, c);
  }
}

}  // namespace

std::optional<CubeList> PLACombineSets(KitRun& run, const CubeList* cubes, int n_in, int n_out,
                                       std::string_view types, int& status) {
  const int w_in = PTermWords(n_in);
  const int w_out = PTermWords(n_out);
  const DomList none;
  status = 0;
  CubeList result;
  for (int i = 1; i <= n_out; ++i) {
    const char type = static_cast<std::size_t>(i) <= types.size() ? types[static_cast<std::size_t>(i - 1)] : ' ';
    const DomList on = InputsWith(cubes, i - 1, '1');
    const DomList off = InputsWith(cubes, i - 1, '0');
    const DomList dc = InputsWith(cubes, i - 1, '-');
    DomList keep_on, keep_off, keep_dc;
    switch (type) {
      case '0':
        keep_on = on;
        break;
      case '1':
        keep_on = CoverComplementOfUnion(run, off, none, n_in);
        break;
      case '2':
        if (Intersect(on, dc, w_in)) status = kPlaOnDcIntersect;
        keep_on = on;
        keep_dc = dc;
        break;
      case '3':
        if (Intersect(on, off, w_in)) {
          status = kPlaOnOffError;
          return std::nullopt;
        }
        if (!on.empty())
          keep_on = on;
        else if (!off.empty())
          keep_on = CoverComplementOfUnion(run, off, none, n_in);
        break;
      case '4':
        if (Intersect(off, dc, w_in)) status = kPlaOffDcIntersect;
        keep_on = CoverComplementOfUnion(run, off, dc, n_in);
        keep_dc = dc;
        break;
      case '5':
        if (Intersect(off, dc, w_in)) status = kPlaOffDcError;
        else if (Intersect(on, off, w_in)) status = kPlaOnOffError;
        else if (Intersect(on, dc, w_in)) status = kPlaOnDcError;
        if (status >= kPlaOnOffError) return std::nullopt;
        keep_on = on;
        keep_off = off;
        keep_dc = dc;
        break;
      default:
        break;
    }
    Merge(result, keep_on, i, '1', w_in, w_out);
    Merge(result, keep_off, i, '0', w_in, w_out);
    Merge(result, keep_dc, i, '-', w_in, w_out);
  }
  return result;
}

void PLASetMessage(std::ostream& stream, int status) {
  switch (status) {
    case kPlaOnDcIntersect:
      stream << "Warning: ON-SET and DC-SET intersect\n";
      break;
    case kPlaOffDcIntersect:
      stream << "Warning: OFF-SET and DC-SET intersect\n";
      break;
    case kPlaOnOffError:
      stream << "Error: ON-SET and OFF-SET intersect\n";
      break;
    case kPlaOffDcError:
      stream << "Error: OFF-SET and DC-SET intersect\n";
      break;
    case kPlaOnDcError:
      stream << "Error: ON-SET and DC-SET intersect\n";
      break;
    default:
      break;
  }
}

}  // namespace drom::fitkit

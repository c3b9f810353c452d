// Expansion to primes, consensus and the small minimiser built on them.
#include <algorithm>
#include <bit>
#include <vector>

#include "fitters/kit/cover/cover.hpp"
#include "fitters/kit/fct/pterm_ops.hpp"
#include "platform/interruption.hpp"

namespace drom::fitkit {

PTerm CubeExpand(const PTerm& cube, const DomList& cover, int w) {
  platform::poll_interruption();
  PTerm copy = PTermCopyWords(cube, w);
  for (int k = w - 1; k >= 0; --k) {
    for (int b = 0; b < 32; ++b) {
      const int i = k * 32 + b;
      const int code = PTermGetCode(copy, i);
      if (code != 0 && code != 3) continue;
      PTermSetPos(copy, i + 1, code == 0 ? '1' : '0');
      PTermSetPos(copy, i + 1, CoverContainsCube(cover, copy, w) ? '-' : (code == 0 ? '0' : '1'));
    }
  }
  return copy;
}

std::optional<PTerm> CubeConsensus(const PTerm& a, const PTerm& b, int w) {
  PTerm both = PTermNew(w);
  PTermAndInto(a, b, both, w);
  int void_count = 0;
  int void_position = -1;
  for (int k = 0; k < w; ++k) {
    const Word voids = both.A[static_cast<std::size_t>(k)] & ~both.B[static_cast<std::size_t>(k)];
    if (voids == 0) continue;
    void_count += std::popcount(voids);
    void_position = k * 32 + std::countr_zero(voids);
  }
  if (void_count != 1) return std::nullopt;
  PTermSetPos(both, void_position + 1, '-');
  return both;
}

DomList CoverMinimize(DomList f, const DomList* d, int n, int flags) {
  const int w = PTermWords(n);
  DomList r;
  if (d != nullptr)
    for (const PTerm& c : *d) r.add(c);
  const int k = r.count();
  for (PTerm& c : f) r.add(std::move(c));
  auto& cubes = r.items();

  // Expand every cube of f and drop the later cubes the prime contains.
  for (std::size_t p = static_cast<std::size_t>(k); p < cubes.size(); ++p) {
    cubes[p] = CubeExpand(cubes[p], r, w);
    // One pass that closes the gaps: erasing the contained cubes one by one moved the rest of
    // the list for each (quadratic on the large covers a complement gives).
    const PTerm& prime = cubes[p];
    const auto next = cubes.begin() + static_cast<std::ptrdiff_t>(p + 1);
    cubes.erase(std::remove_if(next, cubes.end(), [&](const PTerm& c) { return PTermContains(prime, c, w); }),
                cubes.end());
  }

  // Consensus cubes on each variable, last first, that no cube free of it already covers.
  if ((flags & 10) != 10) {
    const DomList before = r;
    for (int v = n; v >= 1; --v) {
      std::vector<std::size_t> on;
      std::vector<std::size_t> off;
      std::vector<PTerm> rest;
      for (std::size_t i = 0; i < cubes.size(); ++i) {
        const int code = PTermGetCode(cubes[i], v - 1);
        if (code == 3)
          on.push_back(i);
        else if (code == 0)
          off.push_back(i);
        else
          rest.push_back(cubes[i]);
      }
      for (std::size_t p : on) {
        for (std::size_t q : off) {
          std::optional<PTerm> consensus = CubeConsensus(cubes[q], cubes[p], w);
          if (!consensus) continue;
          bool covered = false;
          for (const PTerm& c : rest) covered = covered || PTermContains(c, *consensus, w);
          if (covered) continue;
          PTerm prime = CubeExpand(*consensus, before, w);
          rest.push_back(prime);
          r.add(std::move(prime));
        }
      }
    }
  }

  // Redundant cubes, last first: a cube the others contain is dropped, a kept one goes to
  // the end.
  if ((flags & 4) == 0) {
    for (std::size_t i = cubes.size(); i-- > static_cast<std::size_t>(k);) {
      PTerm c = std::move(cubes[i]);
      cubes.erase(cubes.begin() + static_cast<std::ptrdiff_t>(i));
      if (CoverContainsCube(r, c, w) == 0) cubes.push_back(std::move(c));
    }
  }

  cubes.erase(cubes.begin(), cubes.begin() + k);
  return r;
}

}  // namespace drom::fitkit

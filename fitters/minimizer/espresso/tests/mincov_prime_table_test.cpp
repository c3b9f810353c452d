// Exact covering tables of small benchmark PLAs: every multi-output prime implicant found by
// enumeration is a column, every ON minterm of every output a row. The exact minimum cover
// must reach the minimum number of cubes recorded in the benchmark RESULTS.md.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "fitters/minimizer/espresso/mincov_cover.hpp"
#include "fitters/minimizer/espresso/tests/bench_dir.hpp"
#include "mincov_test_util.hpp"

namespace drom::espresso {
namespace mincov_prime_table_test {

using testing::CapturedRun;

// Turns the question of the fewest cubes for a PLA into a covering problem and checks the solver's
// answer against a recorded number. A PLA is expanded into dense ON and care arrays, its prime
// cubes are found by trying all input cubes against the care array, and ON cells become rows
// listing the primes that hold them. One table is then solved in exact and in heuristic mode. Both
// arrays and the search grow exponentially with the inputs, so this suits small PLAs.
struct Pla {
  int inputs = 0;
  int outputs = 0;
  std::vector<unsigned char> on;    // [minterm * outputs + o]
  std::vector<unsigned char> care;  // ON or don't-care
};

// Reads the cube lines of an fd-type PLA ('1' ON, '-' or '2' don't care, '0' or '~' nothing).
bool read_pla(const std::string& path, Pla& pla) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  // Cubes wait here until the end of the file, because the arrays cannot be sized before both .i
  // and .o are known.
  std::vector<std::pair<std::string, std::string>> cubes;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::replace(line.begin(), line.end(), '|', ' ');
    std::istringstream words(line);
    std::string a, b;
    // The blank after .i belongs to the prefix: without it a .ilb line would be taken for the
    // input count.
    if (line.rfind(".i ", 0) == 0) {
      words >> a >> pla.inputs;
    } else if (line.rfind(".o ", 0) == 0) {
      words >> a >> pla.outputs;
    } else if (line.rfind(".type", 0) == 0) {
      // A file without a .type line is read as fd.
      words >> a >> b;
      if (b != "fd") return false;
    } else if (!line.empty() && line[0] != '.' && line[0] != '#') {
      words >> a >> b;
      cubes.emplace_back(a, b);
    }
  }
  const std::size_t cells = (std::size_t{1} << pla.inputs) * static_cast<std::size_t>(pla.outputs);
  pla.on.assign(cells, 0);
  pla.care.assign(cells, 0);
  for (const auto& [in_part, out_part] : cubes) {
    if (static_cast<int>(in_part.size()) != pla.inputs || static_cast<int>(out_part.size()) != pla.outputs)
      return false;
    for (int m = 0; m < (1 << pla.inputs); ++m) {
      bool inside = true;
      for (int v = 0; v < pla.inputs && inside; ++v) {
        // The leftmost character is bit 0 of the minterm: with three inputs "1-0" holds m = 1 and
        // m = 3.
        char ch = in_part[static_cast<std::size_t>(v)];
        int bit = (m >> v) & 1;
        if ((ch == '0' && bit) || (ch == '1' && !bit)) inside = false;
      }
      if (!inside) continue;
      for (int o = 0; o < pla.outputs; ++o) {
        char ch = out_part[static_cast<std::size_t>(o)];
        std::size_t cell = static_cast<std::size_t>(m) * pla.outputs + o;
        // ON cells are marked in care too, so a prime may spread over both kinds and a single
        // lookup in care decides it.
        if (ch == '1' || ch == '4') pla.on[cell] = pla.care[cell] = 1;
        if (ch == '-' || ch == '2') pla.care[cell] = 1;
      }
    }
  }
  return true;
}

// Input cube as (mask of constrained variables, their values).
struct InputCube {
  unsigned mask;
  // Bits outside mask must stay 0, or cube_has could not match any minterm.
  unsigned value;
};

bool cube_has(const InputCube& c, int m) { return (static_cast<unsigned>(m) & c.mask) == c.value; }

// Outputs o (bit mask, at most 64) for which every minterm of c is ON or don't care.
unsigned long long outputs_of(const Pla& pla, const InputCube& c) {
  // Shifting a 64-bit value by 64 is undefined, hence the separate case for a full word.
  unsigned long long all = pla.outputs >= 64 ? ~0ull : (1ull << pla.outputs) - 1;
  for (int m = 0; m < (1 << pla.inputs) && all != 0; ++m) {
    if (!cube_has(c, m)) continue;
    for (int o = 0; o < pla.outputs; ++o)
      if ((all >> o & 1ull) && !pla.care[static_cast<std::size_t>(m) * pla.outputs + o]) all &= ~(1ull << o);
  }
  return all;
}

struct Prime {
  InputCube in;
  unsigned long long outs;
};

// Multi-output primes: (c, outputs of c) with no single raised literal keeping all outputs,
// and covering some ON cell.
std::vector<Prime> primes_of(const Pla& pla) {
  std::vector<Prime> primes;
  int total = 1;
  // 3 to the power of inputs must fit an int, which holds up to 19 inputs.
  for (int v = 0; v < pla.inputs; ++v) total *= 3;
  for (int code = 0; code < total; ++code) {
    InputCube c{0, 0};
    // The base-3 digits of code pick the literals: 0 is a negated input, 1 a plain one, 2 a free
    // one. With two inputs code 5 has digits 2, 1, so x0 is free and x1 must be 1: mask 2, value
    // 2.
    for (int v = 0, k = code; v < pla.inputs; ++v, k /= 3) {
      if (k % 3 == 2) continue;
      c.mask |= 1u << v;
      if (k % 3 == 1) c.value |= 1u << v;
    }
    unsigned long long outs = outputs_of(pla, c);
    if (outs == 0) continue;
    bool prime = true;
    for (int v = 0; v < pla.inputs && prime; ++v) {
      if (!(c.mask >> v & 1u)) continue;
      InputCube raised{c.mask & ~(1u << v), c.value & ~(1u << v)};
      // A raised cube holds more minterms, so its outputs can only shrink. Testing one literal at
      // a time is enough: if dropping several kept outs, dropping one of them would as well.
      if ((outputs_of(pla, raised) & outs) == outs) prime = false;
    }
    if (prime) primes.push_back({c, outs});
  }
  return primes;
}

TEST(MinimumCoverOfPrimeTables, ReachesTheRecordedMinimum) {
  const std::string dir = testing::bench_pla_dir().string() + "/";
  const char* const files[] = {
      "lgsynth91/con1.pla",   "lgsynth91/bw.pla", "lgsynth91/rd53.pla", "lgsynth91/squar5.pla",
      "lgsynth91/misex1.pla", "berkeley/dc1.pla", "berkeley/wim.pla",   "berkeley/newcwp.pla",
      "berkeley/p82.pla",     "berkeley/m1.pla",  "lgsynth91/inc.pla",  "berkeley/sqr6.pla",
      "lgsynth91/5xp1.pla",   "berkeley/sqn.pla", "lgsynth91/rd73.pla", "berkeley/root.pla",
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    const int minimum = testing::bench_exact_minimum(file);
    ASSERT_GT(minimum, 0) << "no recorded minimum in " << dir << "RESULTS.md";
    Pla pla;
    ASSERT_TRUE(read_pla(dir + file, pla)) << "benchmark PLA not read: " << dir << file;
    std::vector<Prime> primes = primes_of(pla);
    CapturedRun r;
    const int columns = static_cast<int>(primes.size());
    // 16 is just the starting size; the family grows as rows are added.
    cube::Family table = cube::sf_create(r.run.ctx, 16, columns);
    cube::PartSetBuffer row = cube::set_new(columns);
    for (int m = 0; m < (1 << pla.inputs); ++m)
      for (int o = 0; o < pla.outputs; ++o) {
        // Don't-care cells get no row, since a cover is free to leave them out.
        if (!pla.on[static_cast<std::size_t>(m) * pla.outputs + o]) continue;
        // The buffer is shared by all rows, so the columns of the previous row must be cleared
        // first.
        cube::set_make_empty(row.data(), columns);
        for (int p = 0; p < columns; ++p) {
          const Prime& q = primes[static_cast<std::size_t>(p)];
          // No row ends up empty: the minterm itself, raised while its outputs hold, ends in a
          // prime that still contains this cell.
          if (cube_has(q.in, m) && (q.outs >> o & 1ull)) cube::set_insert_part(row.data(), p);
        }
        cube::sf_add_set(r.run.ctx, table, row.data());
      }
    for (bool exact : {true, false}) {
      r.run.settings.exact_cover_mode = exact;
      int bound = 0;
      cube::PartSetBuffer cover = minimum_cover(r.run, *table, bound);
      const int size = cube::set_count_bits(cover.data());
      if (exact) {
        EXPECT_EQ(size, minimum) << primes.size() << " primes, " << table->count << " rows";
        // A lower bound equal to the size proves that no smaller cover exists.
        EXPECT_EQ(bound, size);
      } else {
        // The heuristic may miss the optimum, but a valid cover cannot be smaller than it, nor a
        // valid lower bound larger.
        EXPECT_GE(size, minimum);
        EXPECT_LE(bound, minimum);
      }
    }
  }
}

}  // namespace mincov_prime_table_test
}  // namespace drom::espresso

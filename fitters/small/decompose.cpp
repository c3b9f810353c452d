// Functional decomposition of one function by its truth table (see decompose.hpp).
#include "fitters/small/decompose.hpp"

#include <algorithm>
#include <cstdint>

#include "fitters/small/cube_term.hpp"

namespace drom::small {
namespace {

// A truth table over n support columns: point x has bit j set when support column j is 1.
class Table {
 public:
  explicit Table(int n) : n_(n), bits_((std::size_t{1} << n) / 64 + 1, 0) {}
  bool at(std::uint32_t x) const { return (bits_[x >> 6] >> (x & 63)) & 1; }
  void set(std::uint32_t x) { bits_[x >> 6] |= std::uint64_t{1} << (x & 63); }
  std::uint32_t size() const { return std::uint32_t{1} << n_; }
  int n() const { return n_; }

 private:
  int n_;
  std::vector<std::uint64_t> bits_;
};

// The support columns of the cubes: every column in which some cube has a literal.
std::vector<int> support_of(const std::vector<std::string>& on, const std::vector<std::string>& off) {
  std::vector<int> columns;
  for (const auto* set : {&on, &off})
    for (const std::string& cube : *set)
      for (std::size_t i = 0; i < cube.size(); ++i)
        if (cube[i] == '0' || cube[i] == '1') columns.push_back(static_cast<int>(i));
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  return columns;
}

// Sets every point of the cubes; false for a character other than '0', '1' or '-'.
bool fill(Table& table, const std::vector<std::string>& cubes, const std::vector<int>& support) {
  for (const std::string& cube : cubes) {
    std::uint32_t fixed = 0, value = 0;
    for (int j = 0; j < table.n(); ++j) {
      const char c = cube[static_cast<std::size_t>(support[static_cast<std::size_t>(j)])];
      if (c == '-') continue;
      if (c != '0' && c != '1') return false;
      fixed |= 1u << j;
      if (c == '1') value |= 1u << j;
    }
    const std::uint32_t open = (table.size() - 1) & ~fixed;
    std::uint32_t sub = 0;
    do {
      table.set(value | sub);
      sub = (sub - open) & open;
    } while (sub != 0);
  }
  return true;
}

// The ON and OFF tables are each other's complement.
bool complete(const Table& on, const Table& off) {
  for (std::uint32_t x = 0; x < on.size(); ++x)
    if (on.at(x) == off.at(x)) return false;
  return true;
}

// The next point after x whose free bits are 0; the table's size after the last.
std::uint32_t next_bound(std::uint32_t x, std::uint32_t free_mask) {
  return ((x | free_mask) + 1) & ~free_mask;
}

struct Chart {
  std::uint32_t free_mask = 0;
  std::vector<std::uint32_t> offsets;  // the point offset of each row r
  std::uint32_t pattern[2] = {0, 0};   // the two distinct columns, rows as bits
};

// The column of the chart at bound point x: bit r is f at x plus row r's offset.
std::uint32_t column_at(const Table& f, const Chart& chart, std::uint32_t x) {
  std::uint32_t column = 0;
  for (std::size_t r = 0; r < chart.offsets.size(); ++r)
    if (f.at(x | chart.offsets[r])) column |= 1u << r;
  return column;
}

// Whether the chart of f over the free positions has exactly two distinct columns.
bool two_columns(const Table& f, const std::vector<int>& free_positions, Chart& chart) {
  chart.free_mask = 0;
  for (int p : free_positions) chart.free_mask |= 1u << p;
  const std::size_t rows = std::size_t{1} << free_positions.size();
  chart.offsets.assign(rows, 0);
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t i = 0; i < free_positions.size(); ++i)
      if ((r >> i) & 1) chart.offsets[r] |= 1u << free_positions[i];
  int seen = 0;
  for (std::uint32_t x = 0; x < f.size(); x = next_bound(x, chart.free_mask)) {
    const std::uint32_t column = column_at(f, chart, x);
    if (seen >= 1 && column == chart.pattern[0]) continue;
    if (seen == 2 && column == chart.pattern[1]) continue;
    if (seen == 2) return false;
    chart.pattern[seen++] = column;
  }
  return seen == 2;
}

// h at bound point x: 1 when the column there has the row-`row` bit of pattern 1.
// Its key over its own support (none when h depends on fewer than two columns).
struct HKeys {
  std::string key, complement;
};

std::optional<HKeys> h_keys(const Table& f, const Chart& chart, std::uint32_t row,
                            const std::vector<int>& support) {
  const auto h = [&](std::uint32_t x) { return f.at((x & ~chart.free_mask) | chart.offsets[row]); };
  std::vector<int> depends;
  for (int j = 0; j < f.n(); ++j) {
    if ((chart.free_mask >> j) & 1) continue;
    for (std::uint32_t x = 0; x < f.size(); x = next_bound(x, chart.free_mask | (1u << j)))
      if (h(x) != h(x | (1u << j))) {
        depends.push_back(j);
        break;
      }
  }
  if (depends.size() < 2) return std::nullopt;
  HKeys keys;
  for (int j : depends) keys.key += std::to_string(support[static_cast<std::size_t>(j)]) + ",";
  keys.key += ";";
  keys.complement = keys.key;
  for (std::uint32_t y = 0; y < (1u << depends.size()); ++y) {
    std::uint32_t x = 0;
    for (std::size_t i = 0; i < depends.size(); ++i)
      if ((y >> i) & 1) x |= 1u << depends[i];
    const bool value = h(x);
    keys.key += value ? '1' : '0';
    keys.complement += value ? '0' : '1';
  }
  return keys;
}

// The cubes that meet the row's values in the free columns, with those columns made '-'.
std::vector<std::string> cofactor(const std::vector<std::string>& cubes, const std::vector<int>& free_columns,
                                  std::uint32_t row) {
  std::vector<std::string> result;
  for (std::string cube : cubes) {
    bool meets = true;
    for (std::size_t i = 0; i < free_columns.size(); ++i) {
      char& c = cube[static_cast<std::size_t>(free_columns[i])];
      const char want = (row >> i) & 1 ? '1' : '0';
      if (c != '-' && c != want) meets = false;
      c = '-';
    }
    if (meets) result.push_back(std::move(cube));
  }
  return result;
}

// The number of cubes cofactor keeps.
std::size_t count_meeting(const std::vector<std::string>& cubes, const std::vector<int>& free_columns,
                          std::uint32_t row) {
  std::size_t n = 0;
  for (const std::string& cube : cubes) {
    bool meets = true;
    for (std::size_t i = 0; i < free_columns.size() && meets; ++i) {
      const char c = cube[static_cast<std::size_t>(free_columns[i])];
      meets = c == '-' || c == ((row >> i) & 1 ? '1' : '0');
    }
    n += meets ? 1 : 0;
  }
  return n;
}

std::vector<std::string> minimized(const std::vector<std::string>& cubes) {
  if (cubes.empty()) return cubes;
  return CubeTexts(Minimize(MakeCubeList(cubes)));
}

// The free sets of one to three support positions, smallest first.
std::vector<std::vector<int>> free_sets(int n) {
  std::vector<std::vector<int>> sets;
  for (int a = 0; a < n; ++a) sets.push_back({a});
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b) sets.push_back({a, b});
  if (n <= kDecomposeMaxSupportOfThree)
    for (int a = 0; a < n; ++a)
      for (int b = a + 1; b < n; ++b)
        for (int c = b + 1; c < n; ++c) sets.push_back({a, b, c});
  return sets;
}

// g's cubes with the free values at the given columns and h at the last one.
std::vector<std::string> g_cubes(const std::vector<bool>& table, const std::vector<int>& columns, int length,
                                 char value) {
  const std::size_t k = columns.size() - 1;
  std::vector<std::string> cubes;
  for (std::size_t point = 0; point < table.size(); ++point) {
    if (table[point] != (value == '1')) continue;
    std::string cube(static_cast<std::size_t>(length), '-');
    for (std::size_t i = 0; i <= k; ++i)
      cube[static_cast<std::size_t>(columns[i])] = (point >> i) & 1 ? '1' : '0';
    cubes.push_back(std::move(cube));
  }
  return minimized(cubes);
}

}  // namespace

std::optional<Decomposition> DecomposeFunction(const std::vector<std::string>& on,
                                               const std::vector<std::string>& off,
                                               const std::vector<std::string>& known_keys) {
  if (on.empty() || off.empty()) return std::nullopt;
  const std::vector<int> support = support_of(on, off);
  const int n = static_cast<int>(support.size());
  if (n < 3) return std::nullopt;
  if (n > kDecomposeMaxSupport) return DecomposeByCovers(on, off);
  Table f(n), f_off(n);
  if (!fill(f, on, support) || !fill(f_off, off, support) || !complete(f, f_off)) return std::nullopt;

  std::optional<Decomposition> best;
  std::size_t best_cost = 0;
  Chart chart;
  for (const std::vector<int>& positions : free_sets(n)) {
    if (!two_columns(f, positions, chart)) continue;
    // The lowest row where the two columns differ: there f is h itself.
    const std::uint32_t differ = chart.pattern[0] ^ chart.pattern[1];
    std::uint32_t row = 0;
    while (((differ >> row) & 1) == 0) ++row;
    Decomposition d;
    for (int p : positions) d.free_columns.push_back(support[static_cast<std::size_t>(p)]);
    // h's cost is counted before anything is built: without known signals a free set that
    // cannot beat the best so far needs neither h's keys nor its cubes.
    const std::size_t new_cost =
        std::min(count_meeting(on, d.free_columns, row), count_meeting(off, d.free_columns, row));
    if (best && (best_cost == 0 || (known_keys.empty() && new_cost >= best_cost))) continue;
    const std::optional<HKeys> keys = h_keys(f, chart, row, support);
    if (!keys) continue;
    const bool known = std::find_if(known_keys.begin(), known_keys.end(), [&](const std::string& k) {
                         return k == keys->key || k == keys->complement;
                       }) != known_keys.end();
    const std::size_t cost = known ? 0 : new_cost;
    if (best && cost >= best_cost) continue;
    d.h_on = cofactor(on, d.free_columns, row);
    d.h_off = cofactor(off, d.free_columns, row);
    d.h_key = keys->key;
    d.h_complement_key = keys->complement;
    const std::uint32_t one = (chart.pattern[0] >> row) & 1 ? 0 : 1;  // the pattern where h is 1
    const std::size_t rows = chart.offsets.size();
    d.g_table.assign(rows * 2, false);
    for (std::size_t r = 0; r < rows; ++r) {
      d.g_table[r] = (chart.pattern[1 - one] >> r) & 1;
      d.g_table[rows + r] = (chart.pattern[one] >> r) & 1;
    }
    best = std::move(d);
    best_cost = cost;
  }
  if (best) {
    best->h_on = minimized(best->h_on);
    best->h_off = minimized(best->h_off);
  }
  return best;
}

bool TooWideToMinimize(const std::vector<std::string>& cubes) {
  if (cubes.size() <= kMinimizeMaxTerms) return false;
  std::vector<bool> read;
  for (const std::string& c : cubes) {
    if (read.size() < c.size()) read.resize(c.size(), false);
    for (std::size_t i = 0; i < c.size(); ++i)
      if (c[i] == '0' || c[i] == '1') read[i] = true;
  }
  return std::count(read.begin(), read.end(), true) > kDecomposeMaxSupport;
}

std::vector<std::string> GCubes(const Decomposition& d, int length, int h_column, char value) {
  std::vector<int> columns = d.free_columns;
  columns.push_back(h_column);
  return g_cubes(d.g_table, columns, length, value);
}

int GTerms(const Decomposition& d) {
  std::vector<int> columns;
  for (std::size_t i = 0; i <= d.free_columns.size(); ++i) columns.push_back(static_cast<int>(i));
  const int length = static_cast<int>(columns.size());
  return static_cast<int>(std::min(g_cubes(d.g_table, columns, length, '1').size(),
                                   g_cubes(d.g_table, columns, length, '0').size()));
}

}  // namespace drom::small

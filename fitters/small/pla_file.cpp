#include "fitters/small/pla_file.hpp"

#include <unordered_map>

#include "fitters/minimizer/unate/cofactor_complement.hpp"
#include "fitters/small/cube_term.hpp"
#include "fitters/small/decompose.hpp"

namespace drom::small {

void PlaFile::WriteHeader(std::ostream& out) const {
  out << DirectiveLines();
  WriteColumns(out, type_of_view, true);
  out << ".p " << TermCount() << '\n';
  WriteTerms(out);
  out << ".e\n";
}

void PlaFile::WriteTerms(std::ostream& out) const {
  for (std::size_t r = 0; r < view_inputs.size() && r < view_outputs.size(); ++r)
    out << view_inputs[r] << ' ' << view_outputs[r] << '\n';
}

void PlaFile::BuildTermLists(bool no_complement) {
  view_inputs = input_rows;
  view_outputs = output_rows;
  view_output_names = output_names;
  view_output_count = outputs;
  if (no_complement || type == pla_type::kFR || type == pla_type::kFDR) {
    view_count = static_cast<int>(view_inputs.size());
    ApplyPhase();
    return;
  }
  const auto width = static_cast<std::size_t>(outputs);
  std::unordered_map<std::string, std::size_t> made;  // complement cube -> its row
  for (std::size_t j = 0; j < width; ++j) {
    const std::vector<std::string> on = OnRowsOf(*this, j);
    // An output of negative phase whose own sum is past minimizing (the compiler hands an
    // output over so when that sum is too large) is kept as the complement of its rows:
    // they become its OFF rows (ApplyPhase) and the macrocell inverts their sum.
    if (j < phase.size() && phase[j] == '0' && ComplementPastMinimizing(on)) continue;
    // An output without ON rows is constant 0: its OFF-set is every point.
    std::vector<std::string> off;
    if (on.empty()) {
      off.emplace_back(static_cast<std::size_t>(inputs), '-');
    } else if (std::optional<std::vector<std::string>> complement;
               TooWideToMinimize(on) && (complement = cube::complement_texts_by_cofactors(on))) {
      // The complement of a sum too wide to minimize, as the cofactoring gives it: tidying
      // thousands of cubes costs more than the rebuilding through nodes that reads them.
      off = std::move(*complement);
    } else {
      off = ComplementTexts(on);
    }
    for (const std::string& cube : off) {
      const auto [at, fresh] = made.emplace(cube, view_inputs.size());
      if (fresh) {
        view_inputs.push_back(cube);
        view_outputs.emplace_back(width, '~');
      }
      view_outputs[at->second][j] = '0';
    }
  }
  view_count = static_cast<int>(view_inputs.size());
  ApplyPhase();
}

std::vector<std::string> OnRowsOf(const PlaBase& pla, std::size_t output) {
  std::vector<std::string> on;
  for (std::size_t r = 0; r < pla.input_rows.size(); ++r)
    if (output < pla.output_rows[r].size() && pla.output_rows[r][output] == '1')
      on.push_back(pla.input_rows[r]);
  return on;
}

bool ComplementPastMinimizing(const std::vector<std::string>& cubes) {
  if (cubes.empty()) return false;
  // The cofactoring gives up as soon as the complement passes the bound.
  const cube::CofactorComplementLimits limits{static_cast<long>(kMinimizeMaxTerms), kComplementMaxWork};
  return !cube::complement_texts_by_cofactors(cubes, limits).has_value();
}

void PlaFile::ApplyPhase() {
  // Only the ".phase" line counts: "#.phase" is the minimizer's note of a choice it has
  // already made in the rows it wrote.
  for (std::size_t j = 0; j < phase.size() && j < static_cast<std::size_t>(outputs); ++j) {
    if (phase[j] != '0') continue;
    for (std::string& row : view_outputs) {
      if (j >= row.size()) continue;
      if (row[j] == '1') {
        row[j] = '0';
      } else if (row[j] == '0') {
        row[j] = '1';
      }
    }
  }
}

void PlaFile::ReplaceTerms(const std::vector<std::string>& inputs_added,
                           const std::vector<std::string>& outputs_added) {
  view_inputs = input_rows;
  view_outputs = output_rows;
  view_inputs.insert(view_inputs.end(), inputs_added.begin(), inputs_added.end());
  view_outputs.insert(view_outputs.end(), outputs_added.begin(), outputs_added.end());
  view_output_names = output_names;
  view_output_count = outputs;
  view_count = static_cast<int>(view_inputs.size());
}

void PlaFile::InsertOutput(int position) {
  const int width = static_cast<int>(view_output_names.size());
  if (position < -1 || position >= width) return;
  const auto at = static_cast<std::size_t>(position + 1);
  const std::size_t from = position >= 0 ? static_cast<std::size_t>(position) : 0;
  const NameRecord copy = width > 0 ? view_output_names[from] : NameRecord{};
  view_output_names.insert(view_output_names.begin() + static_cast<std::ptrdiff_t>(at), copy);
  for (std::string& row : view_outputs) row.insert(at, 1, row.empty() ? '~' : row[from]);
  ++view_output_count;
}

void PlaFile::TruncateTerms(int n) {
  if (n < 0 || n >= static_cast<int>(view_inputs.size())) return;
  view_inputs.resize(static_cast<std::size_t>(n));
  view_outputs.resize(static_cast<std::size_t>(n));
  view_count = n;
}

}  // namespace drom::small

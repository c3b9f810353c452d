#pragma once
// PlaFile: the PLA the fitter works on. Beside the rows read (PlaBase) it keeps rows of its
// own, always presented as type "fr": every output's ON-set rows and OFF-set rows. For a PLA
// of type f or fd the OFF-set is the exact complement of each output's ON-set, made by
// BuildTermLists; a PLA of type fr or fdr already holds both.
#include "fitters/small/pla_base.hpp"

namespace drom::small {

// The input parts of the rows read with '1' in output column `output` (its ON rows).
std::vector<std::string> OnRowsOf(const PlaBase& pla, std::size_t output);

// The bound on the cubes the cofactoring builds in all while it tests a complement.
inline constexpr long kComplementMaxWork = 1L << 20;
// Whether the complement of the cubes (one output's rows) has more cubes than a sum that is
// minimized two-level (kMinimizeMaxTerms), or costs more than kComplementMaxWork to make:
// the 16-bit a == b as the complement of its 32 rows has 65,536 products.
bool ComplementPastMinimizing(const std::vector<std::string>& cubes);

class PlaFile : public PlaBase {
 public:
  PlaFile() { type_of_view = pla_type::kFR; }

  void WriteHeader(std::ostream& out) const override;
  void WriteTerms(std::ostream& out) const override;
  int& TermCount() override { return view_count; }
  const int& TermCount() const override { return view_count; }
  std::vector<std::string>& InputRows() override { return view_inputs; }
  const std::vector<std::string>& InputRows() const override { return view_inputs; }
  std::vector<std::string>& OutputRows() override { return view_outputs; }
  const std::vector<std::string>& OutputRows() const override { return view_outputs; }
  const std::vector<NameRecord>& OutputRecords() const override { return view_output_names; }
  int OutputCount() const override { return view_output_count; }

  // The view: a copy of the rows read for types fr and fdr or when no_complement is set
  // (optimize off); otherwise the rows read followed by one row per cube of the complement
  // of each output's ON-set, with '0' in that output ('~' in the others). A cube made for an
  // earlier output gets the '0' in its row instead of a new row.
  // An output whose ".phase" character is '0' is the complement of its rows: its ON rows
  // and OFF rows change places in the view. Of type f or fd, such an output whose rows'
  // complement is past minimizing (ComplementPastMinimizing) gets no complement made: its
  // rows read become its OFF rows, and it has no ON rows.
  void BuildTermLists(bool no_complement);

  // The view becomes the rows read followed by the given rows; its output records and count
  // become copies of the ones read.
  void ReplaceTerms(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);
  // One output column more after `position` (-1: in front), its record and characters
  // copied from its neighbour.
  void InsertOutput(int position);
  // Keeps the first n rows of the view.
  void TruncateTerms(int n);

  int type_of_view;  // always "fr"
  int view_count = 0;
  int view_output_count = 0;
  std::vector<std::string> view_inputs;
  std::vector<std::string> view_outputs;
  std::vector<NameRecord> view_output_names;

 private:
  // The ON and OFF rows of every output of negative phase change places.
  void ApplyPhase();
};

}  // namespace drom::small

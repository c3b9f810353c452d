#pragma once
// The documentation file (the source's base name with ".doc"): per design group the
// design banner, the title block, the equations after minimization as expanded sums of
// products, the symbol table with product-term usage and, for devices with OR arrays,
// the product-term totals; the fuse plot and the chip diagram follow on request.
//
// The sections are formed as text by pure functions; the open file lives in the run's
// DocumentationState. It is written to a temporary file beside the target and renamed
// when the run ends, so a run that stops half-way leaves no half-written file.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "compiler/phases/output/design_data.hpp"
#include "compiler/phases/output/output_driver.hpp"
#include "compiler/phases/output/output_file.hpp"

namespace drom::output {

inline constexpr int kDocWidth = 79;

// The letter shown in the symbol table for symbol kinds 0..15.
inline constexpr std::string_view kTypeLetters = "UFVI X01DNMT  GB";

// A line end, `width` fill characters, the title centred ((width - length) / 2 blanks in
// front, none when the title is longer), the fill line again.
std::string doc_banner(std::string_view title, int width, char fill);

// The design banner (the design name in '*'), an empty line and the title block.
std::string doc_design_head(const OutputRun& run, const GroupContext& group);

// The "Expanded Product Terms" section: one equation for every symbol from index 2 on
// with a frame, whose name does not begin with '.', whose De Morgan mark is not 2 and that
// did not lose an alternative merge (byte 51 of 5).
// `column` is the output column the previous equation left (it carries over).
std::string doc_expanded_terms(const DesignGroup& design);
std::string doc_expanded_terms(const DesignGroup& design, int& column);

// One equation: the left-hand side, " =>", the rows joined by '&' (or ',' for fields and
// groups, which print all rows as one list), '#' between the terms of a sum and '$' at an
// XOR split; long lines wrap at 79 columns. `column` carries the output column.
std::string doc_print_equation(const DesignGroup& design, const DesignSymbol& symbol,
                               const FrameRecord& frame, int& column);

// The "Symbol Table" section, from its form feed to the legend.
std::string doc_symbol_table(const DesignGroup& design);

// The two totals lines of devices with OR arrays.
std::string doc_totals_text(int terms_merged, int terms_in_or_arrays);

// The run's open documentation file.
struct DocumentationState {
  explicit DocumentationState(std::string path) : file(std::move(path)) {}

  TemporaryOutput file;  // removed with its temporary unless the run finishes it
  int column = 0;        // output column of the expanded product terms, kept between equations
};

// Whether the run's documentation file is open.
bool doc_is_open(const OutputRun& run);
// Appends text to the open documentation file (nothing when it is not open).
void doc_write(OutputRun& run, std::string_view text);
// Flushes the file; a write error is fatal 10 "disk write error:  " with its path.
void doc_flush(OutputRun& run);

}  // namespace drom::output

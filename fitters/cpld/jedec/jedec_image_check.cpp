// The sizes and characters of a fuse image against the layout it is printed in.
#include <string>
#include <vector>

#include "fitters/cpld/fuse/fuse_state.hpp"
#include "fitters/cpld/jedec/jedec_tables.hpp"
#include "fitters/cpld/jedec/jedec_text.hpp"

namespace drom::cpld {
namespace {

// "" when every row has `width` characters, all '0' or '1' (and there are `count` of them).
template <typename Rows>
std::string RowsFault(std::string_view what, const Rows& rows, std::size_t count, std::size_t width) {
  // The count comes first, then each row's width, then its characters, so the message names the
  // first thing that is wrong.
  if (rows.size() != count)
    return std::string(what) + ": " + std::to_string(rows.size()) + " rows, not " + std::to_string(count);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string& row = rows[i];
    if (row.size() != width)
      return std::string(what) + " " + std::to_string(i) + ": " + std::to_string(row.size()) +
             " characters, not " + std::to_string(width);
    if (row.find_first_not_of("01") != std::string::npos)
      return std::string(what) + " " + std::to_string(i) + ": a character other than 0 and 1";
  }
  return {};
}

}  // namespace

// Runs before any section is written, because the writers index the rows without checking. Each
// later check runs only while no fault is found, so the first one is what JedecText reports.
std::string FuseImageFault(const FuseLayout& layout, const FuseArray& fuses, bool debug) {
  const auto macrocells = static_cast<std::size_t>(LayoutMacrocellCount(layout));
  // Foldback and input rows both hold one row per term, and JedWritePTerms reads the two with the
  // same index.
  const auto rows = macrocells * kTermsPerMacrocell;
  const auto candidates = static_cast<std::size_t>(LayoutUimCandidates(layout));
  const auto uim_rows = static_cast<std::size_t>(LayoutBlockCount(layout) * kUimLinesPerBlock);
  std::string fault = RowsFault("product-term row", fuses.pterm_rows, rows, kPTermInputFuses);
  if (fault.empty()) fault = RowsFault("foldback row", fuses.foldback_rows, rows, kFoldbackFuses);
  if (fault.empty() && debug)
    fault = RowsFault("macrocell configuration", fuses.mc_configs, macrocells, kMcConfigBits);
  if (fault.empty()) fault = RowsFault("UIM row", fuses.uim_rows, uim_rows, candidates);
  if (fault.empty()) fault = RowsFault("global OE row", fuses.oe_rows, kGlobalOeLines, candidates);
  // Looks at the first 48 characters only, the ones the file prints: a shorter string fails on its
  // width, while anything after the 48th is ignored.
  if (fault.empty())
    fault =
        RowsFault("global configuration", std::vector<std::string>{fuses.global_config.substr(0, 48)}, 1, 48);
  if (fault.empty())
    fault = RowsFault("configuration area", std::vector<std::string>{fuses.config_area}, 1,
                      static_cast<std::size_t>(layout.config_size));
  // JedWriteConfigArea cuts whole runs of 80 into 16, 32 and 32. With 168 fuses the third run
  // would start at 160 and ask for a piece at 176, past the end, where substr throws.
  if (fault.empty() && layout.config_size % kConfigRunFuses != 0)
    fault = "configuration area of " + std::to_string(layout.config_size) + " fuses";
  return fault;
}

}  // namespace drom::cpld

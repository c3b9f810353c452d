// Equation::PrintEquation and the extension suffixes of the report.
#include <array>

#include "fitters/small/cluster.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/equation.hpp"

namespace drom::small {
namespace {

// Renders an equation as report text, a sum of products with "& " between literals and "# "
// between cubes. Each literal's column supplies the signal name, the polarity and an extension
// code, which this table turns into a suffix by position.
constexpr std::array<std::string_view, 30> kSuffixes = {
    "",   ".OE", ".RE", ".PR", ".AR", ".AP", ".RE", "", ".C", ".S", ".R", "", "", ".D", ".T",
    ".Q", "",    ".L",  "",    ".CE", ".LE", ".LH", "", ".Q", ".D", ".C", "", "", "",   ".PR",
};

}  // namespace

// Codes outside the table yield an empty suffix, as blank entries do; code 13 yields ".D".
std::string_view Equation::ExtensionSuffix(int code) {
  if (code == INT_MAX) return {};
  if (code < 0 || code >= static_cast<int>(kSuffixes.size())) return {};
  return kSuffixes[static_cast<std::size_t>(code)];
}

// Selector 1 prints the OFF-set, any other value the ON-set. A set without cubes gives an empty
// string, with no closing semicolon.
std::string Equation::PrintEquation(std::vector<const Cluster*>& nodes, const Design& design,
                                    int selector) const {
  if (IsConstant('1')) return "(1) ;\n";
  if (IsConstant('0')) return "(0) ;\n";
  const CoverSet& set = selector == 1 ? off : on;
  std::string text;
  for (auto cube = set.begin(); cube != set.end(); ++cube) {
    bool first = true;
    for (std::size_t i = 0; i < cube->text.size(); ++i) {
      const char c = cube->text[i];
      if (c != '0' && c != '1') continue;
      if (!first) text += "& ";
      first = false;
      const ClusterInputInfo* column = i < design.columns.size() ? &design.columns[i] : nullptr;
      const Cluster* signal = column != nullptr ? column->cluster : nullptr;
      // A register holding its complement is read inverted.
      if ((c == '0') != (column != nullptr && column->ReadsComplement())) text += '!';
      text += signal != nullptr ? signal->name : "?";
      if (column != nullptr) text += ExtensionSuffix(column->extension);
      text += ' ';
      // Appended once per literal, so a node used in two cubes appears twice, after whatever the
      // caller's list already held.
      if (signal != nullptr && signal->IsNode()) nodes.push_back(signal);
    }
    text += std::next(cube) != set.end() ? "\n\t# " : " ;\n";
  }
  return text;
}

}  // namespace drom::small

#pragma once
// The text a new design starts with: the nine header statements, then for the input
// pins, the output pins and the pin nodes a heading and one empty declaration line per
// signal, then four empty lines. Also the checks of the design name and the reading of
// the counts typed into the input boxes.
#include <optional>
#include <string>
#include <string_view>

namespace drom::ide {

struct DesignHeader {
  std::string name, part_no, date, revision, designer, company, assembly, location, device;
};

inline constexpr std::size_t kMaxDesignName = 32;

// The header and pin skeleton; lines end with "\n". A count of 0 or less leaves out the
// declaration lines, a count of 0 the whole section.
std::string design_template(const DesignHeader& header, int inputs, int outputs, int nodes);

// The message that refuses a design name, nothing for a good one: too long, blank, or
// holding "/" or "..", which would put the design outside the working directory.
std::optional<std::string> design_name_problem(std::string_view name);

// The leading number of an answer (blanks, a sign, digits, a fraction), rounded half to
// even and held within 16 bits; 0 when the answer starts with no number.
int leading_count(std::string_view answer);

}  // namespace drom::ide

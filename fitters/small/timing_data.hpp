#pragma once
// The delays of the Verilog timing model: one speed grade's section of the family's timing
// data file ("qrn7100.tim"). The file holds a section per part ("$PARTNAME = QZV7100-15")
// whose lines give a key and its "min typ max" values; the section ends at "$END" or at the
// end of the file. The reader keeps each value as the text "min:typ:max", which the model
// writes as it stands; TypicalValue reads the middle value where the writer compares delays.
#include <array>
#include <istream>
#include <string>
#include <string_view>

namespace drom::small {

// The keys of a section in the order the reader tests them.
inline constexpr std::size_t kTimingKeyCount = 46;
extern const std::array<std::string_view, kTimingKeyCount> kTimingKeys;

struct TimingData {
  std::string part_name;                            // "QZV7100-" and the speed grade
  std::array<std::string, kTimingKeyCount> values;  // empty until a line sets it

  // The value of a key named without its '$' ("tPD", "POWER_UP_STATE"); empty for a key
  // that is not in the table.
  const std::string& Value(std::string_view key) const;
};

// The part name of a speed grade: "QZV7100-" + grade.
std::string TimingPartName(std::string_view speed_grade);

// Reads the section of data.part_name (set by the caller) into data.values. 0 when the
// section was found, 1 when the stream holds none. Lines and words have no length limit;
// a line ending in CR is read as without it.
int ReadTimingData(TimingData& data, std::istream& in);
// The same for a file: 1 also when it is not a regular file, cannot be read or the name
// is empty.
int ReadTimingFile(TimingData& data, const std::string& path);

// The middle value of "min:typ:max": the text between the first and the last ':' read as
// a decimal number; 0 when the text holds no ':' or no number there.
double TypicalValue(std::string_view value);

}  // namespace drom::small

/*
 * Reads one part's section of a timing data file into a table of texts and looks them up by key.
 * ReadTimingFile loads the whole file and passes it as a stream to ReadTimingData, which skips
 * lines until the wanted part's heading and then stores values by their key's index.
 * data.part_name must be set before either is called.
 */
#include "fitters/small/timing_data.hpp"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/regular_file.hpp"

namespace drom::small {

// The position of a key here is its index in TimingData::values, and Value drops the first
// character of each entry before comparing.
const std::array<std::string_view, kTimingKeyCount> kTimingKeys = {
    "$tPD",   "$tPD2",
    "$tPD3",  "$tPD4",
    "$tEA",   "$tER",
    "$tPXZ",  "$tPZX",
    "$tPF",   "$tPO",
    "$tRPF",  "$tRPO",
    "$tRTF",  "$tRTO",
    "$tCAS",  "$tSSO",
    "$tFLD",  "$tCOA",
    "$tCFA",  "$tSIA",
    "$tSFA",  "$tHA",
    "$tPA",   "$tWA",
    "$tRPRA", "$tRTRA",
    "$tCOS",  "$tCFS",
    "$tSIS",  "$tSFS",
    "$tHS",   "$tPS",
    "$tWS",   "$tRPRS",
    "$tRTRS", "$tIVDH",
    "$tGVDH", "$tCVDH",
    "$tDHIX", "$tDHGX",
    "$tDHCX", "$tDLIV",
    "$tDLGV", "$tDLCV",
    "$tDLOV", "$POWER_UP_STATE",
};

namespace {

// The first four blank-separated words of a line (missing ones empty).
std::array<std::string, 4> four_words(const std::string& line) {
  std::array<std::string, 4> words;
  std::istringstream in(line);
  for (std::string& w : words)
    if (!(in >> w)) break;
  return words;
}

}  // namespace

// The static empty string lets an unknown key return a reference that stays valid.
const std::string& TimingData::Value(std::string_view key) const {
  static const std::string kNone;
  for (std::size_t i = 0; i < kTimingKeys.size(); ++i)
    if (kTimingKeys[i].substr(1) == key) return values[i];
  return kNone;
}

std::string TimingPartName(std::string_view speed_grade) { return "QZV7100-" + std::string(speed_grade); }

int ReadTimingData(TimingData& data, std::istream& in) {
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    const std::array<std::string, 4> w = four_words(line);
    if (!inside) {
      // Word 1 is the "=" of the heading, so the part name is word 2.
      inside = w[0] == "$PARTNAME" && w[2] == data.part_name;
      continue;
    }
    if (w[0] == "$END") break;
    for (std::size_t i = 0; i < kTimingKeys.size(); ++i) {
      if (w[0] != kTimingKeys[i]) continue;
      // A repeated key overwrites the earlier value, and missing words leave empty places: a lone
      // "5" becomes "5::".
      data.values[i] = w[1] + ":" + w[2] + ":" + w[3];
      break;
    }
  }
  return inside ? 0 : 1;
}

int ReadTimingFile(TimingData& data, const std::string& path) {
  if (path.empty()) return 1;
  const std::optional<std::string> text = platform::read_regular_file(path);
  if (!text) return 1;
  std::istringstream in(*text);
  return ReadTimingData(data, in);
}

double TypicalValue(std::string_view value) {
  const std::size_t first = value.find(':');
  if (first == std::string_view::npos) return 0;
  // For "1:2:3" the slice is "2". With a single ':' the length wraps to the largest size, so
  // substr takes the rest: "1:2" also gives 2.
  const std::size_t last = value.rfind(':');
  const std::string middle(value.substr(first + 1, last - first - 1));
  return std::strtod(middle.c_str(), nullptr);
}

}  // namespace drom::small

// The vector header of the listing: the names of the ORDER columns written over them, a
// single signal's name standing vertically, a FIELD's name horizontally over its columns,
// all names ending on the line above the lower ruler.
#include <algorithm>

#include "simulator/core/sim_listing.hpp"

namespace drom::sim {
namespace {

constexpr int kLeading = 6;   // "%04d: " of the result line
constexpr int kTrailing = 3;  // blank positions after the last column

bool blank_at(const std::string& line, int index) {
  return index < 0 || index >= static_cast<int>(line.size()) || line[static_cast<std::size_t>(index)] == ' ';
}

void put(std::string& line, int index, char c) {
  if (index >= 0 && index < static_cast<int>(line.size())) line[static_cast<std::size_t>(index)] = c;
}

}  // namespace

std::vector<HeaderGroup> header_groups(const OrderColumns& order,
                                       const std::function<std::string(const OrderColumn&)>& symbol_name,
                                       const std::function<bool(const OrderColumn&)>& negated) {
  std::vector<HeaderGroup> groups;
  const std::size_t count = order.columns.size();
  std::size_t i = 0;
  while (i < count) {
    const OrderColumn& first = order.columns[i];
    const int width = std::max<int>(1, first.width);
    if (first.position >= 0) {
      HeaderGroup group;
      group.width = width;
      group.position = first.position;
      group.name = width == 1 ? symbol_name(first) : first.field_name;
      group.negated = negated(first);
      groups.push_back(std::move(group));
    }
    i += static_cast<std::size_t>(width);
  }
  return groups;
}

std::vector<std::string> build_vector_header(const std::vector<HeaderGroup>& groups) {
  int end = 0;  // L: the end of the last group's columns
  for (const HeaderGroup& group : groups) end = std::max(end, group.position + group.width);
  const int length = end + kLeading + kTrailing;

  // lines[0] is the ruler, lines[1..14] the name lines.
  std::vector<std::string> lines(kHeaderLines, std::string(static_cast<std::size_t>(length), ' '));
  lines[0].assign(static_cast<std::size_t>(length), '=');
  int last = 1;  // the last name line in use

  std::vector<int> spans(groups.size(), 1);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const HeaderGroup& group = groups[g];
    const int start = kLeading + group.position;
    const int middle = start + group.width / 2;
    int line = 1;
    if (group.negated) {
      put(lines[1], middle, '!');
      line = 2;
    }
    int span = std::max(1, group.width);
    const int name_length = static_cast<int>(group.name.size());
    if (group.width > 1 && name_length > span) {
      const int room = (g + 1 < groups.size() ? kLeading + groups[g + 1].position : length) - start;
      if (name_length <= room) span = name_length;
    }
    spans[g] = span;
    for (int from = 0; from < name_length && line < kHeaderLines; from += span, ++line) {
      const std::string chunk =
          group.name.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(span));
      const int at = start + std::max(0, (span - static_cast<int>(chunk.size())) / 2);
      for (std::size_t k = 0; k < chunk.size(); ++k)
        put(lines[static_cast<std::size_t>(line)], at + static_cast<int>(k), chunk[k]);
      last = std::max(last, line);
    }
  }

  // Every group's name moves down until it stands on the last name line; nothing is
  // pushed off that line.
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const int start = kLeading + groups[g].position;
    const int middle = start + groups[g].width / 2;
    const auto span_blank = [&](int line) {
      for (int k = start; k < start + spans[g]; ++k) {
        if (!blank_at(lines[static_cast<std::size_t>(line)], k)) return false;
      }
      return true;
    };
    for (int moves = 0;
         moves < kHeaderLines && blank_at(lines[static_cast<std::size_t>(last)], middle) && span_blank(last);
         ++moves) {
      bool any = false;
      for (int line = last; line > 1; --line) {
        for (int k = start; k < start + spans[g]; ++k) {
          const char above = lines[static_cast<std::size_t>(line - 1)][static_cast<std::size_t>(k)];
          put(lines[static_cast<std::size_t>(line)], k, above);
          if (above != ' ') any = true;
        }
      }
      for (int k = start; k < start + spans[g]; ++k) put(lines[1], k, ' ');
      if (!any) break;
    }
  }

  lines.resize(static_cast<std::size_t>(last) + 1);
  return lines;
}

}  // namespace drom::sim

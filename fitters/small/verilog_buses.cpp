// The bus rewrite of the Verilog model: the fitter works on scalar signals, so a bus "d"
// of the design reaches the model as members "d_0_", "d_1_", ...; a bus description file
// names the buses, and the design module's ports, declarations and nets are regrouped into
// vectors.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <sstream>

#include "fitters/small/text_helpers.hpp"
#include "fitters/small/verilog_model.hpp"

namespace drom::small {
namespace {

// The whole text has to be a number that fits an int: an empty text, "3x" or an overflowing value
// gives none. A partial parse counts as a failure because from_chars stops quietly at the first
// character it can't use.
std::optional<int> decimal(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The bus and index of a member word "<bus>_<index>_", or none.
struct Member {
  // Position in the bus list, not a bus number from the file.
  std::size_t bus = 0;
  int index = 0;
};
// The first bus in list order that fits wins, and names compare with regard to case. For bus "d"
// with range 7:0, "d_3_" leaves the index text "3" and gives index 3.
std::optional<Member> member_of(std::string_view word, const std::vector<VerilogBus>& buses) {
  for (std::size_t b = 0; b < buses.size(); ++b) {
    const std::string& name = buses[b].name;
    // The 3 stands for two underscores and at least one index character. Testing the size first
    // keeps word[name.size()] in range and the index text below non-empty.
    if (word.size() < name.size() + 3 || word.substr(0, name.size()) != name || word[name.size()] != '_' ||
        word.back() != '_')
      continue;
    const std::optional<int> index = decimal(word.substr(name.size() + 1, word.size() - name.size() - 2));
    // Another bus may still fit: "d_a_3_" gives "a_3" for bus "d", which is no number, but 3 for a
    // bus "d_a".
    if (!index) continue;
    // A bus may be declared upwards, as [0:7], so either bound can be the smaller one. A word
    // outside the range stays a scalar.
    if (*index < std::min(buses[b].low, buses[b].high) || *index > std::max(buses[b].low, buses[b].high))
      continue;
    return Member{b, *index};
  }
  return std::nullopt;
}

// The words of a list such as "a, d_0_, b" (identifier characters; other characters
// separate them).
std::vector<std::string> names_in(std::string_view list) {
  std::vector<std::string> names;
  std::string name;
  for (const char c : list) {
    if (IsIdentChar(c)) {
      name += c;
    } else if (!name.empty()) {
      names.push_back(name);
      name.clear();
    }
  }
  // A name that ends the list has no separator after it to store it.
  if (!name.empty()) names.push_back(name);
  return names;
}

std::string join(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

// The line's words separated by blanks.
std::vector<std::string> line_words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Every member of a bus in the line written as "<bus>[<index>]".
std::string rewrite_members(const std::string& line, const std::vector<VerilogBus>& buses) {
  std::string out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (!IsIdentChar(line[i])) {
      out += line[i++];
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && IsIdentChar(line[end])) ++end;
    // The whole identifier is tested, so "ad_3_" is not taken for a member of bus "d".
    const std::string word = line.substr(i, end - i);
    const std::optional<Member> m = member_of(word, buses);
    out += m ? buses[m->bus].name + "[" + std::to_string(m->index) + "]" : word;
    i = end;
  }
  return out;
}

// The buses of the members among the names, in bus order; the names left.
std::vector<std::size_t> take_members(std::vector<std::string>& names, const std::vector<VerilogBus>& buses) {
  // Members are removed from the caller's list and the other names keep their order. A bus is
  // reported once, however many of its members were met.
  std::vector<bool> met(buses.size(), false);
  std::erase_if(names, [&](const std::string& n) {
    const std::optional<Member> m = member_of(n, buses);
    if (m) met[m->bus] = true;
    return m.has_value();
  });
  std::vector<std::size_t> list;
  for (std::size_t b = 0; b < buses.size(); ++b)
    if (met[b]) list.push_back(b);
  return list;
}

}  // namespace

std::vector<VerilogBus> ReadBusDescriptions(std::istream& in) {
  std::vector<VerilogBus> buses;
  for (std::string line; std::getline(in, line);) {
    if (line.find("wire") == std::string::npos && line.find("reg") == std::string::npos) continue;
    if (line.find('[') == std::string::npos || line.find(']') == std::string::npos) continue;
    // "wire [7:0] d;" splits into "wire", "7", "0", "d". A line with a further word before the
    // range fails the number test below and is skipped.
    const std::vector<std::string> w = SplitWords(line, " \t\r[:];");
    if (w.size() < 4) continue;
    const std::optional<int> high = decimal(w[1]);
    const std::optional<int> low = decimal(w[2]);
    if (!high || !low) continue;
    buses.push_back({w[3], *low, *high});
  }
  return buses;
}

std::string RegroupBuses(std::string_view model, const std::vector<VerilogBus>& buses,
                         std::string_view module) {
  // Past this point the text is rebuilt line by line, each line ending in a newline.
  if (buses.empty()) return std::string(model);
  std::istringstream in{std::string(model)};
  std::string out;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> words = line_words(line);
    if (!inside) {
      const std::size_t open = line.find('(');
      const std::size_t close = line.find(')', open == std::string::npos ? 0 : open);
      if (words.size() >= 2 && words[0] == "module" && open != std::string::npos &&
          close != std::string::npos &&
          StrCaseCmp(std::string_view(words[1]).substr(0, words[1].find('(')), module) == 0) {
        std::vector<std::string> ports = names_in(std::string_view(line).substr(open + 1, close - open - 1));
        // Buses go after the remaining scalars, so "a, d_0_, d_1_, b" becomes "a, b, d". The port
        // order changes, which matters to an instance connected by position.
        for (const std::size_t b : take_members(ports, buses)) ports.push_back(buses[b].name);
        out += line.substr(0, open + 1) + join(ports) + line.substr(close) + "\n";
        inside = true;
        continue;
      }
      out += line + "\n";
      continue;
    }
    if (!words.empty() && words[0].rfind("endmodule", 0) == 0) {
      inside = false;
      out += line + "\n";
      continue;
    }
    const std::size_t semicolon = line.find(';');
    // A declaration is regrouped only when its semicolon is on the same line; otherwise it falls
    // through to the member rewrite below.
    if (!words.empty() && (words[0] == "input" || words[0] == "output" || words[0] == "inout") &&
        semicolon != std::string::npos) {
      const std::size_t start = line.find(words[0]) + words[0].size();
      std::vector<std::string> names = names_in(std::string_view(line).substr(start, semicolon - start));
      const std::vector<std::size_t> met = take_members(names, buses);
      // With d as 7:0, "input a, d_0_, d_1_;" becomes "input a;" and "input [7:0] d ;". The scalar
      // line is left out when only members were named, and the vector takes the described range
      // even if fewer members occur.
      if (!names.empty()) out += line.substr(0, start) + " " + join(names) + ";\n";
      for (const std::size_t b : met)
        out += "    " + words[0] + " [" + std::to_string(buses[b].high) + ":" + std::to_string(buses[b].low) +
               "] " + buses[b].name + " ;\n";
      continue;
    }
    // A member word contains underscores, so a line without one needs no scan.
    out += line.find('_') != std::string::npos ? rewrite_members(line, buses) + "\n" : line + "\n";
  }
  return out;
}

}  // namespace drom::small

/*
 * Composes the starting text of a design and interprets what the user typed for it.
 * design_template joins fixed-width header rows with up to three sections that pin_lines lays out,
 * while design_name_problem and leading_count each judge one answer by themselves. Nothing is kept
 * between calls.
 */
#include "ide/editor/design_template.hpp"

#include <algorithm>
#include <cmath>

namespace drom::ide {
namespace {

// The leading line end sets each section off from the text before it. A negative count skips the
// loop and leaves the heading alone.
std::string pin_lines(std::string_view heading, std::string_view line, int count) {
  std::string text(1, '\n');
  text.append(heading).append("\n");
  for (int i = 0; i < count; ++i) text += std::string(line) + "\n";
  return text;
}

}  // namespace

std::string design_template(const DesignHeader& h, int inputs, int outputs, int nodes) {
  std::string text;
  // Keys are padded to nine characters so that the values line up: the name "X" gives "Name     X
  // ;". The table points into h and copies no value.
  const std::pair<const char*, const std::string*> rows[] = {
      {"Name     ", &h.name},     {"PartNo   ", &h.part_no},  {"Date     ", &h.date},
      {"Revision ", &h.revision}, {"Designer ", &h.designer}, {"Company  ", &h.company},
      {"Assembly ", &h.assembly}, {"Location ", &h.location}, {"Device   ", &h.device},
  };
  for (const auto& [key, value] : rows) text += key + *value + " ;\n";
  const std::string pin = "PIN     =" + std::string(25, ' ') + "; /*" + std::string(33, ' ') + "*/ ";
  const std::string node = "PINNODE     =" + std::string(22, ' ') + "; /*" + std::string(33, ' ') + "*/ ";
  if (inputs != 0) text += pin_lines("/* *************** INPUT PINS *********************/", pin, inputs);
  if (outputs != 0) text += pin_lines("/* *************** OUTPUT PINS *********************/", pin, outputs);
  if (nodes != 0) text += pin_lines("/* *************** PINNODES    *********************/", node, nodes);
  return text + "\n\n\n\n";
}

std::optional<std::string> design_name_problem(std::string_view name) {
  // Length is tested first, so 33 blanks are refused as too long, not as missing. An empty name
  // falls to the next test.
  if (name.size() > kMaxDesignName) return "The design name is limited to 32 characters.";
  if (name.find_first_not_of(" \t") == std::string_view::npos) return "A design name is required.";
  if (name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos) {
    return "The design name may not hold \"/\" or \"..\".";
  }
  return std::nullopt;
}

int leading_count(std::string_view answer) {
  std::size_t at = 0;
  while (at < answer.size() && (answer[at] == ' ' || answer[at] == '\t')) ++at;
  double sign = 1;
  if (at < answer.size() && (answer[at] == '-' || answer[at] == '+')) sign = answer[at++] == '-' ? -1 : 1;
  double value = 0;
  // The bound stops the sum long after it has passed the 16-bit range: "12345678901" stops at
  // 1234567890 and ends as 32767.
  while (at < answer.size() && answer[at] >= '0' && answer[at] <= '9' && value < 1e9) {
    value = value * 10 + (answer[at++] - '0');
  }
  if (at < answer.size() && answer[at] == '.') {
    double scale = 0.1;
    for (++at; at < answer.size() && answer[at] >= '0' && answer[at] <= '9'; ++at, scale /= 10) {
      value += (answer[at] - '0') * scale;
    }
  }
  const double rounded = std::nearbyint(sign * value);  // the default mode rounds half to even
  // Clamping comes before the cast, since converting a double outside int's range is undefined.
  // "2.5" gives 2, "3.5" gives 4 and "-40000" gives -32768.
  return static_cast<int>(std::clamp(rounded, -32768.0, 32767.0));
}

}  // namespace drom::ide

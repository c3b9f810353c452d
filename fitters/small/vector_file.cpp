// Reading the test vector file block by block and turning each block's vectors into
// vectors over the device's pins.
#include "fitters/small/vector_file.hpp"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "fitters/small/cluster.hpp"
#include "fitters/small/device.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/geometry.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/text_helpers.hpp"
#include "platform/regular_file.hpp"

namespace drom::small {
namespace {

// The power and ground pins of the PLCC44 package.
constexpr int kPowerPins[] = {3, 10, 15, 22, 23, 30, 35, 42};

constexpr std::string_view kBlanks = " \t\r\n;";
constexpr std::string_view kVectorBreaks = " \t\r\n;->";

// The words of a signal-name line: a first word holding "->" gives the name before it and
// the marker.
std::vector<std::string> name_words(std::string_view line) {
  std::vector<std::string> words;
  bool first = true;
  for (const std::string& w : SplitWords(line, kBlanks)) {
    const std::size_t arrow = w.find("->");
    if (first && arrow != std::string::npos && w != "->") {
      if (arrow > 0) words.push_back(w.substr(0, arrow));
      words.emplace_back("->");
      if (arrow + 2 < w.size()) words.push_back(w.substr(arrow + 2));
    } else {
      words.push_back(w);
    }
    first = false;
  }
  return words;
}

struct Block {
  int count = 0;  // signals named on the count line
  std::vector<std::string> names;
  int inputs = -1;  // names before the last "->"; -1: no "->"
  std::vector<std::string> texts;
};

char output_level(char c) { return c == '0' ? 'L' : c == '1' ? 'H' : c; }

// The block's vectors as pin vectors.
void add_vectors(const Block& b, const PinOfName& pin_of, const VectorLayout& layout,
                 std::vector<std::string>& vectors) {
  // A block without "->" drives every signal it names.
  const std::size_t inputs = b.inputs < 0 ? b.names.size() : static_cast<std::size_t>(b.inputs);
  std::vector<int> pins;
  for (const std::string& name : b.names) {
    int pin = pin_of(name);
    const std::size_t dot = name.rfind('.');
    if (pin == 0 && dot != std::string::npos) pin = pin_of(std::string_view(name).substr(0, dot));
    pins.push_back(pin);
  }
  // For an output that is also an input (a bidirectional pin): the input's column.
  std::vector<int> input_of(b.names.size(), -1);
  for (std::size_t k = inputs; k < b.names.size(); ++k)
    for (std::size_t i = 0; i < inputs && i < b.names.size(); ++i)
      if (StrCaseCmp(b.names[k], b.names[i]) == 0) input_of[k] = static_cast<int>(i);
  for (const std::string& text : b.texts) {
    std::string v(layout.dip48 ? 48 : kPinCount, 'X');
    for (const int p : kPowerPins)
      v[static_cast<std::size_t>((layout.package == package::kTqfp ? TqfpPin(p) : p) - 1)] = 'N';
    if (layout.dip48)
      for (std::size_t p = 45; p <= 48; ++p) v[p - 1] = 'N';
    for (std::size_t k = 0; k < b.names.size(); ++k) {
      const int pin = pins[k];
      if (pin < 1 || pin > kPinCount) continue;
      char c = text[k];
      if (k >= inputs) {
        const int i = input_of[k];
        const char in = i >= 0 ? text[static_cast<std::size_t>(i)] : ' ';
        c = in == '0' || in == '1' ? in : output_level(c);
      }
      v[static_cast<std::size_t>(pin - 1)] = c;
    }
    vectors.push_back(v);
  }
}

}  // namespace

int ReadVectorText(std::string_view text, const std::string& file_name, const PinOfName& pin_of,
                   const VectorLayout& layout, std::vector<std::string>& vectors, Log& log) {
  enum class Stage { Count, Names, Vectors };
  Stage stage = Stage::Count;
  Block block;
  int markers = 0;
  std::istringstream in{std::string(text)};
  auto finish = [&] {
    add_vectors(block, pin_of, layout, vectors);
    block = Block{};
    markers = 0;
    stage = Stage::Count;
  };
  for (std::string line; std::getline(in, line);) {
    if (stage == Stage::Count) {
      const std::vector<std::string> words = SplitWords(line, kBlanks);
      if (words.empty() || (words[0][0] != 's' && words[0][0] != 'S')) continue;
      block.count = std::atoi(words[0].c_str() + 1);
      stage = block.count > 0 ? Stage::Names : Stage::Vectors;
      continue;
    }
    if (stage == Stage::Names) {
      for (const std::string& w : name_words(line)) {
        if (static_cast<int>(block.names.size()) >= block.count) break;
        if (w == "->") {
          block.inputs = static_cast<int>(block.names.size());
        } else {
          block.names.push_back(w);
        }
      }
      if (static_cast<int>(block.names.size()) >= block.count) stage = Stage::Vectors;
      continue;
    }
    if (!line.empty() && line[0] == '$') {
      if (++markers == 2) finish();
      continue;
    }
    std::string vector;
    for (const std::string& w : SplitWords(line, kVectorBreaks)) vector += w;
    if (vector.empty()) continue;
    // Exactly one character per signal: a longer line would spill into the next signal, a
    // shorter one would leave signals without a value.
    if (vector.size() != static_cast<std::size_t>(block.count)) {
      log.log_printf(channel::kReport, "Invalid number of test vectors in %s\n", file_name.c_str());
      return 1;
    }
    block.texts.push_back(vector);
  }
  if (stage == Stage::Vectors) finish();
  return 0;
}

int ReadVectorFile(const std::string& file_name, const PinOfName& pin_of, const VectorLayout& layout,
                   std::vector<std::string>& vectors, Log& log) {
  if (file_name.empty()) return 1;
  const std::optional<std::string> text = platform::read_regular_file(file_name);
  if (!text) {
    log.log_printf(channel::kReport | channel::kDebugOnly, "*** Cannot read test vector file %s\n",
                   file_name.c_str());
    return 1;
  }
  return ReadVectorText(*text, file_name, pin_of, layout, vectors, log);
}

PinOfName DevicePins(const Device& device) {
  return [&device](std::string_view name) {
    for (const auto& cell : device.cells)
      if (cell->pin_cluster != nullptr && cell->pin >= 1 && cell->pin <= kPinCount &&
          StrCaseCmp(cell->pin_cluster->name, name) == 0)
        return cell->pin;
    return 0;
  };
}

}  // namespace drom::small

// The plain Berkeley PLA form: the design's cover for a device without a fitter.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "compiler/phases/output/pla_file.hpp"

namespace drom::output {
namespace {

constexpr std::size_t kCellPol = 5;  // u8 in a dl_cell

// A frame the plain form writes: a symbol of its own with a name not beginning with "."
// and not a field, intermediate or function.
const common::Frame* plain_frame(const DesignGroup& design, std::size_t symbol) {
  // The pointer returned leads into design.frames, so it holds only while that table is left
  // unchanged. Null means the symbol adds no rows.
  const DesignSymbol& s = design.symbols[symbol];
  if (s.first_frame < 0 || static_cast<std::size_t>(s.first_frame) >= design.frames.size()) return nullptr;
  if (s.name.starts_with('.')) return nullptr;
  const auto kind = s.kind();
  if (kind == common::kSymField || kind == common::kSymIntermediate || kind == common::kSymFunction)
    return nullptr;
  return &design.frames[static_cast<std::size_t>(s.first_frame)].frame;
}

// Kinds 5, 9 and 10 are in this list and in the output list, so one symbol can have both an input
// and an output column.
bool is_input_kind(std::uint8_t kind) {
  return kind == 5 || kind == 6 || kind == 7 || kind == 9 || kind == 10 || kind == 12 || kind == 13;
}
bool is_output_kind(std::uint8_t kind) {
  return kind == 2 || kind == 5 || kind == 8 || kind == 9 || kind == 10;
}

// A label already as long as the width is neither cut nor followed by a blank.
std::string padded(const char* label, std::size_t width) {
  std::string text = label;
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// An inverting output cell: the pin carries the complement of the cover's sum.
bool inverted_cell(const OutputDevice& device, const DesignSymbol& symbol) {
  // A symbol without a cell in the device's table counts as not inverted.
  if (symbol.cell_index < 0 || static_cast<std::size_t>(symbol.cell_index) >= device.cell_count())
    return false;
  const std::uint8_t pol = device.cell(static_cast<std::size_t>(symbol.cell_index)).u8(kCellPol);
  return pol == 1 || pol == 5 || pol == 6;
}

// Name Q with extension d gives "!Q.d" when complemented and "Q.d" when not.
std::string column_name(const DesignSymbol& symbol, bool complemented) {
  std::string text = complemented ? "!" : "";
  text += symbol.name;
  if (!symbol.ext.empty()) text += "." + symbol.ext;
  return text;
}

// "# Inputs  " (or "# Outputs ") and the names, four to a line.
std::string name_comment(const char* head, const std::vector<std::string>& names) {
  std::string text;
  // The fifth name starts a new line, indented to stand under the first. With no names the head is
  // left out and only the line end remains.
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += i == 0 ? head : (i % 4 == 0 ? "\n#         " : "");
    text += names[i] + " ";
  }
  return text + "\n";
}

}  // namespace

// Works in two passes over the same frames. The first finds which variables need a column, the
// second writes the rows over those columns. They cannot be joined, since a later frame may still
// add a column that earlier rows must have.
std::string plain_pla_text(const DesignGroup& design, const OutputDevice& device,
                           const PlainPlaTitle& title) {
  const std::size_t count = design.symbols.size();
  std::vector<const common::Frame*> frames(count, nullptr);
  std::vector<bool> input(count, false);
  std::vector<bool> output(count, false);
  bool any_row = false;
  for (std::size_t s = 0; s < count; ++s) {
    frames[s] = plain_frame(design, s);
    if (frames[s] == nullptr) continue;
    const common::Frame& frame = *frames[s];
    // Limited to the symbol count as well, because v also indexes design.symbols. The second pass
    // needs only the nvars test, as its columns are taken from that table.
    const std::size_t vars = std::min<std::size_t>(count, frame.header().nvars);
    for (std::size_t r = 0; r < frame.rows(); ++r) {
      if (pla_row_deleted(frame, r)) continue;
      any_row = true;
      for (std::size_t v = 0; v < vars; ++v) {
        const auto kind = design.symbols[v].kind();
        // Reading a variable (plane B) asks for an input column and driving it (plane A) for an
        // output column.
        if (is_input_kind(kind) && frame.test(r, common::kPlaneB, v)) input[v] = true;
        if (is_output_kind(kind) && frame.test(r, common::kPlaneA, v)) output[v] = true;
      }
    }
  }
  std::vector<std::size_t> inputs;
  std::vector<std::size_t> outputs;
  std::vector<std::string> input_names;
  std::vector<std::string> output_names;
  for (std::size_t s = 0; s < count; ++s) {
    const DesignSymbol& symbol = design.symbols[s];
    // Once there is any undeleted row, each pin gets an input column even if no term reads it.
    // Without such a row there are no columns at all.
    if (input[s] || (any_row && symbol.kind() == common::kSymPin)) {
      inputs.push_back(s);
      // The two constants are listed by their value, "0" or "1", instead of a symbol name.
      if (s <= 1) {
        input_names.push_back(std::to_string(s));
      } else {
        // For an input the "!" comes from the symbol's own polarity flag; for an output it comes
        // from the device cell.
        input_names.push_back(column_name(symbol, (symbol.flags & common::kSymDpol) != 0));
      }
    }
    if (output[s]) {
      outputs.push_back(s);
      output_names.push_back(column_name(symbol, inverted_cell(device, symbol)));
    }
  }

  std::string rows;
  std::size_t row_count = 0;
  for (std::size_t s = 0; s < count; ++s) {
    if (frames[s] == nullptr) continue;
    const common::Frame& frame = *frames[s];
    for (std::size_t r = 0; r < frame.rows(); ++r) {
      if (pla_row_deleted(frame, r)) continue;
      // Must count exactly the rows that the loop writes, as ".p" reports this number.
      ++row_count;
      for (const std::size_t v : inputs) {
        const bool in_frame = v < frame.header().nvars;
        if (!in_frame || !frame.test(r, common::kPlaneB, v)) {
          rows += '-';
        } else {
          // The value is written as the frame holds it. An active-low input is not inverted here
          // and shows only as "!" in the name comment.
          rows += frame.test(r, common::kPlaneC, v) ? '1' : '0';
        }
      }
      rows += ' ';
      for (const std::size_t v : outputs) {
        // An output the row does not drive is written '~', where the fitter form writes '0'.
        rows += v < frame.header().nvars && frame.test(r, common::kPlaneA, v) ? '1' : '~';
      }
      rows += '\n';
    }
  }

  const common::ByteView info = device.info();
  std::string text = "# Berkeley PLA format generated using\n#\n";
  text += "# " + padded(kPlaProgram, 16) + kPlaVersion + "\n";
  // The library part joins three values with dashes: the header's revision text, the header word
  // and the device's own revision.
  text += "# " + padded("Device", 16) + design.device_name + "  Library " + title.library_revision + "-" +
          std::to_string(title.library_word) + "-" + std::to_string(info.u16(common::info_field::kRevision)) +
          "\n";
  text += "# " + padded("Created", 16) + title.created + "\n";
  static const char* const kLabels[kHeaderTextCount] = {"Name",     "Partno",  "Revision", "Date",
                                                        "Designer", "Company", "Assembly", "Location"};
  for (std::size_t i = 0; i < kHeaderTextCount; ++i)
    text += "# " + padded(kLabels[i], 16) + design.texts[i] + "\n";
  text += "#\n";
  text += name_comment("# Inputs  ", input_names);
  text += name_comment("# Outputs ", output_names);
  text += ".i " + std::to_string(inputs.size()) + "\n";
  text += ".o " + std::to_string(outputs.size()) + "\n";
  // The number of rows that follow: deleted rows are not written, so they are not counted.
  text += ".p " + std::to_string(row_count) + "\n";
  text += rows;
  text += ".end\n";
  return text;
}

}  // namespace drom::output

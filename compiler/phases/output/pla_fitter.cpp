// The fitter form of the Berkeley PLA file: directive lines, named columns, merged rows.
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/common/file_names.hpp"
#include "compiler/phases/output/pla_columns.hpp"
#include "compiler/phases/output/pla_file.hpp"
#include "compiler/phases/output/runfit_file.hpp"

namespace drom::output {

using common::equal_ignoring_case;

namespace {

// Cuts only trailing blanks, so tabs and line ends stay. An empty or all-blank text gives an empty
// string.
std::string trim_right(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string upper(std::string text) {
  common::str_upper(text);
  return text;
}

// One row of the cover: I input characters and O output characters; merged rows are dropped.
struct CoverRow {
  // One character per input column: '1', '0', or '-' where the term does not read the column.
  // merge_rows compares rows by this string alone.
  std::string inputs;
  std::string outputs;
  // Set by merge_rows on a row already folded into an earlier one. The row stays in the vector and
  // the writer passes over it.
  bool merged = false;
};

// Goes through the symbols in order and turns each undeleted row of a symbol's frame into one
// CoverRow. Every row is built over the same input and output columns, so all rows have equal
// lengths, which merge_rows relies on.
std::vector<CoverRow> build_rows(const PlaColumns& columns, const PlaLetters& letters, int fitter) {
  // Which input columns are written inverted: active-low inputs that are not the feedback
  // of a register (on fitter 13 also those of a register without a "t" output).
  std::vector<bool> invert;
  // Runs parallel to columns.inputs(): invert[i] belongs to the i-th input column, not to variable
  // i.
  for (const std::size_t v : columns.inputs()) {
    const bool reg_ok = !columns.registered(v) || (fitter == 13 && !columns.output_sibling_has(v, "t"));
    invert.push_back(!letters.true_inputs && columns.dpol(v) && reg_ok);
  }
  // The constant-0 columns: a row holding one of them is forced off.
  std::vector<std::size_t> zeros;
  for (std::size_t v = 0; v < columns.size(); ++v)
    if (columns.constant0(v)) zeros.push_back(v);
  std::vector<CoverRow> rows;
  for (std::size_t s = 0; s < columns.size(); ++s) {
    const common::Frame* frame = columns.frame(s);
    if (frame == nullptr) continue;
    const std::size_t nvars = frame->header().nvars;
    // Counts the XOR splits passed so far in this frame, and so tells which operand the current
    // row belongs to. Deleted rows are skipped before their split flag is looked at, so they never
    // advance it.
    int splits_before = 0;
    for (std::size_t r = 0; r < frame->rows(); ++r) {
      if (pla_row_deleted(*frame, r)) continue;
      CoverRow row;
      const auto& inputs = columns.inputs();
      for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::size_t v = inputs[i];
        // Plane B tells whether the term reads the variable and plane C with which value. A
        // variable at or beyond nvars is not in this frame and counts as not read.
        if (v >= nvars || !frame->test(r, common::kPlaneB, v)) {
          row.inputs += '-';
        } else {
          row.inputs += frame->test(r, common::kPlaneC, v) != invert[i] ? '1' : '0';
        }
      }
      // A forced-off row is still written and counted, but with '0' in every output column, so it
      // adds nothing when it is merged.
      bool forced_off = false;
      for (const std::size_t v : zeros) {
        if (v < nvars && frame->test(r, common::kPlaneB, v)) forced_off = true;
      }
      for (const std::size_t u : columns.outputs()) {
        const bool on = !forced_off && u < nvars && frame->test(r, common::kPlaneA, u);
        // An output with n splits takes n + 1 characters, one per XOR operand, and the row marks
        // the one it belongs to. With n = 1, a row before the split gives "10" and a row after it
        // "01". A row past the last operand leaves the block at zeros.
        const int n = columns.xor_count(u);
        if (n == 0) {
          row.outputs += on ? '1' : '0';
          continue;
        }
        std::string block(static_cast<std::size_t>(n) + 1, '0');
        if (on && splits_before <= n) block[static_cast<std::size_t>(splits_before)] = '1';
        row.outputs += block;
      }
      // Counted only after the row's own outputs are written, because the flagged row still
      // belongs to the left operand. If the second of three rows has the flag, their blocks are
      // "10", "10" and "01".
      if ((frame->flags(r) & common::kRowXorSplit) != 0) ++splits_before;
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

// Rows with equal inputs become one row whose outputs are their union: each row goes into
// the first row of its inputs, found through a map of the inputs seen.
void merge_rows(std::vector<CoverRow>& rows) {
  // The keys are views into the rows' own input strings. The vector must not grow, shrink or be
  // reordered while the map is in use, which is why duplicates are flagged and not erased.
  std::unordered_map<std::string_view, std::size_t> first_of;
  for (std::size_t j = 0; j < rows.size(); ++j) {
    // When the inputs are already known, emplace inserts nothing and returns the earlier entry.
    // The first row therefore keeps its place, and the cover keeps the order of first appearance.
    const auto [at, fresh] = first_of.emplace(rows[j].inputs, j);
    if (fresh) continue;
    CoverRow& first = rows[at->second];
    // For example "1-0 10" followed by "1-0 01" leaves the single row "1-0 11".
    for (std::size_t k = 0; k < rows[j].outputs.size(); ++k) {
      if (rows[j].outputs[k] == '1') first.outputs[k] = '1';
    }
    rows[j].merged = true;
  }
}

// Gives "A+:3 " for name A, mark "+" and number 3. With omit_zero a number of 0 drops the colon
// too, giving "A+ ". The closing blank separates the entries.
std::string pin_entry(const DesignSymbol& symbol, const std::string& mark, unsigned number, bool omit_zero) {
  std::string entry = symbol.name + mark;
  if (!(omit_zero && number == 0)) {
    entry += ':';
    entry += std::to_string(number);
  }
  return entry + " ";
}

// Right-aligned to at least two characters: 7 gives " 7", 12 gives "12", and 100 stays whole.
std::string count_text(std::size_t count) {
  std::string text = std::to_string(count);
  if (text.size() < 2) text.insert(0, 2 - text.size(), ' ');
  return text;
}

std::string pins_and_nodes(const PlaColumns& columns, const PlaWords& words, const PlaLetters& letters,
                           int fitter, unsigned pin_count) {
  std::string pins;
  std::string nodes;
  std::size_t pin_total = 0;
  std::size_t node_total = 0;
  const std::string plus = letters.no_plus ? "" : "+";
  // Symbols 0 and 1 are the constants, not pins or nodes, so the walk starts at 2.
  for (std::size_t s = 2; s < columns.size(); ++s) {
    const DesignSymbol& symbol = columns.symbol(s);
    if (symbol.name.starts_with('.')) continue;
    if (symbol.kind() == common::kSymPin) {
      // With true_inputs build_rows inverts no column, so a low polarity has to show here as "-".
      // Without that letter only a registered active-low pin gets the mark.
      const bool low = columns.dpol(s) && (letters.true_inputs || columns.registered(s));
      pins += pin_entry(symbol, low ? "-" : plus, symbol.pin, letters.omit_zero_pin);
      ++pin_total;
    } else if (symbol.kind() == common::kSymNode) {
      const bool low = letters.true_inputs && columns.dpol(s);
      unsigned number = symbol.pin;
      // For these two fitters, numbers past the device's pins restart at 2: with 44 pins, number
      // 45 becomes 2 and 46 becomes 3.
      if ((fitter == 10 || fitter == 13) && number > pin_count) number = number - pin_count + 1;
      nodes += pin_entry(symbol, low ? "-" : plus, number, letters.omit_zero_pin);
      ++node_total;
    }
  }
  std::string text;
  if (pin_total > 0)
    text += words.prefix + " " + words.pins + "  " + count_text(pin_total) + " " + pins + "\n";
  if (node_total > 0)
    text += words.prefix + " " + words.nodes + " " + count_text(node_total) + " " + nodes + "\n";
  return text;
}

// One line per group symbol with a frame: the group's name, then the names its terms read.
std::string group_lines(const DesignGroup& design, const PlaWords& words) {
  std::string text;
  for (const DesignSymbol& symbol : design.symbols) {
    if (symbol.kind() != common::kSymGroup || symbol.first_frame < 0 ||
        static_cast<std::size_t>(symbol.first_frame) >= design.frames.size())
      continue;
    const common::Frame& frame = design.frames[static_cast<std::size_t>(symbol.first_frame)].frame;
    // The line is headed by the name of the frame's first variable, not by the name of the group
    // symbol found in the loop. A group whose variable is negative or outside the symbol table
    // gets no line.
    const int owner = frame_first_var(frame);
    if (owner < 0 || static_cast<std::size_t>(owner) >= design.symbols.size()) continue;
    std::string line = upper(design.symbols[static_cast<std::size_t>(owner)].name) + " ";
    const std::size_t vars = std::min<std::size_t>(frame.header().nvars, design.symbols.size());
    for (std::size_t r = 0; r < frame.rows(); ++r) {
      if (pla_row_deleted(frame, r)) continue;
      // Names are added row by row without a check for repeats, so a variable read by two terms
      // appears twice.
      for (std::size_t v = 0; v < vars; ++v) {
        if (!frame.test(r, common::kPlaneB, v)) continue;
        std::string name = design.symbols[v].name;
        // Everything from "$demorg" on is cut, so that the line shows the plain name in front of
        // it.
        const std::size_t cut = name.find("$demorg");
        if (cut != std::string::npos) name.resize(cut);
        line += name + " ";
      }
    }
    text += words.prefix + " " + words.group + " " + line + "\n";
  }
  return text;
}

// Picks the device text in a fixed order: the fitter name from the device data, then the property
// file's own DEVICE line, then the design's device name.
std::string device_lines(const std::string& prefix, const std::string& fitter_device,
                         const std::string& device_name, bool device_line_given) {
  const auto fixed = [&](const char* device, const char* package) {
    return prefix + " DEVICE " + device + "\n" + prefix + " PACKAGE " + package + "\n";
  };
  if (!fitter_device.empty()) {
    // This text is compared with its leading blank and in exact case, whereas the design's device
    // name below is compared without regard to case.
    const std::string head = fitter_device.substr(0, 6);
    if (head == " c374t") return fixed("C374", "CYC374TQFP");
    if (head == " c373t") return fixed("C373", "CYC373TQFP");
    return prefix + " DEVICE  " + fitter_device + "\n";
  }
  // The property file's DEVICE line is already in the output through settings.property_lines, so a
  // second one is not added.
  if (device_line_given) return {};
  if (equal_ignoring_case(device_name, "c374t")) return fixed("C374", "CYC374TQFP");
  if (equal_ignoring_case(device_name, "c373t")) return fixed("C373", "CYC373TQFP");
  return prefix + " DEVICE  " + device_name + "\n";
}

}  // namespace

std::string pla_module_name(std::string_view name) {
  // "COUNTER 12" is first shortened to "COUNTER " and then cut at the blank to "COUNTER"; "a.b.c"
  // gives "a.b". A dot counts only when the eight characters hold no blank.
  std::string module(name.substr(0, 8));
  std::size_t cut = module.rfind(' ');
  if (cut == std::string::npos) cut = module.rfind('.');
  if (cut != std::string::npos) module.resize(cut);
  return module;
}

std::string fitter_pla_text(const DesignGroup& design, const OutputDevice& device,
                            const FitterPlaSettings& settings, common::MessageReporter& messages) {
  const int fitter = settings.fitter;
  const common::ByteView info = device.info();
  const PlaLetters letters = PlaLetters::parse(info.text(kInfoPlaLetters, 20));
  const PlaWords words = PlaWords::select(letters);
  const std::string& p = words.prefix;
  const PlaColumns columns(design);
  const PlaLabels labels = pla_labels(columns, device, letters, fitter, messages);
  std::vector<CoverRow> rows = build_rows(columns, letters, fitter);
  merge_rows(rows);

  // Trimmed before the module name is taken, because pla_module_name cuts at the last blank and
  // would otherwise find a trailing one.
  const std::string name = trim_right(design.text(HeaderText::Name));
  const std::string module = pla_module_name(name);
  std::string text;
  if (letters.tool_line) text += p + " TOOL DROM\n";
  text += std::string("# Berkeley PLA format generated using ") + kPlaProgram + " " + kPlaVersion + "\n";
  text += "# Created  " + settings.created + "\n";
  text += "#\n";
  static const char* const kLabels[kHeaderTextCount] = {"Name",     "Partno",  "Revision", "Date",
                                                        "Designer", "Company", "Assembly", "Location"};
  for (std::size_t i = 0; i < kHeaderTextCount; ++i) {
    std::string label = kLabels[i];
    label.resize(12, ' ');
    text += "#    " + label + trim_right(design.texts[i]) + "\n";
  }
  text += "#\n";
  text += p + " TITLE  " + name + "\n";
  if (fitter == 13) text += p + " TITLE  " + trim_right(design.text(HeaderText::Partno)) + "\n";
  // These lines bring their own line ends, so none is added here.
  text += settings.property_lines;
  text += p + " MODULE  " + module + "\n";
  if (!words.jedec.empty()) text += p + " " + words.jedec + "  " + module + "\n";
  if (!letters.no_device) {
    text += device_lines(p, info.text(kInfoFitterDevice, 20), design.device_name, settings.device_line_given);
  }
  // The first character of the format is not part of the command, so a format of one character
  // gives no COMMAND line.
  if (design.format.size() > 1) {
    const std::string command = trim_right(std::string_view(design.format).substr(1));
    if (fitter == 13) text += p + " COMMAND 1 _" + command + "\n";
    if (fitter == 10) text += p + " COMMAND " + command + "\n";
  }
  if (settings.security) text += "#$ PROPERTY DROM SECURITY = ON\n";
  text += pins_and_nodes(columns, words, letters, fitter, info.u8(common::info_field::kPinCount));
  if ((fitter == 1 || fitter == 10 || fitter == 13) && !words.group.empty())
    text += group_lines(design, words);
  // These two counts have to match the lengths of the two strings in each cover row, so the column
  // widths and build_rows must change together.
  text += ".i " + std::to_string(columns.input_width()) + "\n";
  text += ".o " + std::to_string(columns.output_width()) + "\n";
  if (!letters.no_type) text += ".type f\n";
  text += labels.ilb;
  text += labels.ob;
  text += ".phase " + labels.phase + "\n";
  std::string body;
  // The body is gathered first because ".p" stands before the rows and needs their final number:
  // five rows with two of them merged away give ".p 3".
  std::size_t written = 0;
  for (const CoverRow& row : rows) {
    if (row.merged) continue;
    body += row.inputs + " " + row.outputs + "\n";
    ++written;
  }
  // The count of the rows that follow: merged and deleted rows are not among them.
  text += ".p " + std::to_string(written) + "\n";
  text += body;
  text += ".e\n";
  return text;
}

}  // namespace drom::output

// Columns and column labels of the fitter-form PLA file.
#include "compiler/phases/output/pla_columns.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>

#include "compiler/common/file_names.hpp"
#include "compiler/phases/output/output_messages.hpp"
#include "compiler/phases/output/pla_file.hpp"

namespace drom::output {

using common::equal_ignoring_case;

namespace {

// A symbol rejected here keeps a null frame pointer, so its rows are not read when columns are
// marked. It can still become a column itself when a written row of another symbol names it.
bool frame_written(const DesignSymbol& s) {
  if (s.name.starts_with('.')) return false;
  const auto kind = s.kind();
  return kind != common::kSymField && kind != common::kSymIntermediate && kind != common::kSymFunction &&
         kind != common::kSymGroup;
}

// Gives the mark for a literal in plane B. Kinds 6 and 7 are constants and get their own bits, so
// using them in a row does not by itself create an input column; a result of 0 leaves the symbol's
// marks as they were.
std::uint8_t input_mark(std::uint8_t kind) {
  switch (kind) {
    case 2:
    case 5:
    case 9:
    case 10:
    case 12:
    case 13:
      return kColumnInput;
    case 6:
      return kColumnConstant0;
    case 7:
      return kColumnConstant1;
    default:
      return 0;
  }
}

// Not the same set as in input_mark: kind 8 can be an output but not an input column, while kinds
// 12 and 13 can only be inputs.
bool output_kind(std::uint8_t kind) { return kind == 2 || kind == 5 || kind == 8 || kind == 9 || kind == 10; }

// The input-output form of a register control's extension when the register is fed by a
// "dq" or "lq" input; empty for any other extension.
std::string io_form(std::string_view ext) {
  static constexpr std::array<std::array<const char*, 2>, 6> kForms = {{
      {"ar", "ioar"},
      {"sr", "iosr"},
      {"ap", "ioap"},
      {"sp", "iosp"},
      {"ck", "iock"},
      {"ckmux", "iockmux"},
  }};
  for (const auto& form : kForms) {
    if (equal_ignoring_case(ext, form[0])) return form[1];
  }
  return {};
}

// Line of labels: the keyword in six columns, a break before an entry once the line
// passed column 60.
class LabelLine {
 public:
  // The keyword is kept as a pointer, so it must outlive the object; string literals do.
  LabelLine(const char* keyword, bool no_breaks) : keyword_(keyword), no_breaks_(no_breaks) {}

  void begin_entry() {
    // Column 0 means that nothing has been written yet, so the keyword appears once, before the
    // first entry. The width is tested only between entries: an entry begun at column 58 with 10
    // characters runs to 68, and the next one then starts a new line at column 6.
    if (column_ == 0) {
      std::string head = keyword_;
      head.resize(std::max<std::size_t>(head.size(), 6), ' ');
      text_ += head;
      column_ = 6;
    } else if (column_ > 60) {
      text_ += "\n      ";
      column_ = 6;
    }
    // Restarting the count at each entry stops it from adding up over the line. The value must not
    // be 0, or the keyword would be written again.
    if (no_breaks_) column_ = 1;
  }
  void add(std::string_view text) {
    text_ += text;
    column_ += text.size();
  }
  // Counted once more: the register suffixes of the output labels.
  void count_again(std::size_t characters) { column_ += characters; }
  // The keyword is written by the first entry, so a line without entries comes out as a bare line
  // end.
  std::string finish() { return text_ + "\n"; }

 private:
  const char* keyword_;
  bool no_breaks_;
  std::size_t column_ = 0;
  std::string text_;
};

}  // namespace

// Letters are case-sensitive ('p' and 'P' are different switches), their order and repetition do
// not matter, and unknown letters are ignored.
PlaLetters PlaLetters::parse(std::string_view letters) {
  PlaLetters l;
  const auto has = [&](char c) { return letters.find(c) != std::string_view::npos; };
  l.true_inputs = has('o');
  l.amd = has('A');
  l.no_groups = has('G');
  l.jedec_line = has('J');
  l.omit_zero_pin = has('p');
  l.no_type = has('F');
  l.copy_tt2 = has('2');
  l.no_breaks = has('s');
  l.no_plus = has('P');
  l.tool_line = has('T');
  l.no_device = has('D');
  return l;
}

PlaWords PlaWords::select(const PlaLetters& letters) {
  PlaWords w;
  w.prefix = letters.amd ? "#AMD" : "#$";
  w.pins = letters.amd ? "PIN" : "PINS";
  w.nodes = letters.amd ? "NODE" : "NODES";
  // The A letter wins over G: with both present the group word is still "GROUP".
  w.group = letters.amd || !letters.no_groups ? "GROUP" : "";
  w.jedec = letters.jedec_line ? "JEDECFILE" : "";
  return w;
}

bool is_register_ext(std::string_view ext) {
  return ext.size() == 1 && std::string_view("dltjkrsDLTJKRS").find(ext[0]) != std::string_view::npos;
}

bool is_output_equation(const common::MappedSymbol& symbol) {
  const auto kind = symbol.kind();
  // Kind 8 may be an output column but is not an output equation, so pla_labels never puts a "-"
  // on it.
  if (kind != 2 && kind != 5 && kind != 9 && kind != 10) return false;
  return symbol.ext.empty() || (symbol.ext.size() == 1 &&
                                std::string_view("dtljkrs").find(symbol.ext[0]) != std::string_view::npos);
}

// Counts the split rows, not the operands: n splits separate n + 1 operands, which is why callers
// add 1.
int frame_xor_count(const common::Frame& frame) {
  int count = 0;
  for (std::size_t r = 0; r < frame.rows(); ++r) {
    if (!pla_row_deleted(frame, r) && (frame.flags(r) & common::kRowXorSplit) != 0) ++count;
  }
  return count;
}

// The first matching entry wins. A match with an empty text returns empty, which pla_labels takes
// as "write no suffix"; a key without a match is returned unchanged after a warning, so the label
// still shows the extension.
std::string ext_map_lookup(const OutputDevice& device, std::string_view key,
                           common::MessageReporter& messages) {
  const common::Section map = device.record().section(common::DlSection::PlaExt);
  for (std::size_t i = 0; i < map.count(); ++i) {
    const common::ByteView entry = map.entry(i);
    if (equal_ignoring_case(entry.text(0, kPlaExtKeyField), key)) return entry.text(20, kPlaExtTextField);
  }
  messages.warning(kUnknownExtension, key);
  return std::string(key);
}

// The object keeps a reference to the design, pointers to its frames and views of its symbol
// names, so the design must outlive it and its symbols and frames must not be added, removed or
// renamed meanwhile. The passes must stay in this order: any written frame can mark any symbol, so
// the column lists can be built only after all rows have been read.
PlaColumns::PlaColumns(const DesignGroup& design)
    : design_(design),
      frames_(design.symbols.size(), nullptr),
      marks_(design.symbols.size(), 0),
      xor_counts_(design.symbols.size(), 0) {
  const std::size_t count = design.symbols.size();
  for (std::size_t s = 0; s < count; ++s) {
    const DesignSymbol& symbol = design.symbols[s];
    if (symbol.first_frame < 0 || static_cast<std::size_t>(symbol.first_frame) >= design.frames.size())
      continue;
    const common::Frame& frame = design.frames[static_cast<std::size_t>(symbol.first_frame)].frame;
    xor_counts_[s] = frame_xor_count(frame);
    if (frame_written(symbol)) frames_[s] = &frame;
  }
  // The variables of every written row: its literals (plane B) and its outputs (plane A),
  // read word by word.
  const auto each_variable = [](const std::uint16_t* plane, std::size_t width, std::size_t vars, auto mark) {
    for (std::size_t word = 1; word < width; ++word) {
      // Word 0 holds no variables, so bit b of word w is variable (w - 1) * 16 + b; bit 3 of word
      // 2 is variable 19. The update clears the lowest set bit, so variables come in rising order
      // and the first one out of range ends the scan.
      for (std::uint16_t bits = plane[word]; bits != 0;
           bits = static_cast<std::uint16_t>(bits & (bits - 1))) {
        const std::size_t v = (word - 1) * 16 + static_cast<std::size_t>(std::countr_zero(bits));
        if (v >= vars) return;
        mark(v);
      }
    }
  };
  for (std::size_t s = 0; s < count; ++s) {
    if (frames_[s] == nullptr) continue;
    const common::Frame& frame = *frames_[s];
    // Limits the variables to existing symbols, since they index both marks_ and the symbol table.
    const std::size_t vars = std::min<std::size_t>(count, frame.header().nvars);
    for (std::size_t r = 0; r < frame.rows(); ++r) {
      if (pla_row_deleted(frame, r)) continue;
      // Marks are combined with OR, so a symbol used as a literal and also driven as an output
      // becomes a column on both sides.
      each_variable(frame.plane(r, common::kPlaneB), frame.width(), vars,
                    [&](std::size_t v) { marks_[v] |= input_mark(design.symbols[v].kind()); });
      each_variable(frame.plane(r, common::kPlaneA), frame.width(), vars, [&](std::size_t v) {
        if (output_kind(design.symbols[v].kind())) marks_[v] |= kColumnOutput;
      });
    }
  }
  for (std::size_t s = 0; s < count; ++s) {
    // Symbols are added in rising order, and the "first sibling" answers of input_sibling_ext and
    // xor_suffix depend on that.
    by_name_[design.symbols[s].name].push_back(s);
    if (input(s)) inputs_.push_back(s);
    if (output(s)) {
      outputs_.push_back(s);
      // Only the XOR splits of a column that is written widen the cover.
      output_width_ += 1 + static_cast<std::size_t>(xor_counts_[s]);
    }
  }
}

// The symbol itself does not count: a plain pin with a ".d" output sibling is registered, but the
// ".d" symbol alone is not. Hence pla_labels also tests the symbol's own extension.
bool PlaColumns::registered(std::size_t s) const {
  const std::vector<std::size_t>& named = named_like(s);
  return std::any_of(named.begin(), named.end(),
                     [&](std::size_t t) { return t != s && output(t) && is_register_ext(symbol(t).ext); });
}

// Symbol order decides, not the order of `exts`. The extension is returned as the symbol spells
// it, so callers must compare it ignoring case.
std::string PlaColumns::input_sibling_ext(std::size_t s, std::initializer_list<std::string_view> exts) const {
  for (const std::size_t t : named_like(s)) {
    if (t == s || !input(t)) continue;
    for (const std::string_view ext : exts) {
      if (equal_ignoring_case(symbol(t).ext, ext)) return symbol(t).ext;
    }
  }
  return {};
}

// Unlike registered and input_sibling_ext, this also accepts the symbol itself.
bool PlaColumns::output_sibling_has(std::size_t s, std::string_view ext) const {
  const std::vector<std::size_t>& named = named_like(s);
  return std::any_of(named.begin(), named.end(),
                     [&](std::size_t t) { return output(t) && equal_ignoring_case(symbol(t).ext, ext); });
}

int PlaColumns::register_kind(std::size_t s) const {
  const std::string feed = input_sibling_ext(s, {"dq", "lq"});
  int kind = feed.empty() ? 0 : (equal_ignoring_case(feed, "dq") ? 1 : 2);
  const std::string& ext = symbol(s).ext;
  const bool io_control = equal_ignoring_case(ext, "iock") || equal_ignoring_case(ext, "ioar") ||
                          equal_ignoring_case(ext, "ioap") || equal_ignoring_case(ext, "iosr") ||
                          equal_ignoring_case(ext, "iosp");
  if (io_control) {
    // An "iod" input overrides whatever "dq" or "lq" gave, while "iol" counts only if neither was
    // found: with "lq" and "iod" siblings the result is 1.
    if (!input_sibling_ext(s, {"iod"}).empty()) return 1;
    if (kind == 0 && !input_sibling_ext(s, {"iol"}).empty()) kind = 2;
  }
  return kind;
}

std::string PlaColumns::xor_suffix(std::size_t s) const {
  for (const std::size_t t : named_like(s)) {
    if (!output(t) || !is_register_ext(symbol(t).ext)) continue;
    // The cast matters because tolower is undefined for negative char values other than EOF.
    const char ext = static_cast<char>(std::tolower(static_cast<unsigned char>(symbol(t).ext[0])));
    if (ext == 'd') return ".XORL_REG";
    if (ext == 't') return ".XORL_T";
    if (ext == 'l') return ".XORL_G";
    // The first register extension settles the answer, so j, k, r or s ends the search even if a
    // "d" follows. Each result contains ".XORL", which pla_labels relies on.
    return ".XORL";
  }
  return ".XORL";
}

// The phase text has one character per ".ob" label, in the same order, so the number of labels
// written for an output must stay at its XOR count plus 1.
PlaLabels pla_labels(const PlaColumns& columns, const OutputDevice& device, const PlaLetters& letters,
                     int fitter, common::MessageReporter& messages) {
  PlaLabels labels;
  LabelLine ilb(".ilb", letters.no_breaks);
  for (const std::size_t s : columns.inputs()) {
    const DesignSymbol& symbol = columns.symbol(s);
    ilb.begin_entry();
    std::string entry = symbol.name;
    if (!symbol.ext.empty()) {
      const std::string mapped = ext_map_lookup(device, symbol.ext, messages);
      if (!mapped.empty()) entry += "." + mapped;
    } else {
      // These fitters take the "reg" suffix from a "pin" or "io" input of the same name; the
      // others take it from a register output.
      const bool reg = (fitter == 3 || fitter == 10 || fitter == 13)
                           ? !columns.input_sibling_ext(s, {"pin", "io"}).empty()
                           : columns.registered(s);
      if (reg) {
        const std::string mapped = ext_map_lookup(device, "reg", messages);
        if (!mapped.empty()) entry += "." + mapped;
      }
    }
    ilb.add(entry + " ");
  }
  labels.ilb = ilb.finish();

  LabelLine ob(".ob", letters.no_breaks);
  for (const std::size_t s : columns.outputs()) {
    const DesignSymbol& symbol = columns.symbol(s);
    const int n = columns.xor_count(s);
    ob.begin_entry();
    std::string label = symbol.name;
    std::string text;  // the labels written for the entry
    const bool split_pair = fitter == 10 && n > 0;
    if (split_pair) {
      if (n > 1) messages.fatal(kTooManyXorGates, symbol.name);
      label += columns.xor_suffix(s);
      std::string right = label;
      // Searching from the end finds the suffix even if the name contains the same text. Offset 4
      // is the L, so "q.XORL_REG" is paired with "q.XORR_REG".
      const std::size_t xorl = right.rfind(".XORL");
      right[xorl + 4] = 'R';
      text = label + " " + right;
    } else {
      if (!symbol.ext.empty()) {
        std::string map_ext = symbol.ext;
        if (fitter == 10 || fitter == 13) {
          const int kind = columns.register_kind(s);
          if (kind == 1 || (fitter == 13 && kind == 2)) {
            label += "_R";
            // These two characters are counted again when the whole text is added, so the line
            // breaks two columns earlier; the label itself is not affected.
            ob.count_again(2);
          } else if (fitter == 10 && kind == 2) {
            label += "_L";
            ob.count_again(2);
          }
        } else if (!columns.input_sibling_ext(s, {"dq", "lq"}).empty()) {
          map_ext = io_form(symbol.ext);
        }
        const std::string mapped = ext_map_lookup(device, map_ext, messages);
        if (!mapped.empty()) label += "." + mapped;
      }
      if (n == 0) {
        text = label;
      } else {
        // Two splits give three labels: "q.X1 q.X2 q.X3".
        for (int k = 1; k <= n + 1; ++k) text += (k > 1 ? " " : "") + label + ".X" + std::to_string(k);
      }
    }
    if (is_output_equation(symbol)) {
      // A register's own input column (".D", ".T", ...) is marked by its equation's polarity
      // alone: the pin's polarity is the "-" of its PINS entry, which the fitter applies
      // between the register and the pin, and the register feeds back its true value.
      // Marking the pin's polarity here as well would cancel it.
      const bool register_input = columns.registered(s) || is_register_ext(symbol.ext);
      // Where both polarities apply they cancel: with both flags set there is no "-", with just
      // one there is.
      const bool low =
          (register_input && fitter != 13) ? columns.lpol(s) : columns.dpol(s) != columns.lpol(s);
      // For an XOR output only the last label gets the "-", as inverting one operand inverts the
      // whole XOR.
      if (low) text += "-";
    }
    // '0': the rows are the output's complement (the mapping phase hands an output over so
    // when its own sum of products is too large); the fitter inverts them back.
    labels.phase.append(static_cast<std::size_t>(n) + 1, columns.complement_rows(s) ? '0' : '1');
    ob.add(text + " ");
  }
  labels.ob = ob.finish();
  return labels;
}

}  // namespace drom::output

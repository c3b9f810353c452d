/*
 * Builds a PALASM source text for one design group and writes it to a .pds file in the source's
 * directory. The text is made in a fixed order: title lines, the CHIP line, the pin list, then the
 * equations, where a symbol's frame becomes a sum of products, followed by clock, set, reset and
 * enable equations derived from the device's cross references. The parts append to one shared
 * text, while warnings collect as notes that are printed before the file is written. The
 * names-only form consults no device data.
 */
#include "compiler/phases/output/palasm_file.hpp"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "compiler/common/file_names.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/phases/output/output_file.hpp"
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {
namespace {

using common::kPlaneA;
using common::kPlaneB;
using common::kPlaneC;

// Ties a set or reset extension in the design to its PALASM suffix and to the connection number
// looked up when the output has no such symbol of its own.
struct SetResetRow {
  std::string_view extension;
  std::string_view suffix;
  std::uint16_t connection;
};
constexpr std::array<SetResetRow, 4> kSetReset = {{
    {"ap", ".SETF", 5},
    {"sp", ".SETF", 3},
    {"ar", ".RSTF", 7},
    {"sr", ".RSTF", 6},
}};

// Connection kinds of the clock and output-enable lookups, and the pin kinds of the
// candidates.
constexpr std::uint16_t kClockConnection = 15;
constexpr std::uint16_t kEnableConnection = 17;

namespace info_at {
constexpr std::size_t kGroundPin = 2;
constexpr std::size_t kSupplyPin = 3;
constexpr std::size_t kPinCount = 8;
constexpr std::size_t kAddedPositions = 12;
}  // namespace info_at
constexpr std::size_t kPinKind = 5;
constexpr std::size_t kCellCid = 0;

constexpr std::size_t kPinListColumns = 60;

class PalasmWriter {
 public:
  PalasmWriter(const DesignGroup& design, const OutputDevice& device, bool names_only)
      : design_(design), device_(device), names_only_(names_only) {}

  PalasmText run(std::string_view source);

 private:
  // An offset past the record reads as 0, which pin_list() can use as it is: positions start at 1,
  // so a supply or ground of 0 matches no pin.
  unsigned info_u8(std::size_t at) const {
    try {
      return device_.info().u8(at);
    } catch (const std::out_of_range&) {
      return 0;
    }
  }
  unsigned info_u16(std::size_t at) const {
    try {
      return device_.info().u16(at);
    } catch (const std::out_of_range&) {
      return 0;
    }
  }
  std::optional<unsigned> pin_kind(const DesignSymbol& s) const {
    if (s.pin_index < 0) return std::nullopt;
    try {
      return device_.pin_entry(static_cast<std::size_t>(s.pin_index)).u8(kPinKind);
    } catch (const std::out_of_range&) {
      return std::nullopt;
    }
  }
  std::optional<unsigned> cell_cid(const DesignSymbol& s) const {
    if (s.cell_index < 0) return std::nullopt;
    try {
      return device_.cell(static_cast<std::size_t>(s.cell_index)).u16(kCellCid);
    } catch (const std::out_of_range&) {
      return std::nullopt;
    }
  }
  int lookup(const DesignSymbol& s, unsigned pin, std::uint16_t connection) const {
    try {
      return device_.xref_lookup(&s, static_cast<std::uint16_t>(pin), connection);
    } catch (const std::out_of_range&) {
      return -1;
    }
  }

  const FrameRecord* frame_of(const DesignSymbol& s) const {
    if (s.first_frame < 0 || static_cast<std::size_t>(s.first_frame) >= design_.frames.size()) return nullptr;
    return &design_.frames[static_cast<std::size_t>(s.first_frame)];
  }
  const DesignSymbol* sibling(const DesignSymbol& s, std::string_view extension) const {
    for (const DesignSymbol& other : design_.symbols)
      if (other.name == s.name && other.ext == extension) return &other;
    return nullptr;
  }

  void pin_list(std::string_view chip_name);
  void equations();
  void additions(const DesignSymbol& s);
  // One variable, complemented when `true_flag` is false; sets last_width_.
  void variable(std::size_t index, bool true_flag);
  // One sum of products; without left side the continuation lines are indented by `indent`.
  void sum(const FrameRecord* frame, bool left_side, std::size_t indent);
  // Ends the line and indents the next one by `indent` blanks.
  void new_line(std::size_t indent) {
    out_ += '\n';
    out_.append(indent, ' ');
  }

  const DesignGroup& design_;
  const OutputDevice& device_;
  bool names_only_;
  PalasmText result_;
  // Alias of result_.text, declared after result_ because members are initialised in declaration
  // order. run() moves result_ out at its end, so a writer serves for one run.
  std::string& out_ = result_.text;
  // Width of the last symbol written, with its suffix but without slash or blank; sum() uses it as
  // the indent of continuation lines. Constants leave it unchanged.
  std::size_t last_width_ = 0;
  std::vector<const DesignSymbol*> clocks_;
  const DesignSymbol* enable_ = nullptr;
};

void PalasmWriter::variable(std::size_t index, bool true_flag) {
  if (index >= design_.symbols.size()) return;
  const DesignSymbol& s = design_.symbols[index];
  const char* slash = true_flag ? "" : "/";
  switch (s.kind()) {
    case common::kSymField:
    case common::kSymPin:
    case common::kSymIntermediate:
    case common::kSymNode:
      out_ += slash + s.name + " ";
      last_width_ = s.name.size();
      break;
    case common::kSymPinExtension:
    case common::kSymCreated:
    case common::kSymNodeExtension: {
      out_ += slash;
      const auto suffix = palasm_suffix(s.ext);
      // The bare colon is written without a trailing blank so that the "= " added by sum()
      // completes it: q becomes "q := ".
      if (suffix && *suffix == ":") {
        out_ += s.name + " :";
      } else if (suffix) {
        out_ += s.name + std::string(*suffix) + " ";
      } else {
        if (!names_only_) {
          result_.notes.emplace_back("WARNING: PDS2XNF does not support this macro configuration\n");
          result_.notes.push_back("         extension " + s.ext + " is ignored in output file \n");
        }
        out_ += s.name + " ";
      }
      last_width_ = s.name.size() + (suffix ? suffix->size() : 0);
      break;
    }
    case common::kSymConstant0:
      out_ += true_flag ? "GND " : "VCC ";
      break;
    case common::kSymConstant1:
      out_ += true_flag ? "VCC " : "GND ";
      break;
    default:
      break;
  }
}

void PalasmWriter::sum(const FrameRecord* record, bool left_side, std::size_t indent) {
  // A missing partner frame (a K without its J, an R without its S) or a frame without
  // rows is the empty sum: constant 0.
  const auto output_of = [&](const FrameRecord& r) -> const DesignSymbol* {
    if (r.output_symbol < 0 || static_cast<std::size_t>(r.output_symbol) >= design_.symbols.size())
      return nullptr;
    return &design_.symbols[static_cast<std::size_t>(r.output_symbol)];
  };
  const auto left = [&](std::size_t v) { variable(v, (design_.symbols[v].flags & common::kSymLpol) == 0); };
  if (record == nullptr || record->frame.rows() == 0) {
    if (!left_side) {
      out_ += "GND ";
    } else if (record != nullptr && output_of(*record) != nullptr) {
      left(static_cast<std::size_t>(record->output_symbol));
      out_ += "= GND \n\n";
    }
    return;
  }
  const common::Frame& frame = record->frame;
  const std::size_t nvars = std::min<std::size_t>(frame.header().nvars, design_.symbols.size());
  char joiner = '*';
  if (left_side) {
    bool named = false;
    // Row 0 names the outputs in plane A. One field among them switches the whole right side from
    // products to a comma-separated list.
    for (std::size_t v = 0; v < nvars; ++v) {
      if (!frame.test(0, kPlaneA, v)) continue;
      left(v);
      named = true;
      if (design_.symbols[v].kind() == common::kSymField) joiner = ',';
    }
    // A first row that names no output: the frame's own output symbol is the left side.
    if (!named && output_of(*record) != nullptr) left(static_cast<std::size_t>(record->output_symbol));
    indent = last_width_;
    out_ += "= ";
  }
  const bool list = joiner == ',';
  // Finding the last live row first keeps deleted rows at the end from leaving a dangling "+ ".
  // With rows 0 and 1 live and row 2 deleted, last is 1 and no operator follows row 1.
  std::size_t last = frame.rows();
  for (std::size_t r = 0; r < frame.rows(); ++r)
    if ((frame.flags(r) & kRowDeleted) == 0) last = r;
  bool first_of_frame = true;
  for (std::size_t r = 0; r < frame.rows(); ++r) {
    const std::uint16_t flags = frame.flags(r);
    if ((flags & kRowDeleted) != 0) continue;
    bool first_of_row = true;
    for (std::size_t v = 0; v < nvars; ++v) {
      // Plane B tells whether the variable takes part in the row, plane C whether it is true or
      // complemented. With a and not b in row 0 and c in row 1, a plain output y reads "y = a  *
      // /b" and, on the next line, "+ c" indented by one blank.
      if (!frame.test(r, kPlaneB, v)) continue;
      if (!(list ? first_of_frame : first_of_row)) out_ += std::string(" ") + joiner + " ";
      variable(v, frame.test(r, kPlaneC, v));
      first_of_row = false;
      first_of_frame = false;
      if (v == 0) break;  // a false term: nothing after the constant matters
    }
    if (r == last) {
      // Without a left side the line stays open, so the caller can close its parenthesis on it.
      if (left_side) new_line(indent);
      continue;
    }
    new_line(indent);
    // The XOR split row ends the left operand; any other row is joined by "+" (also one
    // whose "more" flag is missing, so that no two products stand without an operator).
    out_ += (flags & common::kRowXorSplit) != 0 ? ":+: " : "+ ";
  }
  if (left_side) out_ += list ? "\n\n" : "\n";
}

void PalasmWriter::pin_list(std::string_view palasm_name) {
  std::size_t column = 0;
  const auto put = [&](const std::string& text) {
    out_ += text;
    column += text.size();
    // The break comes after the text that passes column 60, so a name is not split; VCC and GND
    // add to the column but leave the break to the next put().
    if (column > kPinListColumns) {
      out_ += "\n";
      column = 0;
    }
  };
  if (names_only_) {
    for (const DesignSymbol& s : design_.symbols)
      if (s.kind() == common::kSymPin) put(s.name + " ");
    return;
  }
  unsigned positions = info_u8(info_at::kPinCount);
  // A chip named USER, as run() names an unrecognized device, gets the pin count alone without the
  // added positions.
  if (palasm_name != "USER") positions += info_u16(info_at::kAddedPositions);
  const unsigned supply = info_u8(info_at::kSupplyPin);
  const unsigned ground = info_u8(info_at::kGroundPin);
  for (unsigned p = 1; p <= positions; ++p) {
    if (p == supply) {
      out_ += "VCC ";
      column += 4;
      continue;
    }
    if (p == ground) {
      out_ += "GND ";
      column += 4;
      continue;
    }
    const DesignSymbol* found = nullptr;
    for (const DesignSymbol& s : design_.symbols) {
      if (s.kind() == common::kSymPin && s.pin == p) {
        found = &s;
        break;
      }
    }
    if (found == nullptr) {
      put("NC ");
    } else {
      put(std::string((found->flags & common::kSymDpol) != 0 ? "/" : "") + found->name + " ");
    }
  }
}

void PalasmWriter::additions(const DesignSymbol& s) {
  const std::string& ext = s.ext;
  const bool registered = ext == "d" || ext == "r" || ext == "k" || ext == "t" || ext == "l";
  // A ck symbol of the same name suppresses the derived clock; otherwise the first candidate with
  // a cross reference wins, and the break keeps it to one .CLKF line.
  if (registered && sibling(s, "ck") == nullptr) {
    for (const DesignSymbol* clock : clocks_) {
      if (lookup(s, clock->pin, kClockConnection) >= 0) {
        out_ += s.name + ".CLKF = " + clock->name + "\n\n";
        break;
      }
    }
  }
  if (registered) {
    for (const SetResetRow& row : kSetReset) {
      if (sibling(s, row.extension) != nullptr) continue;
      const int entry = lookup(s, s.pin, row.connection);
      if (entry < 0) continue;
      std::uint16_t owner = 0;
      try {
        owner = device_.xref(static_cast<std::size_t>(entry)).source_id;
      } catch (const std::out_of_range&) {
        continue;
      }
      // The symbol whose cell owns the far port carries the set or reset equation; one
      // without a frame has nothing to write.
      for (const DesignSymbol& other : design_.symbols) {
        // An empty optional never equals owner, so symbols without a readable cell are passed
        // over.
        if (cell_cid(other) != owner) continue;
        const FrameRecord* frame = frame_of(other);
        if (frame == nullptr) continue;
        const std::string head = s.name + std::string(row.suffix);
        out_ += head + " = ";
        // The extra 3 covers " = ": for q.SETF the indent is 6 + 3 = 9, which starts later rows
        // below the first product.
        sum(frame, false, head.size() + 3);
        out_ += "\n\n";
        break;
      }
    }
  }
  // The null test of enable_ must come before the lookup that reads its pin. An oe symbol of the
  // same name suppresses the derived enable, as ck does for the clock.
  if (s.cell_index >= 0 && enable_ != nullptr && lookup(s, enable_->pin, kEnableConnection) >= 0 &&
      s.pin <= info_u8(info_at::kPinCount) && sibling(s, "oe") == nullptr) {
    out_ += s.name + ".TRST = " + enable_->name + "\n\n";
  }
}

void PalasmWriter::equations() {
  if (!names_only_) {
    // This pass runs over the symbols before any equation is written, because additions() for an
    // early symbol may need a clock or enable listed later.
    for (const DesignSymbol& s : design_.symbols) {
      const auto kind = pin_kind(s);
      if (!kind) continue;
      if (s.ext != "ck" && (*kind == 5 || *kind == 12)) clocks_.push_back(&s);
      // A later match replaces an earlier one, so the last candidate in symbol order is used,
      // unlike the clocks, which are all kept.
      if (s.ext != "oe" && (*kind == 9 || *kind == 13)) enable_ = &s;
    }
  }
  for (const DesignSymbol& s : design_.symbols) {
    const FrameRecord* frame = frame_of(s);
    if (frame == nullptr || s.name.starts_with('.')) continue;
    if (s.kind() == common::kSymField || s.kind() == common::kSymIntermediate) continue;
    const std::string& ext = s.ext;
    if (ext == "s") continue;  // written with its partner r
    const std::size_t width = s.name.size() + 2;
    const std::string pad(width, ' ');
    if (ext == "t") {
      out_ += s.name + " := " + s.name + " :+:\n" + pad + "(";
      sum(frame, false, width);
      out_ += ")\n";
    } else if (ext == "k") {
      // The JK next state: a 1 is held while K is 0, and a 0 turns to 1 while J is 1. Without a j
      // frame the second sum is GND and only the hold term counts.
      out_ += s.name + " := " + s.name + " * /(";
      sum(frame, false, width);
      out_ += ") + \n" + pad + "/" + s.name + " * (";
      const DesignSymbol* j = sibling(s, "j");
      sum(j == nullptr ? nullptr : frame_of(*j), false, width);
      out_ += ")\n\n";
    } else if (ext == "j") {
      // written with its partner k
    } else if (ext == "r") {
      // The SR next state: a 1 is held while R is 0, or S sets it. Without an s frame the set term
      // is GND.
      out_ += s.name + " := " + s.name + " * /(";
      sum(frame, false, width);
      out_ += ") + \n" + pad + "(";
      const DesignSymbol* set = sibling(s, "s");
      sum(set == nullptr ? nullptr : frame_of(*set), false, width);
      out_ += ")\n\n";
    } else {
      // Here sum() writes the left side too, and the suffix of the extension chooses between "="
      // and ":=".
      sum(frame, true, 0);
    }
    if (!names_only_) additions(s);
  }
}

PalasmText PalasmWriter::run(std::string_view source) {
  static constexpr std::array<const char*, 6> kLabels = {"TITLE", "PATTERN", "REVISION",
                                                         "DATE",  "AUTHOR",  "COMPANY"};
  // design_.texts must hold at least six texts in the order of these labels; each label is padded
  // to 16 characters so the texts line up.
  for (std::size_t i = 0; i < kLabels.size(); ++i) {
    char label[24];
    std::snprintf(label, sizeof label, "%-16s", kLabels[i]);
    out_ += label + design_.texts[i] + "\n";
  }
  std::string palasm_name = "USER";
  if (const auto found = palasm_device_name(design_.device_name)) {
    palasm_name = *found;
  } else {
    result_.notes.push_back("WARNING:  " + design_.device_name + " is not recognized as a PALASM2 device\n");
    result_.notes.emplace_back("          Device name will be replaced by USER\n");
  }
  out_ += "\nCHIP " + common::make_out_name("", source, "") + " " + palasm_name + "\n";
  pin_list(palasm_name);
  out_ += "\n\nEQUATIONS\n\n";
  equations();
  return std::move(result_);
}

}  // namespace

PalasmText palasm_text(const DesignGroup& design, const OutputDevice& device, std::string_view source,
                       bool names_only) {
  return PalasmWriter(design, device, names_only).run(source);
}

void write_palasm(OutputRun& run, GroupContext& group) {
  const std::string path = common::make_out_name(common::dir_part(run.source), run.source, ".pds");
  const bool names_only = group.loaded_arch_kind == kArchNoFuseMapB;
  const PalasmText palasm = palasm_text(group.design, *group.device, run.source, names_only);
  // Notes go through "%s" because they hold design text, in which a percent sign would otherwise
  // be read as a format. They are printed first, so they appear even when the file cannot be
  // written.
  for (const std::string& line : palasm.notes) common::out_printf("%s", line.c_str());
  if (!write_text_file(path, palasm.text)) run.messages.fatal(kCouldNotOpen, path);
}

}  // namespace drom::output

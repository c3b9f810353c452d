/*
 * Writes a design group as text in three sections: pins and nodes, fields, and equations.
 * sim_write_group() opens the output if needed and writes what signal_group_text() joins together.
 * The equations come from the rows of the design's frames, where plane A marks the outputs a row
 * feeds, plane B the variables it uses and plane C their polarity. rows_by_output() indexes those
 * rows by output once, and rows_of() then picks the ones for each symbol.
 */
#include "compiler/phases/output/signal_file.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <vector>

#include "compiler/phases/output/absolute_file.hpp"
#include "compiler/phases/output/output_writers.hpp"
#include "compiler/phases/output/pin_index.hpp"

namespace drom::output {
namespace {

constexpr std::uint8_t kKindBits = 15;  // a list kind besides fields and groups
constexpr std::uint8_t kDemorgExempt = 2;
constexpr std::uint8_t kLosingAlternative = 5;

bool is_list_kind(std::uint8_t kind) {
  return kind == common::kSymField || kind == common::kSymGroup || kind == kKindBits;
}

bool deleted(const FrameRecord& f, std::size_t row) { return (f.flags(row) & kRowDeleted) != 0; }

// Null when the symbol has no valid frame number. listed() rejects such symbols, which is why the
// section writers may use the result without a test.
const FrameRecord* frame_of(const DesignGroup& design, const DesignSymbol& s) {
  if (s.first_frame < 0 || static_cast<std::size_t>(s.first_frame) >= design.frames.size()) return nullptr;
  return &design.frames[static_cast<std::size_t>(s.first_frame)];
}

// Symbols of the field and equation sections.
bool listed(const DesignGroup& design, std::size_t i) {
  const DesignSymbol& s = design.symbols[i];
  return i >= 2 && frame_of(design, s) != nullptr && !s.name.starts_with(".") && s.demorg != kDemorgExempt &&
         s.ff != kLosingAlternative;
}

bool lpol(const DesignSymbol& s) { return (s.flags & common::kSymLpol) != 0; }

// Points into the design's frames, so the list of frames must not change while rows are held.
struct Row {
  const FrameRecord* frame;
  std::size_t row;
};

// The literals of one row, in ascending variable order; the constant 0 ends it. Only the
// words of plane B that hold a literal are looked at bit by bit.
void append_literals(std::string& out, const DesignGroup& design, const Row& r, const char* joiner,
                     bool& first) {
  const FrameRecord& f = *r.frame;
  const std::size_t nvars = f.frame.header().nvars;
  // A return leaves the callback for the current word only, so this flag makes the calls for the
  // remaining words do nothing.
  bool stop = false;
  f.for_each_word(r.row, common::kPlaneB, [&](std::size_t word, std::uint16_t b) {
    if (stop) return;
    const std::uint16_t c = f.word(r.row, common::kPlaneC, word);
    // Each step clears the lowest set bit: 1010 in binary yields bit 1, then bit 3.
    for (std::uint16_t bits = b; bits != 0; bits = static_cast<std::uint16_t>(bits & (bits - 1))) {
      const auto bit = static_cast<std::size_t>(std::countr_zero(bits));
      // Word numbers start at 1, so bit 3 of word 2 is variable 19.
      const std::size_t v = (word - 1) * 16 + bit;
      if (v >= nvars) {
        stop = true;
        return;
      }
      if (!first) out += joiner;
      first = false;
      out += sim_variable(design, ((c >> bit) & 1) != 0, v);
      if (v == 0) {
        stop = true;
        return;
      }
    }
  });
}

// For every symbol, the rows of frames that feed it besides their own output: a term
// merged away from its frame is kept by the frame it was merged into, with the other
// output's bit added to plane A. Collected in one pass over every frame, in frame and row
// order.
std::vector<std::vector<Row>> rows_by_output(const DesignGroup& design) {
  std::vector<std::vector<Row>> by_output(design.symbols.size());
  for (const FrameRecord& f : design.frames) {
    // Limiting the count to the number of symbols keeps the index below within by_output.
    const std::size_t nvars = std::min<std::size_t>(f.frame.header().nvars, by_output.size());
    for (std::size_t r = 0; r < f.frame.rows(); ++r) {
      if (deleted(f, r)) continue;
      f.for_each_word(r, common::kPlaneA, [&](std::size_t word, std::uint16_t a) {
        for (std::uint16_t bits = a; bits != 0; bits = static_cast<std::uint16_t>(bits & (bits - 1))) {
          const std::size_t v = (word - 1) * 16 + static_cast<std::size_t>(std::countr_zero(bits));
          // A row that feeds several outputs is entered under each of them.
          if (v < nvars) by_output[v].push_back({&f, r});
        }
      });
    }
  }
  return by_output;
}

// The rows of output `symbol`: those of its own frame, then those of other frames that
// feed it too.
std::vector<Row> rows_of(const DesignGroup& design, std::size_t symbol, const std::vector<Row>& fed) {
  std::vector<Row> rows;
  const FrameRecord* own = frame_of(design, design.symbols[symbol]);
  for (std::size_t r = 0; r < own->frame.rows(); ++r)
    if (!deleted(*own, r)) rows.push_back({own, r});
  // The index also holds rows of the symbol's own frame; they were added above and would otherwise
  // appear twice.
  for (const Row& row : fed)
    if (row.frame != own) rows.push_back(row);
  return rows;
}

std::string signal_section(const DesignGroup& design) {
  std::string out = "%SIGNAL\n";
  for (std::size_t i = 2; i < design.symbols.size(); ++i) {
    const DesignSymbol& s = design.symbols[i];
    if (s.kind() != common::kSymPin && s.kind() != common::kSymNode) continue;
    // The buffer takes only the fixed part; the name is appended to the string, so its length does
    // not matter. Pin 7 named CLK with kSymDpol set gives "PIN   7 = !CLK ".
    char line[64];
    std::snprintf(line, sizeof line, "PIN %3d = %c", s.pin, (s.flags & common::kSymDpol) != 0 ? '!' : ' ');
    out += line + s.name + " \n";
  }
  return out + "%END\n\n";
}

std::string field_section(const DesignGroup& design) {
  std::string out = "%FIELD\n";
  for (std::size_t i = 0; i < design.symbols.size(); ++i) {
    if (!listed(design, i)) continue;
    const DesignSymbol& s = design.symbols[i];
    if (!is_list_kind(s.kind())) continue;
    out += "FIELD " + sim_variable(design, !lpol(s), i) + " = ";
    const FrameRecord& f = *frame_of(design, s);
    // Shared by all rows of the field, so commas also join the literals of different rows.
    bool first = true;
    for (std::size_t r = 0; r < f.frame.rows(); ++r)
      if (!deleted(f, r)) append_literals(out, design, {&f, r}, ",", first);
    out += "\n";
  }
  return out + "%END\n\n";
}

std::string equation_section(const DesignGroup& design) {
  std::string out = "%EQUATION\n";
  // Collected once for all symbols, which saves a pass over every frame for each equation.
  const std::vector<std::vector<Row>> fed = rows_by_output(design);
  for (std::size_t i = 0; i < design.symbols.size(); ++i) {
    if (!listed(design, i)) continue;
    const DesignSymbol& s = design.symbols[i];
    if (is_list_kind(s.kind())) continue;  // fields are listed in the field section only
    out += sim_variable(design, !lpol(s), i) + " =>\n    ";
    const std::vector<Row> rows = rows_of(design, i, fed[i]);
    for (std::size_t k = 0; k < rows.size(); ++k) {
      // Starts anew for each row, since " & " joins literals only within a term.
      bool first = true;
      append_literals(out, design, rows[k], " & ", first);
      if (k + 1 == rows.size()) {
        // The flags of a row decide the operator before the next one: "$" when it has kRowXorSplit
        // without kRowMore, otherwise "#". Two plain rows, A with B and then !C, print as "A & B",
        // a new line and "  # !C".
        out += "\n";
      } else if ((rows[k].frame->flags(rows[k].row) & common::kRowXorSplit) != 0 &&
                 (rows[k].frame->flags(rows[k].row) & common::kRowMore) == 0) {
        out += "\n  $ ";
      } else {
        out += "\n  # ";
      }
    }
    // Ends the indented line of an output without terms, so the blank line after each equation is
    // kept.
    if (rows.empty()) out += "\n";
    out += "\n";
  }
  return out + "%END\n";
}

}  // namespace

// An index outside the symbol table, like an unlisted kind, prints as "? " instead of failing.
// Names with an extension carry a trailing blank, plain names do not.
std::string sim_variable(const DesignGroup& design, bool is_true, std::size_t index) {
  const std::string bang = is_true ? "" : "!";
  if (index >= design.symbols.size()) return bang + "? ";
  const DesignSymbol& s = design.symbols[index];
  switch (s.kind()) {
    case common::kSymField:
    case common::kSymPin:
    case common::kSymIntermediate:
    case common::kSymNode:
    case common::kSymGroup:
    case kKindBits:
      return bang + s.name;
    case common::kSymPinExtension:
    case common::kSymCreated:
    case common::kSymNodeExtension:
      return bang + s.name + "." + s.ext + " ";
    // Constants take the polarity into their value instead of a "!": constant 0 printed as not
    // true is "1 ".
    case common::kSymConstant0:
      return is_true ? "0 " : "1 ";
    case common::kSymConstant1:
      return is_true ? "1 " : "0 ";
    default:
      return bang + "? ";
  }
}

std::string signal_group_text(const DesignGroup& design) {
  return signal_section(design) + field_section(design) + equation_section(design);
}

// The output is opened by the first group that needs it. The group's text is complete before the
// write, and a failed write is fatal with the file's path.
void sim_write_group(OutputRun& run, GroupContext& group) {
  if (!run.absolute) abs_open(run, group);
  if (!run.absolute->sim.write(signal_group_text(group.design)))
    run.messages.fatal(kDiskWriteError, run.absolute->sim.path());
}

}  // namespace drom::output

// The documentation file: the design's part of each group (banner, title block, expanded
// product terms, symbol table) and the totals of devices with OR arrays.
#include "compiler/phases/output/documentation_file.hpp"

#include <array>
#include <cstdio>

#include "compiler/common/file_names.hpp"
#include "compiler/phases/output/jedec_file.hpp"
#include "compiler/phases/output/jedec_output.hpp"
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {
namespace {

// Symbol kinds the equations and the symbol table tell apart.
enum SymbolKind : std::uint8_t {
  kKindField = 1,
  kKindVariable = 2,
  kKindIntermediate = 3,
  kKindExtended = 5,
  kKindZero = 6,
  kKindOne = 7,
  kKindDefault = 8,
  kKindNode = 9,
  kKindExtendedNode = 10,
  kKindFunction = 11,
  kKindGroup = 14,
  kKindB = 15,
};

constexpr std::uint8_t kDemorgHidden = 2;  // De Morgan mark of a symbol the file leaves out
constexpr std::uint8_t kLostAlternative = 5;
// A bit in a row's flag word, so it is tested with a mask and may stand beside the connector
// flags.
constexpr std::uint16_t kDeletedRow = 4;

// Formats into a stack buffer first. snprintf returns the full length without the NUL, so 255
// characters still fit, while 256 lead to a second pass into a string of 257 bytes that is then
// cut back by one. A formatting error gives an empty string. The arguments go through C varargs,
// so strings must be passed as c_str().
std::string cformat(const char* format, auto... args) {
  char buffer[256];
  const int n = std::snprintf(buffer, sizeof buffer, format, args...);
  if (n < 0) return {};
  if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(n));
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), format, args...);
  big.resize(static_cast<std::size_t>(n));
  return big;
}

// Kinds whose equations are written as one comma-separated list instead of a sum of products.
bool list_kind(std::uint8_t kind) { return kind == kKindField || kind == kKindGroup || kind == kKindB; }

// Writes variables of an equation, keeping the output column for line wrapping.
class EquationText {
 public:
  // Both references must outlive the object. The column belongs to the caller and is changed in
  // place, so the position carries over from one equation to the next.
  EquationText(const DesignGroup& design, int& column) : design_(design), column_(column) {}

  void put(std::string_view s) { text_ += s; }
  void set_column(int column) { column_ = column; }
  void add_column(int n) { column_ += n; }

  // Before a name of `length` characters: a line end and six blanks when it would run
  // past the line.
  void wrap(std::size_t length) {
    // A name of 8 characters at column 60 counts as 70 and moves to a new line if that is more
    // than kDocWidth. The cast keeps the sum signed, like the column.
    if (static_cast<long>(length) + column_ + 2 > kDocWidth) {
      text_ += "\n      ";
      column_ = 6;
    }
  }

  void variable(std::size_t index, bool complemented) {
    // An index past the symbol table gets 0xFF, which matches no case below. It ends in the
    // default branch as "?", and symbols is not indexed.
    const std::uint8_t kind = index < design_.symbols.size() ? design_.symbols[index].kind() : 0xFF;
    const std::string bang = complemented ? "!" : "";
    switch (kind) {
      case kKindField:
      case kKindVariable:
      case kKindIntermediate:
      case kKindNode:
      case kKindGroup:
      case kKindB: {
        const std::string& name = design_.symbols[index].name;
        wrap(name.size());
        text_ += bang + name;
        column_ += static_cast<int>(name.size() + bang.size());
        break;
      }
      case kKindExtended:
      case kKindDefault:
      case kKindExtendedNode: {
        const DesignSymbol& symbol = design_.symbols[index];
        // The 2 counts the dot and the trailing blank: name "q" with extension "d" gives "q.d ",
        // length 4, and a leading "!" makes the column advance by 5.
        const std::size_t length = symbol.name.size() + symbol.ext.size() + 2;
        wrap(length);
        text_ += bang + symbol.name + "." + symbol.ext + " ";
        column_ += static_cast<int>(length + bang.size());
        break;
      }
      // A complemented constant is written as the opposite digit, without a "!".
      case kKindZero:
        text_ += complemented ? "1 " : "0 ";
        break;
      case kKindOne:
        text_ += complemented ? "0 " : "1 ";
        break;
      default:
        text_ += bang + "? ";
        break;
    }
  }

  std::string& text() { return text_; }

 private:
  const DesignGroup& design_;
  int& column_;
  std::string text_;
};

// The symbol's product-term frame, or none.
const FrameRecord* frame_of(const DesignGroup& design, const DesignSymbol& symbol) {
  // The signed test must come first: -1 means no frame, and cast to size_t it would become a huge
  // index. An index past the frames also counts as no frame.
  if (symbol.first_frame < 0 || static_cast<std::size_t>(symbol.first_frame) >= design.frames.size())
    return nullptr;
  return &design.frames[static_cast<std::size_t>(symbol.first_frame)];
}

bool left_out(const DesignSymbol& symbol) {
  return symbol.name.starts_with('.') || symbol.demorg == kDemorgHidden;
}

// An output equation in the symbol table's sense: a pin, extended, node or extended node
// variable with no extension or one of the register and latch inputs.
bool output_equation(const DesignSymbol& symbol) {
  const std::uint8_t kind = symbol.kind();
  if (kind != kKindVariable && kind != kKindExtended && kind != kKindNode && kind != kKindExtendedNode)
    return false;
  // The empty entry lets a plain pin or node through. The comparison is exact, so an extension
  // such as "oe" gets no polarity mark in the symbol table.
  static constexpr std::array<std::string_view, 8> kExtensions = {"", "d", "t", "l", "j", "k", "r", "s"};
  for (const std::string_view ext : kExtensions) {
    if (symbol.ext == ext) return true;
  }
  return false;
}

}  // namespace

std::string doc_banner(std::string_view title, int width, char fill) {
  std::string out(1, '\n');
  out.append(static_cast<std::size_t>(width), fill);
  out += '\n';
  // Computed in signed long because a title wider than the banner makes the difference negative;
  // such a title is written whole, without padding. With width 20 and a title of 6 characters, 7
  // blanks go in front.
  const long pad = (width - static_cast<long>(title.size())) / 2;
  if (pad > 0) out += std::string(static_cast<std::size_t>(pad), ' ');
  out += std::string(title) + "\n";
  out += std::string(static_cast<std::size_t>(width), fill) + "\n";
  return out;
}

std::string doc_design_head(const OutputRun& run, const GroupContext& group) {
  std::string out = doc_banner(group.design.design_name, kDocWidth, '*') + "\n";
  for (const std::string& line : title_block_lines(jedec_title(run, group))) out += line;
  return out;
}

// Writes one equation: left-hand side, "=>", then the rows as products. It reads the frame's dense
// words, so the record must be expanded before the call. The symbol must be an element of
// design.symbols, not a copy, because a frame without rows finds the symbol's index by pointer
// difference.
std::string doc_print_equation(const DesignGroup& design, const DesignSymbol& symbol,
                               const FrameRecord& frame, int& column) {
  const common::Frame& f = frame.frame;
  const std::size_t nvars = f.header().nvars;
  EquationText out(design, column);
  // Rows of the output's complement are written under the complemented left-hand side.
  const bool lpol =
      ((symbol.flags & common::kSymLpol) != 0) != ((f.header().polarity & common::kFrameComplement) != 0);
  char joiner = '&';
  bool list = false;
  if (f.rows() == 0) {
    // A frame without rows names no output in a first row: the left-hand side is the symbol.
    const std::size_t self = static_cast<std::size_t>(&symbol - design.symbols.data());
    if (list_kind(symbol.kind())) {
      joiner = ',';
      list = true;
    }
    out.variable(self, lpol);
  } else {
    for (std::size_t i = 0; i < nvars; ++i) {
      // Plane A of the first row names the outputs; several set bits put several names on the
      // left-hand side.
      if (!f.test(0, common::kPlaneA, i)) continue;
      out.variable(i, lpol);
      const bool as_list = i < design.symbols.size() && list_kind(design.symbols[i].kind());
      // The last output named decides the joiner, while list stays set once one output is of a
      // list kind.
      joiner = as_list ? ',' : '&';
      list = list || as_list;
    }
  }
  out.put(" =>\n    ");
  out.set_column(4);
  bool first_of_equation = true;
  for (std::size_t row = 0; row < f.rows(); ++row) {
    const std::uint16_t flags = f.flags(row);
    // A deleted row is passed over whole: neither its terms nor its connector or line end is
    // written.
    if ((flags & kDeletedRow) != 0) continue;
    bool first_of_row = true;
    for (std::size_t i = 0; i < nvars; ++i) {
      if (!f.test(row, common::kPlaneB, i)) continue;
      // In a list the separator runs on across rows, so three rows holding a, b and c give "a , b
      // , c". Otherwise each row is a product of its own and starts without a joiner.
      if (list ? !first_of_equation : !first_of_row) {
        out.put(std::string(" ") + joiner + " ");
        out.add_column(3);
      }
      first_of_row = false;
      first_of_equation = false;
      // Plane B says that the variable takes part, plane C gives its sense: a clear C bit writes
      // "!a", a set one writes "a".
      out.variable(i, !f.test(row, common::kPlaneC, i));
      if (i == 0) break;  // the constant 0: the rest of the row does not matter
    }
    // The OR connector is tested first, so a row with both flags set gets "#". A row with neither
    // ends its equation line, except in a list, whose rows continue on the same line.
    if ((flags & common::kRowMore) != 0) {
      out.put("\n  # ");
      out.set_column(4);
    } else if ((flags & common::kRowXorSplit) != 0) {
      out.put("\n  $ ");
      out.set_column(4);
    } else if (!list) {
      out.put("\n");
      out.set_column(0);
    }
  }
  // List rows do not end their own lines, so the closing line end is written once here.
  if (list) {
    out.put("\n");
    out.set_column(0);
  }
  out.put("\n");
  // text() returns an lvalue reference, so without the move the whole text would be copied.
  return std::move(out.text());
}

std::string doc_expanded_terms(const DesignGroup& design, int& column) {
  std::string out = doc_banner("Expanded Product Terms", kDocWidth, '=') + "\n";
  // Starts at 2 because the first records are not design variables: index 0 is the constant 0, as
  // the row loop above relies on.
  for (std::size_t i = 2; i < design.symbols.size(); ++i) {
    const DesignSymbol& symbol = design.symbols[i];
    const FrameRecord* frame = frame_of(design, symbol);
    if (frame == nullptr || left_out(symbol) || symbol.ff == kLostAlternative) continue;
    out += doc_print_equation(design, symbol, *frame, column);
  }
  return out;
}

// For callers without an open documentation file: the column starts at 0 and is dropped
// afterwards.
std::string doc_expanded_terms(const DesignGroup& design) {
  int column = 0;
  return doc_expanded_terms(design, column);
}

std::string doc_symbol_table(const DesignGroup& design) {
  static constexpr const char* kHeading = "%-4s%-20s%-8s%-8s%-8s%-8s%-8s%-8s\n";
  std::string out(1, '\f');
  out += doc_banner("Symbol Table", kDocWidth, '=');
  out += '\n';
  out += cformat(kHeading, "Pin", "Variable", "", "", "", "Pterms", " Max", " Min");
  out += cformat(kHeading, "Pol", "  Name", "Ext", "Pin", "Type", " Used", "Pterms", "Level");
  out += cformat(kHeading, "---", "--------", "---", "---", "----", "------", "------", "-----") + "\n";
  for (std::size_t i = 2; i < design.symbols.size(); ++i) {
    const DesignSymbol& symbol = design.symbols[i];
    const FrameRecord* frame = frame_of(design, symbol);
    const std::uint8_t kind = symbol.kind();
    if (left_out(symbol) || symbol.ff > kLostAlternative) continue;
    // An intermediate variable is listed when its frame has rows. Symbols of other kinds stay in
    // the table even without a frame and show dashes in the last three columns.
    if (kind == kKindIntermediate && (frame == nullptr || frame->frame.rows() == 0)) continue;
    // The "!" needs both the declared polarity flag and an output equation, so an extension
    // outside the list above leaves the column blank.
    const char pol = (symbol.flags & common::kSymDpol) != 0 && output_equation(symbol) ? '!' : ' ';
    out += cformat(" %-3c%-20s%-8s%-8d %-7c", pol, symbol.name.c_str(), symbol.ext.c_str(), symbol.pin,
                   kTypeLetters[kind]);
    // These kinds show the rows used, the frame's ptmax and the symbol's minimum level.
    // Intermediates and functions show the row count alone.
    const bool counted = kind == kKindVariable || kind == kKindExtended || kind == kKindDefault ||
                         kind == kKindNode || kind == kKindExtendedNode;
    if (frame != nullptr && counted) {
      out += cformat("  %-6d  %-6d  %-6d\n", static_cast<int>(frame->frame.rows()),
                     static_cast<int>(frame->frame.header().ptmax), static_cast<int>(symbol.minl()));
    } else if (frame != nullptr && (kind == kKindIntermediate || kind == kKindFunction)) {
      out += cformat("  %-6d  %-6s  %-6s\n", static_cast<int>(frame->frame.rows()), "-", "-");
    } else {
      out += cformat("  %-6s  %-6s  %-6s\n", "-", "-", "-");
    }
  }
  out += "\n\nLEGEND    D : default variable         F : field      G : group\n";
  out += "          I : intermediate variable    N : node       M : extended node\n";
  out += "          U : undefined                V : variable   X : extended variable\n";
  out += "          T : function\n\n";
  return out;
}

std::string doc_totals_text(int terms_merged, int terms_in_or_arrays) {
  return cformat("\nTotal product terms merged: %d\n", terms_merged) +
         cformat("\nTotal product terms used by OR Arrays: %d\n\n", terms_in_or_arrays);
}

// The pointer is tested first, since run.documentation is empty until doc_open sets it. The
// functions below return quietly when this is false, so callers need not ask whether documentation
// was requested.
bool doc_is_open(const OutputRun& run) { return run.documentation && run.documentation->file.is_open(); }

// Appends without reporting a failure; write errors are raised by doc_flush and doc_close, which
// check their results.
void doc_write(OutputRun& run, std::string_view text) {
  if (!doc_is_open(run)) return;
  run.documentation->file.append(text);
}

void doc_flush(OutputRun& run) {
  if (!doc_is_open(run)) return;
  TemporaryOutput& file = run.documentation->file;
  if (!file.flush()) run.messages.fatal(kDiskWriteError, file.path());
}

// A second call while the file is open changes nothing, so later groups go on in the same file.
// The state is stored in the run after the open was tried and its failure reported.
void doc_open(OutputRun& run) {
  if (doc_is_open(run)) return;
  auto doc = std::make_shared<DocumentationState>(
      common::make_out_name(common::dir_part(run.source), run.source, ".doc"));
  if (!doc->file.open()) run.messages.fatal(kCouldNotOpen, doc->file.path());
  run.documentation = std::move(doc);
}

// Writes the group's part in file order: banner, title block, equations, symbol table. The
// equations use the column kept in the run's state, so it carries over from the previous group,
// unlike the overload that starts at 0.
void doc_write_design(OutputRun& run, GroupContext& group) {
  if (!doc_is_open(run)) return;
  doc_write(run, doc_banner(group.design.design_name, kDocWidth, '*') + "\n");
  doc_flush(run);
  for (const std::string& line : title_block_lines(jedec_title(run, group))) doc_write(run, line);
  doc_write(run, doc_expanded_terms(group.design, run.documentation->column));
  doc_write(run, doc_symbol_table(group.design));
  doc_flush(run);
}

// Must follow the steps that fill group.index, since both totals are read from there, and needs
// group.device set. Architectures other than the two tested get no totals.
void doc_totals(OutputRun& run, GroupContext& group) {
  if (!doc_is_open(run)) return;
  const std::uint8_t kind = group.device->arch_kind();
  if (kind != kArchOrArrays && kind != kArchNoCheck) return;
  doc_write(run, doc_totals_text(group.index.terms_merged, group.index.terms_in_or_arrays));
  doc_flush(run);
}

// Ends the file with commit; a failure there is a fatal disk-write error naming the file, as in
// doc_flush.
void doc_close(OutputRun& run) {
  if (!doc_is_open(run)) return;
  TemporaryOutput& file = run.documentation->file;
  if (!file.commit()) run.messages.fatal(kDiskWriteError, file.path());
}

}  // namespace drom::output

/*
 * Turns a document, a signal list or a read report into text by appending to one string, and
 * changes none of them. DumpDocument writes its sections in a fixed order, so equal contents give
 * equal text and two dumps can be compared as strings. Signals go through dump_signal, which calls
 * itself for bus members, and free texts go through dump_quoted, which keeps line ends out of the
 * output. Flags and attributes at their default value are mostly left out.
 */
#include "waveform/document/document_dump.hpp"

#include <algorithm>

namespace drom::wavedoc {
namespace {

// A text in double quotes, with line ends, quotes and backslashes escaped.
std::string dump_quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '"' || c == '\\') {
      // The backslash is escaped as well, so a backslash followed by "n" in the text cannot be
      // mistaken for an escaped line end.
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// One character per cell, so the index in the string is the vector position: "#" for the bus mark,
// "_" for an empty cell. Cells H, empty, L give "H_L".
std::string letters(const std::vector<cVector>& cells, bool actual) {
  std::string out;
  for (const cVector& cell : cells) {
    const Letter letter = actual ? cell.Actual : cell.Expected;
    out += letter.is_bus() ? '#' : letter.empty() ? '_' : letter.ch();
  }
  return out;
}

void dump_cells(std::string& out, const cSignal& signal) {
  out += " cells=" + letters(signal.Vector, false);
  const std::string actual = letters(signal.Vector, true);
  if (actual != letters(signal.Vector, false)) out += " actual=" + actual;
}

// Writes one line for the signal, then one for each member, indented two blanks deeper.
void dump_signal(std::string& out, const cSignal& signal, const std::string& indent) {
  out += indent + (signal.Bus ? "bus " : "signal ") + signal.Name;
  if (signal.Polarity != 0) out += " active-low";
  if (!signal.Displayed) out += " hidden";
  if (signal.Spacing != 0) out += " spacing=" + std::to_string(signal.Spacing);
  for (const std::string& text : signal.Texts) out += " text=" + dump_quoted(text);
  if (!signal.Comment.empty()) out += " comment=" + dump_quoted(signal.Comment);
  if (signal.Bus) {
    out += " members=" + std::to_string(signal.BusMembers.count());
    // Both letters of every cell must be the bus mark for the short form: eight such cells give
    // "BUS*8", and a bus without cells gives "BUS*0".
    const bool all_bus = std::all_of(signal.Vector.begin(), signal.Vector.end(), [](const cVector& cell) {
      return cell.Expected.is_bus() && cell.Actual.is_bus();
    });
    out += all_bus ? " cells=BUS*" + std::to_string(signal.Vector.size())
                   : " cells=" + letters(signal.Vector, false);
  } else {
    dump_cells(out, signal);
  }
  if (!signal.Equation.empty()) out += " equation=" + dump_quoted(signal.Equation);
  out += '\n';
  for (const cSignal& member : signal.BusMembers) dump_signal(out, member, indent + "  ");
}

// With no default label, a compiler that checks enum switches can point out a Place added later.
const char* place_name(Place place) {
  switch (place) {
    case Place::Header:
      return "header";
    case Place::BeforeVectors:
      return "before-vectors";
    case Place::Vectors:
      break;
  }
  return "vectors";
}

}  // namespace

std::string DumpDocument(const Document& doc) {
  std::string out;
  const std::pair<const char*, const std::string*> header[] = {
      {"Name", &doc.sProjName},     {"PartNo", &doc.sPartNo},     {"Revision", &doc.sRevision},
      {"Date", &doc.sDate},         {"Designer", &doc.sDesigner}, {"Company", &doc.sCompany},
      {"Location", &doc.sLocation}, {"Assembly", &doc.sAssembly}, {"Device", &doc.sDevice},
  };
  for (const auto& [key, value] : header)
    if (!value->empty()) out += std::string(key) + "=" + dump_quoted(*value) + "\n";
  // to_string takes the 8-bit radix as an int, so 16 is written as "16" and not as a character.
  out += "Base=" + std::to_string(doc.Base) + " DisplayBase=" + std::to_string(doc.DisplayBase) + "\n";
  out += "nVectors=" + std::to_string(doc.nVectors);
  if (doc.bBadSIFile) out += " bad";
  if (doc.bReadOnly) out += " read-only";
  if (doc.bIncomplete) out += " incomplete";
  if (doc.bModified) out += " modified";
  if (doc.bUntitled) out += " untitled";
  out += '\n';
  for (const cSignal& signal : doc.collSignals) dump_signal(out, signal, "");
  // "field " is passed as the indent, so it also begins the member lines and keeps them apart from
  // the ORDER signals.
  for (const cSignal& field : doc.siFields) dump_signal(out, field, "field ");
  for (const cMessage& message : doc.collMessages) {
    out += "message @" + std::to_string(message.Vector) + " " + dump_quoted(message.msg);
    if (!message.Statement.empty()) out += " statement=" + dump_quoted(message.Statement);
    out += '\n';
  }
  for (const cComment& comment : doc.collComments)
    out += "comment type=" + std::to_string(comment.CType) + " @" + std::to_string(comment.Vector) + " " +
           dump_quoted(comment.Comment) + "\n";
  for (const KeptStatement& statement : doc.collStatements)
    out += std::string("statement ") + place_name(statement.place) + " @" + std::to_string(statement.Vector) +
           " " + dump_quoted(statement.Text) + "\n";
  return out;
}

std::string DumpSignalList(const cSignals& signals) {
  std::string out;
  for (const cSignal& signal : signals) dump_signal(out, signal, "");
  return out;
}

std::string DumpReport(const Report& report) {
  std::string out;
  for (const MessageBox& box : report.messages) {
    out += "message " + dump_quoted(box.text);
    if (!box.title.empty()) out += " title=" + dump_quoted(box.title);
    out += '\n';
  }
  // Only the form name identifies the window here; its title and labels can change without
  // changing a dump.
  if (report.format_error) out += "window " + std::string(WindowOf(*report.format_error).form) + "\n";
  return out;
}

}  // namespace drom::wavedoc

/*
 * Turns a document into simulation input text, built as one string in memory and saved only when
 * complete. WriteSIText runs the section writers in file order, each appending to that string.
 * Where messages, statements and comments mix, Placed entries sort them by sequence number; these
 * borrow their text from the document, which must not change meanwhile. CreateSIFile picks the
 * path, asks the document for permission and saves; SaveSIFile updates the document's names and
 * flags after a successful write.
 */
#include "waveform/document/si_writer.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/atomic_output.hpp"
#include "waveform/document/text_file.hpp"
#include "waveform/document/text_utils.hpp"

namespace drom::wavedoc {
namespace {

constexpr int kWidestNumber = 32;

struct Placed {
  int seq;
  std::string_view text;
  const cMessage* message = nullptr;
};

void write_placed(std::string& out, std::vector<Placed>& items) {
  // Stable, so entries with equal Seq keep the order in which the caller added them: in
  // write_vectors messages come first, then statements, then comments.
  std::stable_sort(items.begin(), items.end(),
                   [](const Placed& a, const Placed& b) { return a.seq < b.seq; });
  for (const Placed& item : items) {
    if (item.message != nullptr && item.message->Statement.empty()) {
      out += "$MSG  \"";
      out += item.message->msg;
      out += "\";\n";
    } else {
      out += item.text;
      out += '\n';
    }
  }
}

void write_header(std::string& out, const Document& doc) {
  for (const cComment& comment : doc.collComments)
    if (comment.CType == kBeforeHeader) out += comment.Comment + "\n";
  const std::pair<std::string_view, const std::string*> items[] = {
      {"Name     ", &doc.sProjName}, {"PartNo   ", &doc.sPartNo},   {"Date     ", &doc.sDate},
      {"Revision ", &doc.sRevision}, {"Designer ", &doc.sDesigner}, {"Company  ", &doc.sCompany},
      {"Assembly ", &doc.sAssembly}, {"Location ", &doc.sLocation}, {"Device   ", &doc.sDevice},
  };
  for (const auto& [key, value] : items) {
    // The address, not the key text, picks out the device, the one item left out when empty. An
    // empty part number still gives the line "PartNo   ;".
    if (value == &doc.sDevice && value->empty()) continue;
    out += key;
    out += *value;
    out += ";\n";
  }
}

// The comments of one type and the statements of one place, in their order.
void write_block(std::string& out, const Document& doc, std::int16_t type, Place place) {
  std::vector<Placed> items;
  for (const cComment& comment : doc.collComments)
    if (comment.CType == type) items.push_back({comment.Seq, comment.Comment});
  for (const KeptStatement& statement : doc.collStatements)
    if (statement.place == place) items.push_back({statement.Seq, statement.Text});
  write_placed(out, items);
}

bool named_bus(const cSignals& list, const std::string& name) {
  const cSignal* bus = list.Find(name);
  return bus != nullptr && bus->Bus;
}

void write_order(std::string& out, const Document& doc, const cSignals& sim) {
  out += "ORDER: ";
  const int count = doc.collSignals.count();
  int i = 0;
  for (const cSignal& signal : doc.collSignals) {
    ++i;
    if (signal.Polarity == 1) out += '!';
    // Writes a range such as A7..A0 from the first and last member. A bus without members has no
    // ends to name, so it goes out by its own name like a plain signal.
    if (signal.Bus && signal.BusMembers.count() > 0 && !named_bus(sim, signal.Name) &&
        !named_bus(doc.siFields, signal.Name)) {
      out += signal.BusMembers.Item(1).Name + ".." + signal.BusMembers.Item(signal.BusMembers.count()).Name;
    } else {
      out += signal.Name;
    }
    if (signal.Spacing != 0) out += ", %" + std::to_string(signal.Spacing);
    for (const std::string& text : signal.Texts) out += ", " + text;
    // The reader gives a comment after the ";" to the last signal only when it ends on
    // that line: one over several lines stands before the ";".
    if (i == count && signal.Comment.find('\n') != std::string::npos) {
      out += "  " + signal.Comment + "; ";
      continue;
    }
    out += i == count ? "; " : ", ";
    // The seven blanks equal the width of "ORDER: ", so the next signal lines up under the first.
    if (!signal.Comment.empty()) out += "  " + signal.Comment + "\n       ";
  }
  if (count == 0) out += "; ";  // an empty list still ends
  out += '\n';
}

// The expected letter as the simulator reads it: a cell without a letter, or with a
// character that is no test value (a result such as "?" assigned from a run), is untested.
char letter_of(const cVector& cell) {
  const char c = cell.Expected.ch();
  return c != '\0' && std::string_view("01HLZXPCKNR*").find(c) != std::string_view::npos ? c : 'X';
}

void append_bus(std::string& line, const cSignal& bus, std::size_t k, std::string& letters) {
  letters.clear();
  // A member whose cells end before vector k counts as untested, so the bus keeps its full width.
  for (const cSignal& member : bus.BusMembers)
    letters += k < member.Vector.size() ? letter_of(member.Vector[k]) : 'X';
  const int width = static_cast<int>(letters.size());
  // Each hex digit stands for four members: 8 members can give two digits, while 6 members go out
  // as six letters.
  const bool number_width = width > 0 && width % 4 == 0 && width <= kWidestNumber;
  const bool binary = number_width && IsBinaryString(letters);
  const bool tested = number_width && !binary && IsHLString(letters);
  if (!binary && !tested) {
    line += letters;
    return;
  }
  const std::uint64_t value = binary ? BinaryStringToValue(letters) : HLStringToValue(letters);
  char digits[24];
  // Padded with zeros to one digit per four members, so the number still shows the bus width:
  // "00001010" becomes '0A', not 'A'.
  std::snprintf(digits, sizeof digits, "%0*llX", width / 4, static_cast<unsigned long long>(value));
  const char quote = binary ? '\'' : '"';
  line += ' ';
  line += quote;
  line += digits;
  line += quote;
  line += ' ';
}

void write_vectors(std::string& out, const Document& doc) {
  const int n = std::max<int>(doc.nVectors, 0);
  // Slot k holds what stands before vector k, and slot n what follows the last one. Clamping keeps
  // entries whose position is out of range: with n = 3, vector -1 goes to slot 0 and vector 7 to
  // slot 3.
  const auto at = [n](int vector) { return static_cast<std::size_t>(std::clamp(vector, 0, n)); };
  std::vector<std::vector<Placed>> before(static_cast<std::size_t>(n) + 1);
  std::vector<std::vector<std::string_view>> on_line(static_cast<std::size_t>(n) + 1);
  for (const cMessage& message : doc.collMessages)
    before[at(message.Vector)].push_back({message.Seq, message.Statement, &message});
  for (const KeptStatement& statement : doc.collStatements)
    if (statement.place == Place::Vectors)
      before[at(statement.Vector)].push_back({statement.Seq, statement.Text});
  for (const cComment& comment : doc.collComments) {
    if (comment.CType == kOwnLine) before[at(comment.Vector)].push_back({comment.Seq, comment.Comment});
    if (comment.CType == kOnVectorLine) {
      // A comment without a vector line to share gets a line of its own at the clamped place
      // instead of being dropped.
      if (comment.Vector >= 0 && comment.Vector < n)
        on_line[at(comment.Vector)].push_back(comment.Comment);
      else
        before[at(comment.Vector)].push_back({comment.Seq, comment.Comment});
    }
  }
  std::string line;
  std::string letters;
  // Runs once more than there are vectors, so that the entries after the last one are written
  // before the break.
  for (std::size_t k = 0; k <= static_cast<std::size_t>(n); ++k) {
    write_placed(out, before[k]);
    if (k == static_cast<std::size_t>(n)) break;
    line.clear();
    for (const cSignal& signal : doc.collSignals) {
      if (signal.Bus)
        append_bus(line, signal, k, letters);
      else
        line += k < signal.Vector.size() ? letter_of(signal.Vector[k]) : 'X';
    }
    out += line;
    for (std::string_view comment : on_line[k]) {
      out += "  ";
      out += comment;
    }
    out += '\n';
  }
}

std::string own_file(const Document& doc) {
  return doc.sSIFile.empty() ? DerivedName(doc.sProjFile, ".si") : doc.sSIFile;
}

}  // namespace

std::string WriteSIText(const Document& doc, const cSignals& sim) {
  std::string out;
  out.reserve(static_cast<std::size_t>(doc.nVectors) * static_cast<std::size_t>(doc.ColumnCount() + 8) +
              4096);
  write_header(out, doc);
  out += '\n';
  write_block(out, doc, kInHeader, Place::Header);
  out += '\n';
  write_order(out, doc, sim);
  out += '\n';
  write_block(out, doc, kBeforeVectors, Place::BeforeVectors);
  out += "\nVECTORS:\n";
  write_vectors(out, doc);
  return out;
}

WriteResult CreateSIFile(const Document& doc, const cSignals& sim, const std::string& name) {
  WriteResult result;
  result.path = name.empty() ? own_file(doc) : name;
  // Asked about the resolved path before any output; a refusal leaves written false and the reason
  // in message.
  if (!doc.MayWrite(result.path, &result.message)) return result;
  if (platform::save_file(result.path, WriteSIText(doc, sim)) != 0) {
    result.message = "Unable to write file " + result.path;
    return result;
  }
  result.written = true;
  return result;
}

WriteResult SaveSIFile(Document& doc, const cSignals& sim, const std::string& name) {
  WriteResult result = CreateSIFile(doc, sim, name);
  // A refused or failed write returns here with the document untouched, so it keeps its modified
  // flag and its old file name.
  if (!result.written) return result;
  doc.sSIFile = result.path;
  doc.sProjFile = StripExtension(result.path);
  doc.bModified = false;
  doc.bUntitled = false;
  // With these two cleared, a document whose read was bad or stopped early is no longer barred
  // from its own file, which now holds this output.
  doc.bIncomplete = false;
  doc.bBadSIFile = false;
  return result;
}

}  // namespace drom::wavedoc

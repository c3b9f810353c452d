#include "waveform/view/signal_commands.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "waveform/document/read_report.hpp"
#include "waveform/document/signal_ops.hpp"
#include "waveform/document/text_utils.hpp"

namespace drom::waveview {

using wavedoc::cSignal;
using wavedoc::Document;

namespace {

std::string strip_bang(const std::string& name) {
  return !name.empty() && name[0] == '!' ? name.substr(1) : name;
}

// Cells of a signal (a bus's members and its own cells) inserted at a 0-based position.
void insert_cells(cSignal& s, std::size_t at, int count) {
  const wavedoc::cVector cell =
      s.Bus ? wavedoc::cVector{wavedoc::Letter::Bus(), wavedoc::Letter::Bus()}
            : wavedoc::cVector{wavedoc::Letter::FromChar('*'), wavedoc::Letter::FromChar('*')};
  if (s.Bus) {
    for (cSignal& m : s.BusMembers) insert_cells(m, at, count);
  }
  s.Vector.insert(s.Vector.begin() + static_cast<std::ptrdiff_t>(std::min(at, s.Vector.size())),
                  static_cast<std::size_t>(count), cell);
}

void erase_cell(cSignal& s, std::size_t at) {
  for (cSignal& m : s.BusMembers) erase_cell(m, at);
  if (at < s.Vector.size()) s.Vector.erase(s.Vector.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

AddSignalsResult AddSignals(Document& doc, const wavedoc::cSignals& design,
                            const std::vector<std::string>& names, const std::string& before) {
  AddSignalsResult result;
  if (names.empty()) return result;
  // The first vector of a document without any: every signal gets its cell in it.
  if (doc.nVectors == 0) {
    doc.nVectors = 1;
    for (cSignal& s : doc.collSignals) {
      if (s.Vector.empty()) insert_cells(s, 0, 1);
    }
  }
  std::string last;
  for (const std::string& name : names) {
    const std::string plain = strip_bang(name);
    const cSignal* entry = design.Find(plain);
    if (entry != nullptr && entry->Bus) {
      if (doc.collSignals.Exist(plain)) {
        result.message = wavedoc::DuplicateSignalMessage(plain);
        break;
      }
      wavedoc::AddBusMember(doc, name, entry->BusMembers);
    } else {
      wavedoc::Report report;
      if (!wavedoc::AddSignal(doc, report, name)) {
        result.message = report.messages.empty() ? "" : report.messages.front().text;
        break;
      }
    }
    cSignal& added = doc.collSignals.Item(plain);
    insert_cells(added, 0, doc.nVectors);
    last = plain;
    ++result.added;
  }
  if (result.added > 0 && !before.empty()) {
    const int to = doc.collSignals.Position(before);
    const int from = doc.collSignals.Position(doc.collSignals.Item(last).Name);
    if (to > 0 && from > 0) doc.collSignals.Move(from, to);
  }
  return result;
}

std::optional<int> VectorCount(const std::string& text) {
  std::string t = text;
  t.erase(0, t.find_first_not_of(' '));
  t.erase(t.find_last_not_of(' ') + 1);
  if (t.empty()) return 0;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0' || errno != 0 || !std::isfinite(value) || std::fabs(value) > 1e9) {
    return std::nullopt;
  }
  return static_cast<int>(RoundEven(value));
}

std::string AddVectors(Document& doc, int count, int selected) {
  if (count < 0) return "The number of vectors cannot be negative.";
  if (count == 0) return "";
  if (static_cast<long>(doc.nVectors) + count > wavedoc::kMaxVectors) {
    return "A document holds at most " + std::to_string(wavedoc::kMaxVectors) + " vectors.";
  }
  if (static_cast<long>(doc.nVectors + count) * std::max(1, doc.ColumnCount()) > wavedoc::kMaxCells) {
    return "The document would hold too many cells.";
  }
  const bool append = selected < 1 || selected > doc.nVectors;
  const int at = append ? doc.nVectors : selected - 1;  // 0-based position of the first new vector
  for (cSignal& s : doc.collSignals) insert_cells(s, static_cast<std::size_t>(at), count);
  // What stood before or on the vectors from `at` on (after the last one, when appending)
  // moves along with them.
  const auto shift = [&](std::int16_t& v, bool) {
    if (v >= at) v = static_cast<std::int16_t>(v + count);
  };
  for (auto& m : doc.collMessages) shift(m.Vector, false);
  for (auto& st : doc.collStatements) {
    if (st.place == wavedoc::Place::Vectors) shift(st.Vector, false);
  }
  for (auto& c : doc.collComments) {
    if (c.CType == wavedoc::kOwnLine || c.CType == wavedoc::kOnVectorLine)
      shift(c.Vector, c.CType == wavedoc::kOnVectorLine);
  }
  doc.nVectors = static_cast<std::int16_t>(doc.nVectors + count);
  return "";
}

std::string DeleteVector(Document& doc, int selected) {
  if (doc.nVectors < 1) return "There are no vectors defined.";
  if (selected < 1 || selected > doc.nVectors) return "";
  const int at = selected - 1;
  for (cSignal& s : doc.collSignals) erase_cell(s, static_cast<std::size_t>(at));
  doc.nVectors = static_cast<std::int16_t>(doc.nVectors - 1);
  const auto shift = [&](std::int16_t& v) {
    if (v > at) v = static_cast<std::int16_t>(v - 1);
  };
  for (auto& m : doc.collMessages) shift(m.Vector);
  for (auto& st : doc.collStatements) {
    if (st.place == wavedoc::Place::Vectors) shift(st.Vector);
  }
  for (auto& c : doc.collComments) {
    if (c.CType == wavedoc::kOnVectorLine && c.Vector == at) {
      // The comment of the deleted vector's line keeps its text on a line of its own.
      c.CType = wavedoc::kOwnLine;
    } else if (c.CType == wavedoc::kOwnLine || c.CType == wavedoc::kOnVectorLine) {
      shift(c.Vector);
    }
  }
  return "";
}

bool AddMessage(Document& doc, int vector, const std::string& text) {
  if (text.empty() || vector < 1 || vector > doc.nVectors) return false;
  wavedoc::cMessage m;
  m.Vector = static_cast<std::int16_t>(vector - 1);  // it stands before the chosen vector
  m.msg = text;
  m.Seq = doc.NextSeq();
  doc.collMessages.push_back(std::move(m));
  return true;
}

cSignal* RowSignal(Document& doc, const std::vector<DisplayRow>& rows, int row) {
  if (row < 1 || row > static_cast<int>(rows.size())) return nullptr;
  const DisplayRow& r = rows[static_cast<std::size_t>(row - 1)];
  return doc.collSignals.Find(r.bus != nullptr ? r.bus->Name : r.signal->Name);
}

std::string DeleteQuestion(const cSignal& signal) {
  return (signal.Bus ? "Delete bus signal " : "Delete signal ") + signal.Name + "?";
}

std::string DeleteSignal(Document& doc, wavedoc::cSignals& design, const std::string& name) {
  cSignal* s = doc.collSignals.Find(name);
  if (s == nullptr) return "";
  if (s->Bus && !s->Displayed) return kBusMemberDeleteMessage;
  const std::string plain = s->Name;
  doc.collSignals.Remove(plain);
  // Add Signal offers it again; a document opened without its signal file has no entry.
  if (cSignal* entry = design.Find(plain)) entry->Displayed = false;
  return "";
}

namespace {

// The member names a bus renamed to `new_name` must carry for its saved file to read back
// against the design: a field of the design with as many members gives its own; otherwise
// each member keeps its index after the new name (the file lists the bus as a range), and
// each of those must be a signal of the design. None when neither holds.
std::optional<std::vector<std::string>> renamed_members(const wavedoc::cSignals& design, const cSignal& bus,
                                                        const std::string& new_name) {
  std::vector<std::string> names;
  const cSignal* field = design.Find(new_name);
  if (field != nullptr && field->Bus) {
    if (field->BusMembers.count() != bus.BusMembers.count()) return std::nullopt;
    for (const cSignal& m : field->BusMembers) names.push_back(m.Name);
    return names;
  }
  if (field != nullptr) return std::nullopt;
  for (const cSignal& m : bus.BusMembers) {
    if (!wavedoc::StartsWithNoCase(m.Name, bus.Name)) return std::nullopt;
    std::string name = new_name + m.Name.substr(bus.Name.size());
    const cSignal* entry = design.Find(name);
    if (entry == nullptr || entry->Bus) return std::nullopt;
    names.push_back(std::move(name));
  }
  return names;
}

// Gives the bus's members the names in order, by way of names no member can hold.
void rename_members(cSignal& bus, const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i)
    bus.BusMembers.Rename(bus.BusMembers.Item(static_cast<int>(i) + 1).Name, "\x01" + std::to_string(i));
  for (std::size_t i = 0; i < names.size(); ++i) bus.BusMembers.Rename("\x01" + std::to_string(i), names[i]);
}

}  // namespace

std::string RenameSignal(Document& doc, wavedoc::cSignals& design, const std::string& old_name,
                         const std::string& new_name) {
  if (new_name.empty()) return "";
  static constexpr std::string_view kForbidden[] = {" ", "\t", ",",  ";",  "!", "..",
                                                    "*", "/*", "*/", "//", "\""};
  for (std::string_view bad : kForbidden) {
    if (new_name.find(bad) != std::string::npos) return kBadNameMessage;
  }
  if (doc.collSignals.Exist(new_name)) return kNameExistsMessage;
  cSignal* s = doc.collSignals.Find(old_name);
  if (s == nullptr) return "";
  // The saved file names the signal in its ORDER list, which the reader (and the
  // simulator) accept only for the design's signals.
  std::optional<std::vector<std::string>> members;
  if (s->Bus) {
    members = renamed_members(design, *s, new_name);
    if (!members) return NotInDesignMessage(new_name);
  } else if (const cSignal* entry = design.Find(new_name); entry == nullptr || entry->Bus) {
    return NotInDesignMessage(new_name);
  }
  // The entry keeps what the ORDER list gives it besides its name.
  const std::string old = s->Name;
  const std::uint8_t polarity = s->Polarity;
  const std::int16_t spacing = s->Spacing;
  std::string comment = s->Comment;
  std::vector<std::string> texts = s->Texts;
  doc.collSignals.Rename(old, new_name);
  cSignal& renamed = *doc.collSignals.Find(new_name);  // at the old entry's position
  renamed.Polarity = polarity;
  renamed.Spacing = spacing;
  renamed.Comment = std::move(comment);
  renamed.Texts = std::move(texts);
  if (members) rename_members(renamed, *members);
  // Add Signal offers the old name again and no longer the new one.
  if (cSignal* entry = design.Find(old)) entry->Displayed = false;
  if (cSignal* entry = design.Find(new_name)) entry->Displayed = true;
  return "";
}

std::string NotInDesignMessage(const std::string& name) {
  return "The design has no signal named " + name + ".";
}

bool ToggleBusMembers(cSignal& bus) {
  if (!bus.Bus) return false;
  const bool expand = bus.Displayed;
  for (cSignal& m : bus.BusMembers) m.Displayed = expand;
  bus.Displayed = !expand;
  return true;
}

BusEntry BusValueEntry(const cSignal& bus, int vector, int display_base) {
  std::string letters;
  for (const cSignal& m : bus.BusMembers) {
    if (vector >= 1 && vector <= static_cast<int>(m.Vector.size())) {
      letters += m.Vector[static_cast<std::size_t>(vector - 1)].Expected.text();
    }
  }
  BusEntry entry;
  if (letters.size() > 64) return entry;
  std::uint64_t value = 0;
  if (wavedoc::IsBinaryString(letters) && !letters.empty()) {
    value = wavedoc::BinaryStringToValue(letters);
    entry.drive = true;
  } else if (wavedoc::IsHLString(letters)) {
    value = wavedoc::HLStringToValue(letters);
  } else {
    return entry;
  }
  char buffer[32];
  if (display_base == 16) {
    std::snprintf(buffer, sizeof buffer, "%02llX", static_cast<unsigned long long>(value));
  } else if (display_base == 8) {
    std::snprintf(buffer, sizeof buffer, "%03llo", static_cast<unsigned long long>(value));
  } else {
    std::snprintf(buffer, sizeof buffer, "%llu", static_cast<unsigned long long>(value));
  }
  entry.text = buffer;
  return entry;
}

std::optional<std::uint64_t> ParseBusValue(const std::string& text, int display_base) {
  std::string t = text;
  t.erase(0, t.find_first_not_of(' '));
  t.erase(t.find_last_not_of(' ') + 1);
  if (t.empty() || t[0] == '-' || t[0] == '+') return std::nullopt;
  const int base = display_base == 16 ? 16 : display_base == 8 ? 8 : 10;
  if (base == 10 && t.find('.') != std::string::npos) {
    // A decimal entry with a fraction is rounded half to even.
    char* end = nullptr;
    const long double v = std::strtold(t.c_str(), &end);
    if (*end != '\0' || !(v >= 0) || v > 18446744073709551615.0L) return std::nullopt;
    const long double r = std::nearbyint(v);
    if (r > 18446744073709551615.0L) return std::nullopt;
    return static_cast<std::uint64_t>(r);
  }
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(t.c_str(), &end, base);
  if (end == t.c_str() || *end != '\0' || errno == ERANGE) return std::nullopt;
  return v;
}

void WriteBusValue(cSignal& bus, int vector, std::uint64_t value, bool drive) {
  const int width = bus.BusMembers.count();
  const std::string letters = drive ? wavedoc::ValueToBinaryString(static_cast<std::int64_t>(value), width)
                                    : wavedoc::ValueToHLString(static_cast<std::int64_t>(value), width);
  int i = 0;
  for (cSignal& m : bus.BusMembers) {
    if (vector >= 1 && vector <= static_cast<int>(m.Vector.size())) {
      m.Vector[static_cast<std::size_t>(vector - 1)].Expected =
          wavedoc::Letter::FromChar(letters[static_cast<std::size_t>(i)]);
    }
    ++i;
  }
}

}  // namespace drom::waveview

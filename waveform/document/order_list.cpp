/*
 * Turns the text of an ORDER list into the signals and buses of a document, and FIELD statements
 * into the buses such a list may name. ParseSignals cuts the text with split_entries and chooses
 * by the first character of an entry whether it is a spacing, a quoted text or a name for
 * add_item. Names are looked up in doc.siFields before the design list, so DefineSiField must have
 * run for a FIELD bus before the ORDER list that uses it is parsed. A Failure or a duplicate stops
 * the work midway, and entries added before it stay in the document.
 */
#include "waveform/document/order_list.hpp"

#include <cstdint>

#include "waveform/document/signal_ops.hpp"
#include "waveform/document/text_utils.hpp"

namespace drom::wavedoc {
namespace {

enum class EntryKind { Item, Comment };

// A comment keeps its marks; an item comes trimmed and without its separator. An item can be
// empty: "A,,B;" gives one between A and B, which add_item refuses.
struct Entry {
  EntryKind kind;
  std::string text;
};

// Lists may go on over lines: line ends separate like blanks.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The entries of the list: items end at a "," or ";" outside double quotes or where a
// comment starts; a comment runs to its "*/" (or the end). A separator right after a
// comment that ended an item belongs to that item. Nothing after the ";" but comments.
std::string trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::vector<Entry> split_entries(std::string_view text) {
  std::vector<Entry> entries;
  std::size_t pos = 0;
  bool separator_owed = false;  // the last item ended at a comment, not at its separator
  bool ended = false;           // the ";" was read
  while (pos < text.size()) {
    if (is_blank(text[pos])) {
      ++pos;
      continue;
    }
    if (text.compare(pos, 2, "/*") == 0) {
      const std::size_t close = text.find("*/", pos + 2);
      const std::size_t end = close == std::string_view::npos ? text.size() : close + 2;
      entries.push_back({EntryKind::Comment, std::string(text.substr(pos, end - pos))});
      pos = end;
      continue;
    }
    if (ended) break;
    if ((text[pos] == ',' || text[pos] == ';') && separator_owed) {
      separator_owed = false;
      ended = text[pos] == ';';
      ++pos;
      continue;
    }
    std::size_t end = pos;
    bool quoted = false;
    while (end < text.size()) {
      const char c = text[end];
      if (c == '"') quoted = !quoted;
      // Separators and comment starts inside double quotes do not count, so "a, b" in quotes stays
      // one entry. An unclosed quote runs to the end of the text.
      if (!quoted && (c == ',' || c == ';' || text.compare(end, 2, "/*") == 0)) break;
      ++end;
    }
    // An empty list gives no entries; without this test it would give one empty item, and
    // ParseSignals would fail on it.
    if (entries.empty() && end == pos && end < text.size() && text[end] == ';') break;  // "ORDER: ;"
    entries.push_back({EntryKind::Item, trimmed(text.substr(pos, end - pos))});
    separator_owed = end < text.size() && text[end] == '/';
    if (end < text.size() && !separator_owed) {
      ended = text[end] == ';';
      ++end;
    }
    pos = end;
  }
  return entries;
}

// Blanks inside go too, so "Num7 .. 0" is read as "Num7..0".
std::string without_blanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (!is_blank(c)) out += c;
  return out;
}

// Returns a view into `text`, which must outlive it: "7" for "Num7", an empty view for "Num".
std::string_view trailing_digits(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
  return text.substr(start);
}

// The spacing belongs to the signal before it. Ahead of the first signal, or without a plain
// number after the "%", the entry is ignored.
void add_spacing(Document& doc, std::string_view entry) {
  if (doc.collSignals.count() == 0) return;
  const std::string rest = StripNonPrintable(entry).substr(1);
  if (!IsDigitString(rest)) return;
  long value = 0;
  for (char c : rest) {
    value = value * 10 + (c - '0');
    // Tested after each digit, so `value` cannot overflow however long the number is: 32767 is
    // accepted, 32768 throws.
    if (value > INT16_MAX) throw Failure(kErrTooLarge, "the spacing " + rest + " is too large");
  }
  doc.collSignals.Item(doc.collSignals.count()).Spacing = static_cast<std::int16_t>(value);
}

// A signal or bus entry; false after a duplicate name.
bool add_item(Document& doc, const cSignals& sim, Report& report, std::string_view entry) {
  std::string name = without_blanks(entry);
  if (name.empty()) throw Failure(kErrInvalidArgument, "an empty entry in the ORDER list");
  const bool active_low = name.front() == '!';
  if (active_low) name.erase(0, 1);
  std::string added;
  const std::size_t dots = name.find("..");
  if (dots == std::string::npos) {
    // A FIELD bus of the file takes precedence over a design entry of the same name.
    const cSignal* bus = doc.siFields.Find(name);
    if (bus == nullptr) {
      const cSignal* design = sim.Find(name);
      if (design == nullptr) throw Failure(kErrMissingEntry, "the design holds no signal " + name);
      if (design->Bus) bus = design;
    }
    if (bus != nullptr) {
      if (doc.collSignals.Exist(name)) return AddSignal(doc, report, name);  // reports the duplicate
      AddBusMember(doc, name, bus->BusMembers);
    } else if (!AddSignal(doc, report, name)) {
      return false;
    }
    added = name;
  } else {
    name = StripNonPrintable(name);
    // The dots are searched again because stripping characters may have moved them. "Num7..0"
    // gives left "Num7", first "7", last "0" and the bus name "Num"; these are views into `name`,
    // which must not change while they are in use.
    const std::string_view left = std::string_view(name).substr(0, name.find(".."));
    const std::string_view first = trailing_digits(left);
    const std::string_view last = trailing_digits(name);
    const std::string_view bus_name = left.substr(0, left.size() - first.size());
    if (bus_name.empty()) throw Failure(kErrInvalidArgument, "the range " + name + " has no name");
    // Only a name the ORDER list can carry back: no separator, quote, comment or mark in it.
    if (bus_name.find_first_of(",;\"'/*!%()[]=.") != std::string_view::npos)
      throw Failure(kErrInvalidArgument, "the range " + name + " has no valid name");
    if (!AddSignal(doc, report, bus_name, first, last)) return false;
    added = bus_name;
  }
  doc.collSignals.Item(added).Polarity = active_low ? 1 : 0;
  return true;
}

}  // namespace

void ParseSignals(Document& doc, const cSignals& sim, Report& report, std::string_view text) {
  for (const Entry& entry : split_entries(text)) {
    // Looked up anew for each entry, as add_item may have appended a signal. Items count from 1,
    // so Item(count()) is the last.
    cSignal* last = doc.collSignals.count() == 0 ? nullptr : &doc.collSignals.Item(doc.collSignals.count());
    if (entry.kind == EntryKind::Comment) {
      // A later comment replaces an earlier one of the same signal, while quoted texts add up.
      // Either one before the first signal is dropped.
      if (last != nullptr) last->Comment = entry.text;
    } else if (!entry.text.empty() && entry.text.front() == '%') {
      add_spacing(doc, entry.text);
    } else if (!entry.text.empty() && entry.text.front() == '"') {
      if (last != nullptr) last->Texts.push_back(entry.text);
    } else if (!add_item(doc, sim, report, entry.text)) {
      return;
    }
  }
}

// Unlike the ORDER list, empty items are skipped here, and a "!" is removed without being
// recorded.
std::vector<std::string> ExpandSignalList(std::string_view list) {
  std::vector<std::string> names;
  std::string_view rest = list;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string item = without_blanks(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (!item.empty() && item.front() == '!') item.erase(0, 1);
    if (item.empty()) continue;
    const std::size_t dots = item.find("..");
    const std::string_view left = std::string_view(item).substr(0, dots);
    const std::string_view first = trailing_digits(left);
    const std::string_view last = dots == std::string::npos ? std::string_view() : trailing_digits(item);
    // Nine digits fit even a 32-bit long, so std::stol cannot go out of range. An item with a
    // longer number, or with dots but a number missing, is kept as one plain name.
    if (dots == std::string::npos || first.empty() || last.empty() || first.size() > 9 || last.size() > 9) {
      names.push_back(item);
    } else {
      const std::string prefix(left.substr(0, left.size() - first.size()));
      const long from = std::stol(std::string(first));
      const long to = std::stol(std::string(last));
      const long step = to >= from ? 1 : -1;
      // Tested before the names are built, so a huge range costs no memory. For "q3..0" the step
      // is -1 and the count (0 - 3) * -1 + 1 = 4.
      if ((to - from) * step + 1 + static_cast<long>(names.size()) > kMaxColumns)
        throw Failure(kErrTooLarge, "more than " + std::to_string(kMaxColumns) + " members");
      // The end test stands after the push, so both ends are included whichever way the range
      // runs.
      for (long i = from;; i += step) {
        names.push_back(prefix + std::to_string(i));
        if (i == to) break;
      }
    }
    if (static_cast<long>(names.size()) > kMaxColumns)
      throw Failure(kErrTooLarge, "more than " + std::to_string(kMaxColumns) + " members");
  }
  return names;
}

bool DefineSiField(Document& doc, std::string_view statement) {
  std::string_view text = TrimBlanks(statement);
  if (!text.empty() && text.front() == '$') text.remove_prefix(1);
  const std::size_t equals = text.find('=');
  // Each search starts where the one before ended, so the brackets must follow the "=". What
  // stands between "=" and "[" is not looked at, which lets "= ![" pass.
  const std::size_t open = text.find('[', equals == std::string_view::npos ? 0 : equals);
  const std::size_t close = text.find(']', open == std::string_view::npos ? 0 : open);
  if (equals == std::string_view::npos || open == std::string_view::npos || close == std::string_view::npos)
    return false;
  std::string_view head = TrimBlanks(text.substr(0, equals));
  const std::size_t blank = head.find_first_of(" \t");
  if (blank == std::string_view::npos) return false;
  const std::string name(TrimBlanks(head.substr(blank)));
  if (name.empty() || name.find_first_of(" \t!*") != std::string::npos) return false;
  // Expanded before the earlier bus is removed: a Failure or an empty list leaves that definition
  // in place.
  const std::vector<std::string> members = ExpandSignalList(text.substr(open + 1, close - open - 1));
  if (members.empty()) return false;
  if (doc.siFields.Exist(name)) doc.siFields.Remove(name);
  cSignal& bus = doc.siFields.Add(name, false);
  bus.Bus = true;
  // A name listed twice becomes one member, at its first place.
  for (const std::string& member : members)
    if (!bus.BusMembers.Exist(member)) bus.BusMembers.Add(member, false);
  return true;
}

}  // namespace drom::wavedoc

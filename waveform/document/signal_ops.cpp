/*
 * Adds signals and buses to a document's signal list, testing for a name clash and then for the
 * column limit before the list changes. A range is built as a temporary member list and handed to
 * AddBusMember, which copies the names into the new bus. AddSignal reports a duplicate and returns
 * false, while a bad index or lack of room throws Failure.
 */
#include "waveform/document/signal_ops.hpp"

#include <cstdint>
#include <string>

#include "waveform/document/text_utils.hpp"

namespace drom::wavedoc {
namespace {

// An index of a bus range as a signed 32-bit integer.
long index_value(std::string_view text) {
  if (text.empty() || !IsDigitString(text))
    throw Failure(kErrNotANumber, "the index " + std::string(text) + " is not a number");
  long value = 0;
  for (char c : text) {
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) throw Failure(kErrTooLarge, "the index " + std::string(text) + " is too large");
  }
  return value;
}

void check_room(const Document& doc, long more) {
  if (doc.ColumnCount() + more > kMaxColumns)
    throw Failure(kErrTooLarge, "more than " + std::to_string(kMaxColumns) + " columns");
}

bool duplicate(Document& doc, Report& report, std::string_view name) {
  if (doc.bLoading) {
    report.format(FormatError::DuplicateSignal);
    doc.bBadSIFile = true;
  } else {
    report.show(DuplicateSignalMessage(name));
  }
  // Fixed, so that AddSignal can report the duplicate and return in one step.
  return false;
}

}  // namespace

bool AddSignal(Document& doc, Report& report, std::string_view name) {
  doc.bModified = true;
  if (doc.collSignals.Exist(name)) return duplicate(doc, report, name);
  check_room(doc, 1);
  doc.collSignals.Add(name, true);
  return true;
}

bool AddSignal(Document& doc, Report& report, std::string_view name, std::string_view first,
               std::string_view last) {
  doc.bModified = true;
  if (doc.collSignals.Exist(name)) return duplicate(doc, report, name);
  const long from = index_value(first);
  const long to = index_value(last);
  const long step = to >= from ? 1 : -1;
  // The size is known before anything is built: 7 to 0 gives (0 - 7) * -1 + 1 = 8 columns.
  check_room(doc, (to - from) * step + 1);
  cSignals members;
  // The exit stands after the Add, so both ends are included and equal indexes give one member.
  // Names use the converted number: for bus A, "07" yields A7.
  for (long i = from;; i += step) {
    members.Add(std::string(name) + std::to_string(i), true);
    if (i == to) break;
  }
  AddBusMember(doc, name, members);
  return true;
}

void AddBusMember(Document& doc, std::string_view bus_name, const cSignals& members) {
  doc.bModified = true;
  if (!bus_name.empty() && bus_name.front() == '!') bus_name.remove_prefix(1);
  if (doc.collSignals.Exist(bus_name)) return;
  check_room(doc, members.count());
  cSignal& bus = doc.collSignals.Add(bus_name, true);
  bus.Bus = true;
  // Only names and the shown flag go over: each bus member is a new entry without the given one's
  // polarity or cells.
  for (const cSignal& member : members) bus.BusMembers.Add(member.Name, true);
}

bool IsBus(const Document& doc, std::string_view name) { return doc.collSignals.Position(name) != 0; }

bool IsTested(std::string_view value) { return value != "X" && value != "P" && value != "*"; }

}  // namespace drom::wavedoc

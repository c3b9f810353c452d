#pragma once
// The structure commands of the document window as functions over the document: adding
// signals and vectors, deleting them, renaming, messages, showing a bus's members and
// setting a bus's value. Each returns what the user is told (empty: nothing) and leaves
// the document consistent: every signal keeps one cell per vector and the messages and
// comments stay with the vectors they belong to.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "waveform/document/document.hpp"
#include "waveform/view/geometry.hpp"

namespace drom::waveview {

// Add Signal: the names chosen in the dialog, in order ("A", "!B", or a bus of the design
// list). A document without vectors gets its first vector, and every signal its cell in
// it; a duplicate ends the command with the report's message. When `before` names a
// signal of the document, the last signal added moves there. Nothing changes without names.
struct AddSignalsResult {
  int added = 0;
  std::string message;
};
AddSignalsResult AddSignals(wavedoc::Document& doc, const wavedoc::cSignals& design,
                            const std::vector<std::string>& names, const std::string& before);

// Add Vector: `count` new vectors before vector `selected` (1-based; < 1 appends). Refused
// with a message beyond 32,767 vectors or for a negative count. Messages, comments and kept
// statements at or after the insertion move along.
std::string AddVectors(wavedoc::Document& doc, int count, int selected);
// The count the Add Vector dialog's text gives: the number rounded half to even; "" is 0.
std::optional<int> VectorCount(const std::string& text);

// Delete Vector: removes vector `selected` (1-based) of every signal; the messages and
// comments after it move back one, a comment on its own line stays in place. Without
// vectors: "There are no vectors defined."; without a selection nothing happens.
std::string DeleteVector(wavedoc::Document& doc, int selected);

// Add Message before vector `vector` (1-based, as the chart's right press records it).
// False (no message) without a vector or for an empty text.
bool AddMessage(wavedoc::Document& doc, int vector, const std::string& text);

// The signal a selected display row stands for: a member row stands for its bus.
wavedoc::cSignal* RowSignal(wavedoc::Document& doc, const std::vector<DisplayRow>& rows, int row);

// Delete Signal, after the user said Yes (`NeedsDeleteQuestion` gives the question).
// The design list's entry of the name is shown again in Add Signal when it has one.
std::string DeleteQuestion(const wavedoc::cSignal& signal);
std::string DeleteSignal(wavedoc::Document& doc, wavedoc::cSignals& design, const std::string& name);
inline constexpr const char* kBusMemberDeleteMessage =
    "Unable to remove signals from a bus. Remove the bus and add the signals to be tested individually";

// Rename Signal: refused with a message when the name is taken (also but for case or a
// trailing "*"), cannot stand in an ORDER list, or is not the design's (`design`: its
// signal list; a bus needs a field of as many members, or design signals for each member
// under the new name); "" when renamed or the answer is empty. The signal keeps its
// polarity, spacing, comment and texts; the design list's shown marks follow the names.
std::string RenameSignal(wavedoc::Document& doc, wavedoc::cSignals& design, const std::string& old_name,
                         const std::string& new_name);
// The message for a name that the design's signal list does not hold.
std::string NotInDesignMessage(const std::string& name);
inline constexpr const char* kNameExistsMessage = "Signal name already exists, please enter new name.";
inline constexpr const char* kBadNameMessage =
    "A signal name cannot hold blanks, \",\", \";\", \"!\", \"..\", \"*\" or comment marks.";

// Bus Members: shows a bus member by member, or as one row again. False for a signal.
bool ToggleBusMembers(wavedoc::cSignal& bus);

// Set Bus Value: the text the dialog starts with for the bus's value at `vector` ("0B",
// "013", "11"), whether its letters drive ("1"/"0") rather than test ("H"/"L").
struct BusEntry {
  std::optional<std::string> text;  // none when the letters are neither kind
  bool drive = false;
};
BusEntry BusValueEntry(const wavedoc::cSignal& bus, int vector, int display_base);
// The entry read in the radix the dialog showed; none when it is no number of 64 bits.
std::optional<std::uint64_t> ParseBusValue(const std::string& text, int display_base);
// Writes the value's bits into the members' Expected letters at `vector` (the first member
// the most significant); Actual stays.
void WriteBusValue(wavedoc::cSignal& bus, int vector, std::uint64_t value, bool drive);

}  // namespace drom::waveview

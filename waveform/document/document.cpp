/*
 * Clears, edits and checks a waveform document in which a signal has one cell per vector. A bus
 * keeps its values in its member signals, while its own cells hold just the BUS marker, and the
 * edits and the checks both follow that split. The edits store letters in upper case, write the
 * expected and the actual value together and raise bModified. MayWrite decides from the flags left
 * by reading whether a path may be written. CheckInvariants changes nothing and returns the first
 * broken rule as text, or an empty string.
 */
#include "waveform/document/document.hpp"

#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "waveform/document/text_utils.hpp"

namespace drom::wavedoc {
namespace {

// Changes ASCII letters alone and does not depend on the locale; '\0', which stands for the empty
// letter, passes through.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// equivalent() compares the files on disk, so links and different spellings of one path match. The
// comparison of resolved paths covers what it cannot answer, such as a path that does not exist
// yet.
bool same_file(const std::string& a, const std::string& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) return true;
  const auto canonical_a = std::filesystem::weakly_canonical(a, error);
  const auto canonical_b = std::filesystem::weakly_canonical(b, error);
  return !error && canonical_a == canonical_b;
}

// Returns an empty string when the cells are in order. `bus_marker` is set for a bus's own cells;
// its members hold real values and are checked for their count alone.
std::string cell_count_problem(const cSignal& signal, int expected, bool bus_marker) {
  if (static_cast<int>(signal.Vector.size()) != expected)
    return signal.Name + " has " + std::to_string(signal.Vector.size()) + " cells, not " +
           std::to_string(expected);
  if (bus_marker) {
    for (const cVector& cell : signal.Vector)
      if (!cell.Expected.is_bus() || !cell.Actual.is_bus())
        return "bus " + signal.Name + " has a cell without BUS";
  }
  return {};
}

// Names are compared in lower case, so "Clk" and "CLK" clash. One call covers one list, so members
// of different buses may share a name.
std::string key_problem(const cSignals& signals) {
  std::unordered_set<std::string> keys;
  for (const cSignal& signal : signals) {
    if (!keys.insert(ToLower(signal.Name)).second) return "two signals named " + signal.Name;
  }
  return {};
}

}  // namespace

// The cells of signals and bus members are emptied first, because the list no longer leads to them
// once it is cleared. nVectors, bModified and the read flags keep their values.
void Document::ClearCollections() {
  collMessages.clear();
  collComments.clear();
  collStatements.clear();
  siFields.Clear();
  for (cSignal& signal : collSignals) {
    signal.Vector.clear();
    for (cSignal& member : signal.BusMembers) member.Vector.clear();
  }
  collSignals.Clear();
}

// A bus counts as its members and not as itself: two plain signals and a bus of four make 6.
int Document::ColumnCount() const {
  int columns = 0;
  for (const cSignal& signal : collSignals) columns += signal.Bus ? signal.BusMembers.count() : 1;
  return columns;
}

// A read-only document is refused for every path. `why` may be null and is left alone when writing
// is allowed.
bool Document::MayWrite(const std::string& path, std::string* why) const {
  if (bReadOnly) {
    if (why != nullptr)
      *why =
          "The simulation input holds control statements or macros that change the vector sequence; "
          "it is shown read-only and is not written.";
    return false;
  }
  // An incomplete reading blocks just the file it came from, since writing there would lose what
  // was not read; another path is still allowed.
  if ((bIncomplete || bBadSIFile) && !sSIFile.empty() && same_file(path, sSIFile)) {
    if (why != nullptr)
      *why = "The document was not read completely from " + sSIFile + " and is not written over it.";
    return false;
  }
  return true;
}

// Meant for a plain signal or a bus member: on a bus itself it would replace the BUS marker that
// CheckInvariants demands. A position out of range, negative ones included after the cast, makes
// at() throw before anything is changed.
void Document::SetValue(cSignal& signal, int position, char letter) {
  cVector& cell = signal.Vector.at(static_cast<std::size_t>(position));
  cell.Expected = cell.Actual = Letter::FromChar(upper(letter));
  bModified = true;
}

// Letters go to the members in order. Missing letters empty the cell and surplus ones are ignored:
// "1h" on three members gives 1, H and empty.
void Document::SetBusValue(cSignal& bus, int position, std::string_view letters) {
  int k = 0;
  for (cSignal& member : bus.BusMembers) {
    const char letter =
        static_cast<std::size_t>(k) < letters.size() ? letters[static_cast<std::size_t>(k)] : '\0';
    SetValue(member, position, letter);
    ++k;
  }
  bModified = true;
}

// assign() also sets the length, so the signal has nVectors cells afterwards, whatever it had
// before.
void Document::FillCells(cSignal& signal, char letter) {
  const Letter fill = Letter::FromChar(upper(letter));
  if (signal.Bus) {
    signal.Vector.assign(static_cast<std::size_t>(nVectors), cVector{Letter::Bus(), Letter::Bus()});
    for (cSignal& member : signal.BusMembers)
      member.Vector.assign(static_cast<std::size_t>(nVectors), {fill, fill});
  } else {
    signal.Vector.assign(static_cast<std::size_t>(nVectors), cVector{fill, fill});
  }
  bModified = true;
}

// The vector count is checked first because the later checks measure cells and positions against
// it.
std::string CheckInvariants(const Document& doc) {
  const int n = doc.nVectors;
  if (n < 0 || n > kMaxVectors) return "nVectors " + std::to_string(n) + " out of range";
  if (std::string problem = key_problem(doc.collSignals); !problem.empty()) return problem;
  for (const cSignal& signal : doc.collSignals) {
    if (std::string problem = cell_count_problem(signal, n, signal.Bus); !problem.empty()) return problem;
    if (!signal.Bus) continue;
    if (std::string problem = key_problem(signal.BusMembers); !problem.empty()) return problem;
    for (const cSignal& member : signal.BusMembers)
      if (std::string problem = cell_count_problem(member, n, false); !problem.empty()) return problem;
  }
  // Position n is allowed and means behind the last vector, so a document without vectors can
  // still have a message at 0.
  for (const cMessage& message : doc.collMessages)
    if (message.Vector < 0 || message.Vector > n)
      return "a message stands at " + std::to_string(message.Vector);
  for (const KeptStatement& statement : doc.collStatements)
    if (statement.place == Place::Vectors && (statement.Vector < 0 || statement.Vector > n))
      return "a statement stands at " + std::to_string(statement.Vector);
  // The checks rely on the order of the comment types: those below kOwnLine lie outside the
  // vectors and must have position -1. With n = 10, a comment on its own line may stand at 10,
  // behind the last vector, but one on a vector line needs an existing vector, at most 9.
  for (const cComment& comment : doc.collComments) {
    if (comment.CType < kBeforeHeader || comment.CType > kOnVectorLine)
      return "a comment of type " + std::to_string(comment.CType);
    if (comment.CType < kOwnLine && comment.Vector != -1)
      return "a comment outside the vectors with a position";
    if (comment.CType == kOwnLine && (comment.Vector < 0 || comment.Vector > n))
      return "a comment stands at " + std::to_string(comment.Vector);
    if (comment.CType == kOnVectorLine && (comment.Vector < 0 || comment.Vector >= n))
      return "a vector-line comment at " + std::to_string(comment.Vector);
  }
  return {};
}

}  // namespace drom::wavedoc

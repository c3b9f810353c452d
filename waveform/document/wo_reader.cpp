/*
 * Reads simulator results in two passes: the first collects and checks the "#V" lines, the second
 * writes the letters into the Actual side of the cells. A wrong column count therefore ends the
 * read before any cell is touched. AssignSimulatorResults is a separate later step that copies
 * Actual over Expected.
 */
#include "waveform/document/wo_reader.hpp"

#include <vector>

#include "waveform/document/text_file.hpp"

namespace drom::wavedoc {
namespace {

// `letters` points into the text given to ReadWOText and is good only while that text exists.
struct ResultLine {
  int position;  // from 0
  std::string_view letters;
};

// The vector number and letters of a "#V" line; a position of -1 when the number is missing.
ResultLine parse_line(std::string_view line) {
  std::size_t pos = 2;
  while (pos < line.size() && line[pos] == ' ') ++pos;
  long number = 0;
  const std::size_t digits = pos;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
    // A number already above kMaxVectors stops growing, so a long row of digits cannot overflow,
    // while `pos` still moves past them.
    if (number <= kMaxVectors) number = number * 10 + (line[pos] - '0');
    ++pos;
  }
  // "#V 0012 HL" gives position 11 and letters "HL". The number 0 also ends at position -1 and is
  // skipped like a missing one.
  if (pos == digits || (pos < line.size() && line[pos] != ' ')) return {-1, {}};
  // Only one blank is dropped after the number; further blanks count as letters and so towards the
  // column check.
  const std::string_view letters = pos < line.size() ? line.substr(pos + 1) : std::string_view();
  return {static_cast<int>(number) - 1, letters};
}

void set_actual(cSignal& signal, int position, char letter) {
  if (static_cast<std::size_t>(position) < signal.Vector.size())
    signal.Vector[static_cast<std::size_t>(position)].Actual = Letter::FromChar(letter);
}

}  // namespace

WoReadResult ReadWOText(Document& doc, std::string_view text, const std::string& path) {
  WoReadResult result;
  const int columns = doc.ColumnCount();
  std::vector<ResultLine> results;
  for (std::string_view line : SplitLines(text)) {
    if (!line.starts_with("#V")) continue;
    const ResultLine parsed = parse_line(line);
    if (parsed.position < 0 || parsed.position >= doc.nVectors) continue;
    if (static_cast<int>(parsed.letters.size()) != columns) {
      result.report.show("The simulator output file " + path + " has " +
                         std::to_string(parsed.letters.size()) + " result columns for vector " +
                         std::to_string(parsed.position + 1) + "; the document has " +
                         std::to_string(columns) + ". The results are not shown.");
      return result;
    }
    results.push_back(parsed);
  }
  // When two lines name the same vector, the later one wins, though both are counted in `vectors`.
  for (const ResultLine& line : results) {
    std::size_t column = 0;
    for (cSignal& signal : doc.collSignals) {
      if (signal.Bus) {
        for (cSignal& member : signal.BusMembers) set_actual(member, line.position, line.letters[column++]);
      } else {
        set_actual(signal, line.position, line.letters[column++]);
      }
    }
  }
  // Set even when no line was taken; `vectors` is then 0.
  result.read = true;
  result.vectors = static_cast<int>(results.size());
  return result;
}

WoReadResult ReadWOFile(Document& doc, const std::string& path) {
  const std::optional<std::string> text = ReadTextFile(path);
  if (!text) {
    WoReadResult result;
    result.report.show(std::string(kUnableToFindOutput) + path);
    return result;
  }
  return ReadWOText(doc, *text, path);
}

void AssignSimulatorResults(Document& doc) {
  const auto assign = [](cSignal& signal) {
    // A cell that no result line reached passes on whatever its Actual held before.
    for (cVector& cell : signal.Vector) cell.Expected = cell.Actual;
  };
  for (cSignal& signal : doc.collSignals) {
    if (signal.Bus) {
      for (cSignal& member : signal.BusMembers) assign(member);
    } else {
      assign(signal);
    }
  }
  doc.bModified = true;
}

}  // namespace drom::wavedoc

// Each format and read error of a simulation input from a small file of
// tests/fixtures/waveform/fail/, checked both ways: every file has a row of the table and
// every row a file. A format error leaves the document empty and bad; a read error keeps
// what was read, incomplete, and the file it came from is never written over.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/scratch_dir_test.hpp"
#include "waveform/document/document_dump.hpp"
#include "waveform/document/si_reader.hpp"
#include "waveform/document/si_writer.hpp"
#include "waveform/document/signal_ops.hpp"
#include "waveform/document/sim_reader.hpp"
#include "waveform/document/text_file.hpp"

namespace drom::wavedoc {
namespace read_errors_test {

namespace fs = std::filesystem;

const fs::path kFail = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/waveform/fail";

// One failing input: the file name without its extension, the outcome of reading it, and the exact
// DumpReport text including the line end.
struct Row {
  const char* file;
  ReadOutcome outcome;
  const char* report;
};

// Format errors show up in the report as a window, read errors as a message. The last row is the
// exception to watch: it reports a message and still counts as Read, so its document can be
// written back.
const Row kRows[] = {
    {"too_many_values", ReadOutcome::FormatError, "window frmErrSIRead\n"},
    {"too_few_values", ReadOutcome::FormatError, "window frmErrSIRead\n"},
    {"bus_letters_short", ReadOutcome::FormatError, "window frmErrSIRead\n"},
    {"duplicate_range", ReadOutcome::FormatError, "window frmErrDuplicateSignal\n"},
    {"duplicate_case", ReadOutcome::FormatError, "window frmErrDuplicateSignal\n"},
    {"duplicate_field", ReadOutcome::FormatError, "window frmErrDuplicateSignal\n"},
    {"bus_value_octal", ReadOutcome::FormatError, "window frmErrBusValues\n"},
    {"bus_value_decimal", ReadOutcome::FormatError, "window frmErrBusValues\n"},
    {"bus_value_letters", ReadOutcome::FormatError, "window frmErrBusValues\n"},
    {"bus_value_unclosed", ReadOutcome::FormatError, "window frmErrBusValues\n"},
    {"two_comments_header", ReadOutcome::FormatError, "window frmErrComment\n"},
    {"two_comments_vectors", ReadOutcome::FormatError, "window frmErrComment\n"},
    {"two_comments_further_line", ReadOutcome::FormatError, "window frmErrComment\n"},
    {"no_order", ReadOutcome::ReadError, "message \"Unexpected end of file.  The SI File is incomplete.\"\n"},
    {"no_vectors", ReadOutcome::ReadError,
     "message \"Unexpected end of file.  The SI File is incomplete.\"\n"},
    {"order_unended", ReadOutcome::ReadError,
     "message \"Unexpected end of file.  The SI File is incomplete.\"\n"},
    {"repeat_at_end", ReadOutcome::ReadError,
     "message \"Unexpected end of file.  The SI File is incomplete.\"\n"},
    {"unknown_name", ReadOutcome::ReadError, "message \"Error reading file. Error: 9\"\n"},
    {"empty_entry", ReadOutcome::ReadError, "message \"Error reading file. Error: 5\"\n"},
    {"range_digits_only", ReadOutcome::ReadError, "message \"Error reading file. Error: 5\"\n"},
    {"range_without_end", ReadOutcome::ReadError, "message \"Error reading file. Error: 13\"\n"},
    {"base_without_semicolon", ReadOutcome::ReadError, "message \"Error reading file. Error: 5\"\n"},
    {"msg_without_quotes", ReadOutcome::ReadError, "message \"Error reading file. Error: 5\"\n"},
    {"repeat_not_a_number", ReadOutcome::ReadError, "message \"Error reading file. Error: 13\"\n"},
    {"repeat_past_the_limit", ReadOutcome::ReadError, "message \"Error reading file. Error: 6\"\n"},
    {"too_many_vectors", ReadOutcome::ReadError, "message \"Error reading file. Error: 6\"\n"},
    {"bus_value_too_large", ReadOutcome::ReadError, "message \"Error reading file. Error: 6\"\n"},
    {"spacing_too_large", ReadOutcome::ReadError, "message \"Error reading file. Error: 6\"\n"},
    {"message_before_vectors", ReadOutcome::Read,
     "message \"Message strings not allowed before vectors \"\n"},
};

// Comparing two sets catches a file without a row as well as a row without a file. A row entered
// twice would not show, since the set keeps one copy of each name.
TEST(ReadErrorsTest, EveryFileHasItsRowAndEveryRowItsFile) {
  std::set<std::string> files;
  // The directory also holds design.sim, the signal file the rows share, so only the .si files are
  // collected.
  for (const auto& entry : fs::directory_iterator(kFail))
    if (entry.path().extension() == ".si") files.insert(entry.path().stem().string());
  std::set<std::string> rows;
  for (const Row& row : kRows) rows.insert(row.file);
  EXPECT_EQ(files, rows);
}

// Runs each row through read, report, invariants and write-back. The invariants must hold even
// after a failed read, whether the document was emptied or kept in part.
TEST(ReadErrorsTest, EachFileGivesItsMessage) {
  test_support::ScratchDir scratch;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.file);
    const std::string path = (scratch / (std::string(row.file) + ".si")).string();
    // The read works on a copy because CreateSIFile below targets the file the document came from,
    // and in the Read case it does overwrite it; the fixture must stay as it is.
    fs::copy_file(kFail / (std::string(row.file) + ".si"), path);
    Document doc;
    cSignals sim;
    // Without the signal list the names in the ORDER lists could not be resolved, and the rows
    // would fail for the wrong reason, so this stops the test.
    ASSERT_TRUE(ReadSIMFile(doc, sim, (kFail / "design.sim").string()));
    const SiReadResult read = ReadSIFile(doc, sim, path);
    EXPECT_EQ(read.outcome, row.outcome);
    EXPECT_EQ(DumpReport(read.report), row.report);
    EXPECT_EQ(CheckInvariants(doc), "");
    const std::string before = *ReadTextFile(path);
    // An empty path means the document's own file. The resulting path is filled in even when the
    // write is refused, which the next check relies on for the failing rows.
    const WriteResult own = CreateSIFile(doc, sim, "");
    EXPECT_EQ(own.path, path);
    switch (row.outcome) {
      // The signals and vectors are gone after a format error, so writing the document back would
      // replace the user's file with an empty one.
      case ReadOutcome::FormatError:
        EXPECT_TRUE(doc.bBadSIFile);
        EXPECT_EQ(doc.collSignals.count(), 0);
        EXPECT_EQ(doc.nVectors, 0);
        EXPECT_FALSE(own.written);
        break;
      // What was read before the error is kept, which makes the document look usable; bIncomplete
      // is what blocks the write, and bBadSIFile must stay false to tell the two failures apart.
      case ReadOutcome::ReadError:
        EXPECT_TRUE(doc.bIncomplete);
        EXPECT_FALSE(doc.bBadSIFile);
        EXPECT_FALSE(own.written);
        EXPECT_NE(own.message.find("not read completely"), std::string::npos) << own.message;
        break;
      // Reached by the row with outcome Read, where a reported message alone must not block the
      // write.
      default:
        EXPECT_TRUE(own.written) << own.message;
        break;
    }
    // A refusal has to leave the bytes on disk untouched. It covers the original path alone: the
    // same document, bad or incomplete, may still be written under another name.
    if (!own.written) {
      EXPECT_EQ(*ReadTextFile(path), before);
      EXPECT_TRUE(CreateSIFile(doc, sim, path + ".copy").written);  // elsewhere it may go
    }
  }
}

// The file fails at its repeat count after one vector. That vector must survive, with nVectors and
// the cells of CLK agreeing on 1, since a count ahead of the cells would break the invariants. The
// document also stays untitled after the failed read.
TEST(ReadErrorsTest, APartialReadKeepsItsVectors) {
  Document doc;
  cSignals sim;
  ASSERT_TRUE(ReadSIMFile(doc, sim, (kFail / "design.sim").string()));
  const SiReadResult read = ReadSIFile(doc, sim, (kFail / "repeat_not_a_number.si").string());
  EXPECT_EQ(read.outcome, ReadOutcome::ReadError);
  EXPECT_EQ(doc.nVectors, 1);
  EXPECT_EQ(doc.collSignals.Item("CLK").Vector.size(), 1u);
  EXPECT_TRUE(doc.bUntitled);
}

// A file that cannot be found must not clear the document first. The project name set beforehand
// shows that the old contents are still there, and bLoading must not be left set by the early
// return.
TEST(ReadErrorsTest, AMissingFileLeavesTheDocument) {
  Document doc;
  cSignals sim;
  doc.sProjName = "kept";
  const SiReadResult read = ReadSIFile(doc, sim, "/nonexistent/x.si");
  EXPECT_EQ(read.outcome, ReadOutcome::NotFound);
  EXPECT_EQ(DumpReport(read.report), "message \"Unable to find file /nonexistent/x.si\"\n");
  EXPECT_EQ(doc.sProjName, "kept");
  EXPECT_FALSE(doc.bLoading);
  EXPECT_TRUE(doc.bUntitled);
  // The user's duplicate afterwards is a message, not the format error window.
  Report report;
  AddSignal(doc, report, "CLK");
  AddSignal(doc, report, "CLK");
  EXPECT_EQ(DumpReport(report), "message \"Duplicate signal name: CLK.  Unable to add signal.\"\n");
}

// Checks the fixed texts of the windows named in the reports above. The first label is shared by
// the four errors; the captions tell them apart.
TEST(ReadErrorsTest, FormatErrorWindowsHoldTheirTexts) {
  EXPECT_EQ(WindowOf(FormatError::SIRead).caption, "SI File Read Error");
  EXPECT_EQ(WindowOf(FormatError::DuplicateSignal).caption, "Duplicate Signal Names");
  EXPECT_EQ(WindowOf(FormatError::BusValues).caption, "Invalid Bus Value Specifications");
  EXPECT_EQ(WindowOf(FormatError::Comment).caption, "Comment Format Error");
  for (FormatError error :
       {FormatError::SIRead, FormatError::DuplicateSignal, FormatError::BusValues, FormatError::Comment}) {
    EXPECT_EQ(WindowOf(error).labels.front().text, "Simulator input file format error.");
  }
  const ErrorWindow& duplicate = WindowOf(FormatError::DuplicateSignal);
  // Stops the test before the indexing below, which would run past the end of a shorter list.
  ASSERT_EQ(duplicate.labels.size(), 9u);
  EXPECT_EQ(duplicate.labels[6].control, "Text1");
  EXPECT_EQ(
      duplicate.labels[6].text,
      "ORDER: Num7..4,  Num3..0,  Rslt4, Rslt3..0\r\n\r\nVECTORS:\r\n'0' '0' L \"0\"\r\n'A' '1' H \"3\"\r\n");
  // The corrected example joins the split ranges of the sixth label and keeps the values: 'A' and
  // '1' for the two halves of Num become 'A1', and H for Rslt4 with "3" for Rslt3..0 becomes "13".
  EXPECT_EQ(duplicate.labels[8].text,
            "ORDER: Num7..0,  Rslt4..0\r\n\r\nVECTORS:\r\n'00' \"00\"\r\n'A1' \"13\" \r\n");
}

}  // namespace read_errors_test
}  // namespace drom::wavedoc

/*
 * Checks the text written for a document and the way it reaches the disk. The first tests build
 * documents by hand and compare exact output, so spacing and line ends count. The middle ones send
 * text through reader and writer twice, where both the document dump and the written bytes must
 * settle. The last ones use real files in a scratch directory to cover replacing, refusing and
 * finding them by name.
 */
#include "waveform/document/si_writer.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_dir_test.hpp"
#include "tests/support/without_file_rights.hpp"
#include "waveform/document/document_dump.hpp"
#include "waveform/document/si_reader.hpp"
#include "waveform/document/signal_ops.hpp"
#include "waveform/document/text_file.hpp"

namespace drom::wavedoc {
namespace si_writer_test {

namespace fs = std::filesystem;

// Keywords are padded to nine characters so the values line up, and a field without a value still
// gets its line. Device is not among them: its line appears only once the document has a device,
// after Location.
const char* kEmptyHeader =
    "Name     ;\nPartNo   ;\nDate     ;\nRevision ;\nDesigner ;\nCompany  ;\nAssembly ;\nLocation ;\n";

// The lines of the written file from "VECTORS:" on.
std::string vectors_part(const std::string& text) { return text.substr(text.find("VECTORS:")); }

// An empty document still gets its ORDER list and the VECTORS: keyword; the reader treats a file
// that ends before its vectors as incomplete.
TEST(SiWriterTest, ADocumentWithoutVectorsEndsWithVectors) {
  Document doc;
  cSignals sim;
  EXPECT_EQ(WriteSIText(doc, sim), std::string(kEmptyHeader) + "\n\nORDER: ; \n\n\nVECTORS:\n");
  doc.sProjName = "x";
  doc.sDevice = "g22v10";
  const std::string text = WriteSIText(doc, sim);
  EXPECT_NE(text.find("Name     x;\n"), std::string::npos);
  EXPECT_NE(text.find("Location ;\nDevice   g22v10;\n"), std::string::npos);
}

// A document of one row of bus letters per case.
std::string written_bus(const std::string& letters) {
  Document doc;
  Report report;
  cSignals sim;
  // The range runs from size - 1 down to 0, so "0101" makes a bus of N3..N0 with one member per
  // letter.
  AddSignal(doc, report, "N", std::to_string(letters.size() - 1), "0");
  doc.nVectors = 1;
  // Gives the bus its cells for vector 0 before SetBusValue replaces them.
  doc.FillCells(doc.collSignals.Item(1), 'X');
  doc.SetBusValue(doc.collSignals.Item(1), 0, letters);
  return vectors_part(WriteSIText(doc, sim));
}

TEST(SiWriterTest, BusesGoOutInHexWhenTheyCan) {
  struct Case {
    const char* letters;
    const char* line;
  };
  // Hex needs whole groups of four letters of one kind: 0 and 1 go out in single quotes, L and H
  // in double quotes. "0101" is 5, and "LLLHLLLL" splits into 0001 and 0000, giving "10". Three
  // letters, a mix of kinds such as "0H01", or another letter such as X keeps the plain form.
  // Length matters too: 32 ones become 'FFFFFFFF', while 36 ones stay letters although they divide
  // by four.
  const Case cases[] = {
      {"0101", " '5' "},
      {"101", "101"},
      {"00000001", " '01' "},
      {"LLLHLLLL", " \"10\" "},
      {"0H01", "0H01"},
      {"01X1", "01X1"},
      {"ZZZZ", "ZZZZ"},
      {"CKP*", "CKP*"},
      {"11111111111111111111111111111111", " 'FFFFFFFF' "},
      {"111111111111111111111111111111111111", "111111111111111111111111111111111111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    EXPECT_EQ(written_bus(c.letters), std::string("VECTORS:\n") + c.line + "\n");
  }
}

// Polarity 1 puts "!" before the name, and a spacing of 2 adds "%2" as an entry after its signal.
// Num is written by its first and last member as long as the signal list has no bus of that name.
TEST(SiWriterTest, TheOrderList) {
  Document doc;
  Report report;
  cSignals sim;
  AddSignal(doc, report, "CLK");
  AddSignal(doc, report, "OE");
  doc.collSignals.Item("OE").Polarity = 1;
  doc.collSignals.Item("OE").Spacing = 2;
  AddSignal(doc, report, "Num", "7", "0");
  EXPECT_NE(WriteSIText(doc, sim).find("ORDER: CLK, !OE, %2, Num7..Num0; \n"), std::string::npos);
  doc.collSignals.Item("CLK").Comment = "/* clock */";
  // A comment ends its line, so the list goes on in the next one, indented to stand under the
  // first name.
  EXPECT_NE(WriteSIText(doc, sim).find("ORDER: CLK,   /* clock */\n       !OE, %2, Num7..Num0; \n"),
            std::string::npos);
  doc.collSignals.Item("Num").Comment = "/* last */";
  // On the last signal the comment follows the semicolon, not a comma.
  EXPECT_NE(WriteSIText(doc, sim).find("Num7..Num0;   /* last */\n       \n"), std::string::npos);
  // A bus the design signal list holds goes by its name.
  sim.AddBus("Num", "a,b");
  EXPECT_NE(WriteSIText(doc, sim).find("!OE, %2, Num;"), std::string::npos);
}

// Positions count from 0, and position 2, equal to nVectors, means after the last vector. The
// comment for vector 0 is added after entries for vector 1 but comes out before them, so the
// position decides first. The two entries at position 1 appear in the order they were added. The
// cell without a letter is written as X.
TEST(SiWriterTest, MessagesAndCommentsStandBeforeTheirVector) {
  Document doc;
  Report report;
  cSignals sim;
  AddSignal(doc, report, "A");
  doc.nVectors = 2;
  doc.FillCells(doc.collSignals.Item(1), '0');
  doc.collSignals.Item(1).Vector[1].Expected = Letter();  // a cell without a letter
  doc.collMessages.push_back({1, "second", "", doc.NextSeq()});
  doc.collComments.push_back({kOwnLine, 1, "/* own */", doc.NextSeq()});
  doc.collComments.push_back({kOnVectorLine, 0, "/* on */", doc.NextSeq()});
  doc.collMessages.push_back({2, "after", "", doc.NextSeq()});
  doc.collComments.push_back({kOwnLine, 2, "/* last */", doc.NextSeq()});
  EXPECT_EQ(vectors_part(WriteSIText(doc, sim)),
            "VECTORS:\n0  /* on */\n$MSG  \"second\";\n/* own */\nX\n$MSG  \"after\";\n/* last */\n");
}

// A document read, written and read again is the same document, and writing it again
// gives the same text: comments of the ORDER list over two lines, one holding "/*", on
// the last signal (written after the ";") or on another one.
TEST(SiWriterTest, ReadWriteReadKeepsTheDocument) {
  const char* cases[] = {
      "NAME x;\nORDER: A, B /* one /* two\n three */;\nVECTORS:\n01\n",
      "NAME x;\nORDER: A, B /* one\n /* two */;\nVECTORS:\n01\n",
      "NAME x;\nORDER: A /* one /* two\n three */, B;\nVECTORS:\n01\n",
      "NAME x;\nORDER: A, B; /* one\n two */\nVECTORS:\n01\n",
      "NAME x;\nORDER: A, B; /* one */ /* two\n three */\nVECTORS:\n01\n",
  };
  cSignals sim;
  // The reader resolves ORDER names against this list, so A and B must be in it for the cases to
  // read without an error.
  sim.Add("A", false);
  sim.Add("B", false);
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Document first;
    ASSERT_EQ(ReadSIText(first, sim, "x.si", text).outcome, ReadOutcome::Read);
    const std::string written = WriteSIText(first, sim);
    Document second;
    const SiReadResult again = ReadSIText(second, sim, "x.si", written);
    ASSERT_EQ(again.outcome, ReadOutcome::Read) << written;
    // The dumps show that nothing in the document was lost or moved; the comparison after it shows
    // that the text has settled, so repeated saves do not keep changing the file.
    EXPECT_EQ(DumpDocument(second), DumpDocument(first)) << written;
    EXPECT_EQ(WriteSIText(second, sim), written);
  }
}

TEST(SiWriterTest, CrLfAndLfReadAlike) {
  const std::string lf = "NAME x; /* c */\nORDER: A,\n B;\nVECTORS:\n$MSG \"m\";\n01\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  cSignals sim;
  sim.Add("A", false);
  sim.Add("B", false);
  Document a;
  Document b;
  ASSERT_EQ(ReadSIText(a, sim, "x.si", lf).outcome, ReadOutcome::Read);
  ASSERT_EQ(ReadSIText(b, sim, "x.si", crlf).outcome, ReadOutcome::Read);
  EXPECT_EQ(DumpDocument(a), DumpDocument(b));
  // Line ends are not remembered from the input: a document read from CR LF text is written with
  // LF alone.
  EXPECT_EQ(WriteSIText(b, sim).find('\r'), std::string::npos);
}

// Gives each test its own directory and a one-vector file. dir_ must be declared before path_,
// because members are initialized in that order and path_ is built from it.
class SiFileTest : public ::testing::Test {
 protected:
  void read(Document& doc) {
    sim_.Add("A", false);
    // The stream is a temporary, so it closes and flushes at the end of this statement, before
    // ReadSIFile opens the file.
    std::ofstream(path_) << "NAME x;\nORDER: A;\nVECTORS:\n1\n";
    ASSERT_EQ(ReadSIFile(doc, sim_, path_).outcome, ReadOutcome::Read);
  }
  test_support::ScratchDir dir_;
  std::string path_ = (dir_ / "x.si").string();
  cSignals sim_;
};

// Saves through a symbolic link. Replacing the link itself would leave x.si with the old vector,
// so the new one is looked for under both names.
TEST_F(SiFileTest, SaveReplacesTheFileWhole) {
  Document doc;
  read(doc);
  doc.SetValue(doc.collSignals.Item(1), 0, '0');
  fs::create_symlink(path_, dir_ / "link.si");
  const WriteResult saved = SaveSIFile(doc, sim_, (dir_ / "link.si").string());
  ASSERT_TRUE(saved.written) << saved.message;
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.si"));  // the link stays a link
  EXPECT_NE(ReadTextFile((dir_ / "link.si").string())->find("\n0\n"), std::string::npos);
  EXPECT_NE(ReadTextFile(path_)->find("\n0\n"), std::string::npos);  // the file it leads to, replaced
  EXPECT_FALSE(doc.bModified);
  // The document takes the name it was saved under, not the file the link leads to.
  EXPECT_EQ(doc.sSIFile, (dir_ / "link.si").string());
  for (const auto& entry : fs::directory_iterator(dir_.path()))
    EXPECT_EQ(entry.path().extension(), ".si") << entry.path();  // no temporary left
}

TEST_F(SiFileTest, AFailedWriteIsReportedAndLeavesTheOldFile) {
  Document doc;
  read(doc);
  const WriteResult into_directory = CreateSIFile(doc, sim_, dir_.path().string());
  EXPECT_FALSE(into_directory.written);
  EXPECT_EQ(into_directory.message, "Unable to write file " + dir_.path().string());
  // Without write permission on the directory no file can be created in it or renamed over x.si,
  // which is what makes the second write fail.
  fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec);
  WriteResult refused;
  {
    const test_support::WithoutFileRights unprivileged;  // root writes anywhere
    refused = CreateSIFile(doc, sim_, "");
  }
  // The rights must be back before the last write of the test, which is expected to succeed.
  fs::permissions(dir_.path(), fs::perms::owner_all);
  EXPECT_FALSE(refused.written);
  // Still the bytes the fixture wrote, not the writer's layout with its padded header, so nothing
  // was written before the failure.
  EXPECT_EQ(*ReadTextFile(path_), "NAME x;\nORDER: A;\nVECTORS:\n1\n");
  const WriteResult own = CreateSIFile(doc, sim_, "");
  EXPECT_TRUE(own.written);
  EXPECT_EQ(own.path, path_);
}

TEST_F(SiFileTest, DerivedNamesAreLowerCaseAndFoundInAnyCase) {
  // Only the extension is lowered; "Design" keeps its capital.
  EXPECT_EQ(DerivedName("dir/Design", ".SIM"), "dir/Design.sim");
  std::ofstream(dir_ / "Design.SIM") << "x";
  // The result is the name as it stands on disk, Design.SIM, not the spelling asked for, so it can
  // be opened where case matters.
  EXPECT_EQ(FindFileAnyCase((dir_ / "Design.sim").string()), (dir_ / "Design.SIM").string());
  EXPECT_FALSE(FindFileAnyCase((dir_ / "Other.sim").string()));
  fs::create_directory(dir_ / "d.wo");
  EXPECT_FALSE(FindFileAnyCase((dir_ / "D.WO").string()));  // a directory is not a file
}

}  // namespace si_writer_test
}  // namespace drom::wavedoc

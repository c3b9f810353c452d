#pragma once
// The waveform document: what the waveform editor keeps of one simulation input. The
// header items of the design, the signals and buses in ORDER sequence with one cell per
// signal per vector position, the messages between the vectors, the comments of the file
// with their places and the statements the editor does not model, kept as written so
// that saving the document gives them back where they stood.
//
// The document knows no window: the view reads its fields and calls its operations; the
// readers and the writer are free functions over it (si_reader.hpp, si_writer.hpp,
// sim_reader.hpp, wo_reader.hpp). Positions of vectors count from 0: a message or a
// comment of its own line with `Vector` k stands before vector k (k = nVectors: after the
// last one).
//
// Invariants (CheckInvariants): every non-bus signal and every bus member has nVectors
// cells, every bus has nVectors cells holding "BUS"; the Vector of a message, statement
// and vector-section comment lies in 0..nVectors (a comment on a vector line below
// nVectors); no two signals of one collection differ only in case.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "waveform/document/signals.hpp"

namespace drom::wavedoc {

// Limits: vector positions are signed 16-bit numbers, so a document holds at most 32,767
// vectors. A document also holds at most kMaxCells cells (columns times vectors).
inline constexpr int kMaxVectors = 32767;
inline constexpr long kMaxCells = 32767L * 1024L;

// Where a comment stands (`CType`).
enum CommentType : std::int16_t {
  kBeforeHeader = 1,   // before the first header item
  kInHeader = 2,       // after a header item, before ORDER
  kBeforeVectors = 3,  // between the ORDER list and "VECTORS:"
  kOwnLine = 4,        // in the vectors section on a line of its own, before vector `Vector`
  kOnVectorLine = 5,   // after the values of vector `Vector`
};

// Every record that the writer puts back at its place carries `Seq`, its order in the
// file (or of its creation): records of one place are written in that order.
struct cMessage {
  std::int16_t Vector = 0;  // the message stands before this vector
  std::string msg;          // the text without its quotes
  std::string Statement;    // the whole statement when it is more than one quoted text
  int Seq = 0;
};

struct cComment {
  std::int16_t CType = kInHeader;
  std::int16_t Vector = -1;  // -1 outside the vectors section
  std::string Comment;       // with its "/*" and "*/" (one line of a comment over lines)
  int Seq = 0;
};

// A statement the editor does not model (FIELD, PRELOAD, TRACE, SIMOFF, SIMON, STUCKL,
// STUCKH, EXIT, FORMAT, control statements, ...), kept as written.
enum class Place : std::uint8_t { Header, BeforeVectors, Vectors };
struct KeptStatement {
  Place place = Place::Header;
  std::int16_t Vector = -1;  // in the vectors section: the statement stands before this vector
  std::string Text;          // as written, over several lines when it spanned them
  int Seq = 0;
};

class Document {
 public:
  // The window's number, given by the frame window.
  std::int32_t ID = 0;
  // The signals and buses in ORDER sequence.
  cSignals collSignals;
  // The design's signal file was found when the document was opened or created.
  bool bSimFileExists = false;
  // Path of the .si file without its extension.
  std::string sProjFile;
  // Header items.
  std::string sProjName, sPartNo, sRevision, sDate, sDesigner, sCompany, sLocation, sDevice, sAssembly;
  // Radix of the bus values in the file (16, 8, 10, 2; 0 after an invalid Base statement)
  // and the radix the view shows them in (16, 8 or 10).
  std::uint8_t Base = 16;
  std::uint8_t DisplayBase = 16;
  // The last read failed a format check (the document is empty).
  bool bBadSIFile = false;

  std::vector<cMessage> collMessages;
  std::vector<cComment> collComments;
  std::vector<KeptStatement> collStatements;
  // The buses that FIELD statements of the file define (kept as statements, too).
  cSignals siFields;
  bool bLoading = false;
  std::int16_t nVectors = 0;
  // Changed since it was read or saved; never read from or saved to a file.
  bool bModified = false;
  bool bUntitled = true;
  // Its file holds control statements or macros, which change the vector sequence: the
  // document is shown but never written.
  bool bReadOnly = false;
  // A read stopped in its error path: what was read stays, but it never replaces its file.
  bool bIncomplete = false;
  // The .si file the document was read from or last saved to; empty for a new one.
  std::string sSIFile;

  // The next number for `Seq`.
  int NextSeq() { return ++seq_; }
  // Empties the document: messages, comments, statements, every cell, then every signal.
  // nVectors is left to the caller.
  void ClearCollections();
  // Result columns: one per non-bus signal and one per bus member.
  int ColumnCount() const;
  // May the document be written to `path`? Never when it is read-only; not over the file
  // it was read from when that read was bad or stopped early.
  bool MayWrite(const std::string& path, std::string* why) const;

  // Editing. A cell takes the letter as its Expected and its Actual (so a fresh value never
  // shows as a mismatch); letters are stored upper-case. `position` counts from 0.
  void SetValue(cSignal& signal, int position, char letter);
  // A bus's members take one letter each, the first member the first letter.
  void SetBusValue(cSignal& bus, int position, std::string_view letters);
  // Gives a signal (and a bus's members) nVectors cells of the letter; a bus's own "BUS".
  void FillCells(cSignal& signal, char letter);

 private:
  int seq_ = 0;
};

// The first broken invariant, or empty.
std::string CheckInvariants(const Document& doc);

}  // namespace drom::wavedoc

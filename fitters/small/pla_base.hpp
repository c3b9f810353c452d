#pragma once
// The fitter's PLA file: PlaBase holds everything the text holds (counts, directive texts,
// name records, term rows) and reads and writes it; PlaFile (pla_file.hpp) adds the view
// the fitter works on, always of type "fr". The input PLA (".tt2", or the minimizer's
// ".tt3") is read into the run's PlaFile; the fitted design is written back in the same
// text form.
//
// The reader accepts only what it can read whole: rows beyond ".p", rows before the input
// and output names (".ilb", ".ob") are known, a row cut off by the end of the text and an
// unreadable count make ReadPla answer 2, which the run reports as "fail to read PLA data".
#include <ctime>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fitters/small/pla_names.hpp"

namespace drom::small {

class Log;

namespace pla_type {
inline constexpr int kF = 0;
inline constexpr int kFD = 1;
inline constexpr int kFR = 2;
inline constexpr int kFDR = 3;
}  // namespace pla_type

// The largest ".i" and ".o" the reader takes (the QZV7100 has 108 pins and nodes).
inline constexpr int kMaxPlaColumns = 10000;

using Clock = std::function<std::time_t()>;

// The date in the standard 24-character form with its line end ("Wed Jun 30 21:49:08 1993\n").
std::string DateText(std::time_t time);

class PlaBase {
 public:
  PlaBase() = default;
  virtual ~PlaBase() = default;
  PlaBase(const PlaBase&) = default;
  PlaBase& operator=(const PlaBase&) = default;

  // The whole PLA text: directives, names, counts, the rows (through WriteTerms) and ".e".
  virtual void WriteHeader(std::ostream& out) const;
  // The term rows, one line each.
  virtual void WriteTerms(std::ostream& out) const;
  virtual int& TermCount() { return term_count; }
  virtual const int& TermCount() const { return term_count; }
  virtual std::vector<std::string>& InputRows() { return input_rows; }
  virtual const std::vector<std::string>& InputRows() const { return input_rows; }
  virtual std::vector<std::string>& OutputRows() { return output_rows; }
  virtual const std::vector<std::string>& OutputRows() const { return output_rows; }
  // The records and the number of the output columns the rows above belong to.
  virtual const std::vector<NameRecord>& OutputRecords() const { return output_names; }
  virtual int OutputCount() const { return outputs; }

  // Reads a PLA text (the whole stream, up to a NUL character). 0 when it was read, else 2
  // after the messages of every problem found (reading goes on to the end).
  int ReadPla(std::istream& in, Log& log);

  // Counts for a PLA that is written, not read (the fitted PLA): type f, term count and
  // capacity equal, empty name records, a ".phase" of '1's and all-empty rows.
  void SetupPla(int inputs, int outputs, int pins, int nodes, int terms, Log& log);

  // The texts written as "#$ ..." lines; empty when absent.
  std::string DirectiveLines() const;

  // Counts (".i", ".o", "#$ PINS", "#$ NODES", "#$ FLIPFLOPS").
  int inputs = 0;
  int outputs = 0;
  int pins = 0;
  int nodes = 0;
  int flipflops = 0;
  bool inputs_known = false;   // a ".i" was read
  bool outputs_known = false;  // a ".o" was read
  int term_count = 0;          // rows read so far
  int term_capacity = -1;      // the ".p" value; -1 without one (every row is read)
  int type = pla_type::kF;

  // Directive texts. TOOL, DATE and TITLE keep their line ends; the others are one word.
  std::string tool, date, device, jedecfile, fusefile, vectorfile, auxpla, onehotpla, module, state;
  std::string title;     // each "#$ TITLE" line, with a line end
  std::string property;  // each "#$ PROPERTY" line as " PROPERTY " + rest + line end

  std::vector<std::string> input_rows;   // one text of `inputs` characters per term
  std::vector<std::string> output_rows;  // one text of `outputs` characters per term
  std::string phase;                     // ".phase": one character per output
  std::string hash_phase;                // "#.phase"
  bool phase_read = false;
  bool hash_phase_read = false;

  std::vector<NameRecord> input_names;   // ".ilb"
  std::vector<NameRecord> output_names;  // ".ob"
  std::vector<NameRecord> pin_names;
  std::vector<NameRecord> node_names;
  std::vector<NameRecord> flipflop_names;
  bool input_names_known = false;
  bool output_names_known = false;
  std::vector<std::vector<std::string>> state_bits;  // one group per "#$ STATEBITS" line

  // The clock of "#$ DATE" when the PLA has no date of its own.
  Clock clock = [] { return std::time(nullptr); };

 protected:
  // ".i N", ".o N", ".type ...", ".ilb", ".ob": the part between the directives and ".p".
  void WriteColumns(std::ostream& out, int written_type, bool x_instead_of_extension) const;
};

// The name of a type: "f", "fd", "fr", "fdr".
std::string_view PlaTypeName(int type);

}  // namespace drom::small

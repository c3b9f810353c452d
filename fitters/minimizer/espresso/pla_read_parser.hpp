#pragma once
// The PLA text reader's state, shared by the keyword reader (pla_read.cpp) and the cube
// line and symbolic group reader (pla_read_cube.cpp). Not for use outside the reader.
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/espresso/pla_record.hpp"

namespace drom::espresso {

class PlaParser {
 public:
  PlaParser(EspressoRun& run, std::istream& in, PlaRecord& pla);
  // Reads up to ".e"/".end" or the end of the input.
  void parse();

 private:
  static constexpr int kEof = std::char_traits<char>::eof();

  int get() { return sb_ != nullptr ? sb_->sbumpc() : kEof; }
  int peek() { return sb_ != nullptr ? sb_->sgetc() : kEof; }

  // Skips white space (line ends counted), then reads up to the next white space. Empty
  // at the end of the input; longer than kMaxWordLength: fatal.
  std::string read_word();
  // The next word of the current line; empty at the line end, which stays unread.
  std::string read_word_on_line();
  // The names of a label keyword, one per part from `first`, read from its own line only:
  // a short list leaves the other labels missing (with a warning) instead of taking the
  // following lines as names.
  void read_label_line(std::string_view keyword, int first, int count, bool binary);
  // Skips white space, then an optional sign and decimal digits (as scanf's %d). False
  // when no digit follows; values beyond the int range are clamped to +-2^31.
  bool read_number(long long& n);
  // Reads up to the line end or the end of the input, copying it (and a line end) to echo
  // when given; counts one line.
  void skip_rest_of_line(std::ostream* echo);
  // Skips blanks and tabs.
  void skip_blanks();

  void keyword(const std::string& word);
  void declare_inputs();
  void declare_outputs();
  void declare_mv();
  void build_cube_space();
  void read_input_labels();
  void read_output_labels();
  void read_variable_labels();
  void read_phase();
  void read_pairs();
  void check_data_size();

  // Cube lines and symbolic groups (pla_read_cube.cpp).
  void read_cube_line();
  // The next character of a cube line: blanks, tabs, carriage returns and '|' skipped; a
  // line end warns once and counts a line.
  int cube_char();
  bool read_mv_word(int v, cube::Word* cf);
  void ignore_cube_line();
  bool read_symbolic_list(std::vector<SymbolicGroup>& groups);

  EspressoRun& run_;
  std::streambuf* sb_;
  PlaRecord& pla_;
  int line_ = 1;
  bool span_warned_ = false;
  // Characters cube_char has returned: a cube line that reads none (a space without
  // parts) is ignored, so that the reader always moves on.
  long cube_chars_ = 0;
  // Sizes of ".i" waiting for ".o" to build the cube space.
  bool inputs_declared_ = false;
  int num_vars_ = 0;
  int num_binary_vars_ = 0;
  std::vector<int> part_size_;
};

}  // namespace drom::espresso

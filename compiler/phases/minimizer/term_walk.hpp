#pragma once
// Frames and PLAs in both directions: the term walk turns the rows of a frame into
// product-term lines for the PLA reader, the write-back turns the minimized cubes into
// rows of the frames whose outputs they drive.
//
// A frame with an XOR split (row flag 2 on the last row of the left operand) is minimized
// in two passes, one per operand, driven by the XOR-split state:
//   0  no split pending: the walk reads the frame from its first row;
//   1  the walk has produced the left operand's rows, ending with the split row, and
//      yields nothing more;
//   2  the left operand has been minimized and written: the frame is read again for its
//      right operand;
//   3  the walk is inside the right operand; the write-back places the right operand
//      after the written left operand and returns the state to 0.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/frame_file.hpp"
#include "compiler/phases/minimizer/minimizer_messages.hpp"
#include "compiler/phases/minimizer/pla.hpp"

namespace drom::minimizer {

struct XorSplit {
  int state = 0;
  std::size_t left_rows = 0;  // rows written for the left operand (the last carries flag 2)
  std::size_t rest_rows = 0;  // rows of the frame after the point where the walk stopped
  std::size_t used_rows = 0;  // rows the walk had passed when it stopped
};

// The product-term line of one row: per variable "1" (B and C set), "0" (B set) or "-",
// a blank, the output characters, a line end.
std::string row_to_line(const common::Frame& frame, std::size_t row, std::string_view outputs);

// The output characters of a frame: "1" where plane A of its first row has the bit.
std::string frame_outputs(const common::Frame& frame);

// Whether plane A of the frame's first row names an output among its nvars variables.
bool frame_has_output(const common::Frame& frame);
// Whether some row of the frame carries the XOR-split flag.
bool frame_has_split(const common::Frame& frame);

// The walk over one frame at a time (prepare, then next_term_line until it yields
// nothing). It never reads outside the frame's rows, whatever the flags say.
class TermWalk {
 public:
  explicit TermWalk(XorSplit& split) : split_(split) {}

  void prepare(const common::Frame& frame);
  // The next line of the prepared frame, or false when the walk yields nothing more.
  bool next_term_line(std::string& line);

 private:
  XorSplit& split_;
  const common::Frame* frame_ = nullptr;
  std::string outputs_;
  std::size_t cursor_ = 0;     // the current row
  std::size_t index_ = 0;      // rows counted by the walk
  std::size_t row_count_ = 0;  // rows the walk may count
  bool skip_first_ = false;
};

// Builds the PLA of `level` from the given frames: the cube space of the first frame's
// nvars, then every line the walk yields for each frame of that level. Returns whether a
// frame of that level was among them.
bool pla_build(Pla& pla, const std::vector<common::Frame*>& frames, int level, TermWalk& walk,
               MinimizerMessages& messages);

// The three planes of one row from a product-term line: flag word 1, B (and C for "1")
// per literal, A per output "1". A row without literals gets variable 1 (the constant 1)
// when an output bit is set, else variable 0 (false). A line too short for the frame's
// variables is fatal 1002.
void text_to_row(std::string_view line, std::size_t nvars, std::uint16_t* a, std::uint16_t* b,
                 std::uint16_t* c, MinimizerMessages& messages);

// Writes the cubes of the PLA's F back into the frames of `level`: each frame receives,
// in order, the terms that drive its output (plane A of its first row). A frame grows
// when it receives more terms than it has rows; one that receives none gets one false
// row. The last row written ends the sum (flag 0), or the left operand of a split (flag 2).
void write_back_terms(const Pla& pla, const std::vector<common::Frame*>& frames, int level, XorSplit& split,
                      MinimizerMessages& messages);

}  // namespace drom::minimizer

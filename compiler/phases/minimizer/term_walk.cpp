#include "compiler/phases/minimizer/term_walk.hpp"

#include <algorithm>
#include <cstring>

namespace drom::minimizer {

using common::Frame;
using common::kPlaneA;
using common::kPlaneB;
using common::kPlaneC;

namespace {

constexpr std::uint16_t kFalseVariable = 0;  // a row holding variable 0 is false
constexpr std::uint16_t kTrueVariable = 1;   // a row whose only literal is variable 1 is true

void set_bit(std::uint16_t* plane, std::size_t v) {
  plane[1 + v / 16] = static_cast<std::uint16_t>(plane[1 + v / 16] | (1u << (v % 16)));
}

bool planes_meet(const std::uint16_t* a, const std::uint16_t* b, std::size_t width) {
  for (std::size_t w = 1; w < width; ++w)
    if ((a[w] & b[w]) != 0) return true;
  return false;
}

}  // namespace

std::string row_to_line(const Frame& frame, std::size_t row, std::string_view outputs) {
  const std::size_t n = frame.header().nvars;
  std::string line;
  line.reserve(2 * n + 2);
  for (std::size_t v = 0; v < n; ++v) {
    if (!frame.test(row, kPlaneB, v))
      line += '-';
    else
      line += frame.test(row, kPlaneC, v) ? '1' : '0';
  }
  line += ' ';
  line += outputs;
  line += '\n';
  return line;
}

std::string frame_outputs(const Frame& frame) {
  const std::size_t n = frame.header().nvars;
  std::string outputs(n, '0');
  if (frame.rows() == 0) return outputs;
  for (std::size_t k = 0; k < n; ++k)
    if (frame.test(0, kPlaneA, k)) outputs[k] = '1';
  return outputs;
}

bool frame_has_output(const Frame& frame) {
  return frame.rows() > 0 && frame.header().nvars > 0 && frame_outputs(frame).find('1') != std::string::npos;
}

bool frame_has_split(const Frame& frame) {
  for (std::size_t r = 0; r < frame.rows(); ++r)
    if (frame.flags(r) == common::kRowXorSplit) return true;
  return false;
}

// ---- the walk ----------------------------------------------------------------------------

void TermWalk::prepare(const Frame& frame) {
  frame_ = &frame;
  outputs_ = frame_outputs(frame);
  cursor_ = 0;
  index_ = 0;
  row_count_ = frame.rows();
  skip_first_ = false;
}

bool TermWalk::next_term_line(std::string& line) {
  if (frame_ == nullptr || split_.state == 1) return false;
  if (split_.state == 2) {
    // The second pass over a split frame counts only the right operand's rows; the rows
    // before it (the written left operand and, when the left operand shrank, the rest of
    // the old one) are passed over up to the split row.
    skip_first_ = split_.left_rows < split_.used_rows;
    row_count_ = split_.rest_rows;
    split_.rest_rows = 0;
  }
  const Frame& frame = *frame_;
  while (index_ < row_count_ && cursor_ < frame.rows()) {
    const std::uint16_t flag = frame.flags(cursor_);
    const int state = split_.state;
    bool made = false;
    if (flag == common::kRowXorSplit) {
      if (state == 2) {
        if (skip_first_)
          skip_first_ = false;
        else
          split_.state = 3;
      } else {
        made = true;
        if (state == 0) split_.state = 1;
      }
    } else if (flag != common::kRowBadFlag) {
      made = state != 2;
    }
    if (made) line = row_to_line(frame, cursor_, outputs_);
    ++cursor_;
    if (!(state == 2 && flag != common::kRowBadFlag)) ++index_;
    split_.rest_rows = row_count_ - index_;
    split_.used_rows = index_;
    if (made) return true;
  }
  return false;
}

bool pla_build(Pla& pla, const std::vector<Frame*>& frames, int level, TermWalk& walk,
               MinimizerMessages& messages) {
  LineReader reader;
  bool any = false;
  std::string line;
  for (Frame* frame : frames) {
    if ((frame->header().flags & common::kFrameMinlMask) != level) continue;
    if (!any) pla_setup(pla, frame->header().nvars);
    any = true;
    walk.prepare(*frame);
    while (walk.next_term_line(line)) pla_read_cube_line(pla, reader, line, messages);
  }
  // The OFF-set (the complement of F and D) is computed by the levels that use it.
  return any;
}

// ---- write-back --------------------------------------------------------------------------

void text_to_row(std::string_view line, std::size_t nvars, std::uint16_t* a, std::uint16_t* b,
                 std::uint16_t* c, MinimizerMessages& messages) {
  if (nvars == 0 || line.size() < 2 * nvars + 1) messages.fatal(kInternalTermToRow);
  const std::size_t width = common::frame_words(nvars);
  std::fill(a, a + width, 0);
  std::fill(b, b + width, 0);
  std::fill(c, c + width, 0);
  b[0] = common::kRowMore;
  bool literal = false;
  bool output = false;
  for (std::size_t i = 0; i < nvars; ++i) {
    if (line[i] == '0' || line[i] == '1') {
      set_bit(b, i);
      if (line[i] == '1') set_bit(c, i);
      literal = true;
    }
    if (line[nvars + 1 + i] == '1') {
      set_bit(a, i);
      output = true;
    }
  }
  if (!literal) {
    const std::size_t v = output ? kTrueVariable : kFalseVariable;
    set_bit(b, v);
    set_bit(c, v);
  }
}

void write_back_terms(const Pla& pla, const std::vector<Frame*>& frames, int level, XorSplit& split,
                      MinimizerMessages& messages) {
  const std::size_t n = static_cast<std::size_t>(pla.space.num_binary_vars);
  const std::size_t width = common::frame_words(n);
  const std::size_t row_words = 3 * width;
  std::vector<std::uint16_t> scratch(pla.F.size() * row_words);
  for (std::size_t j = 0; j < pla.F.size(); ++j) {
    std::uint16_t* row = scratch.data() + j * row_words;
    text_to_row(cube_to_text(pla.space, pla.F[j], "01"), n, row, row + width, row + 2 * width, messages);
  }

  for (Frame* frame : frames) {
    if ((frame->header().flags & common::kFrameMinlMask) != level || frame->header().nvars != n) continue;
    const std::size_t old_rows = frame->rows();
    const std::vector<std::uint16_t> a0(frame->plane(0, kPlaneA), frame->plane(0, kPlaneA) + width);

    // The right operand of a split goes after the written left operand (state 3, or 2
    // when the right operand yielded no line at all).
    std::size_t start = 0;
    if (split.state == 2 || split.state == 3) {
      start = std::min(split.left_rows, old_rows);
      split.left_rows = 0;
      split.state = 0;
    }
    const bool left_operand = split.state == 1;

    std::vector<std::uint16_t> rows(frame->words().begin(),
                                    frame->words().begin() + static_cast<std::ptrdiff_t>(start * row_words));
    std::size_t i = start;
    // A written row keeps plane A of the frame's row at its place; rows past the frame's
    // end take the first row's plane A.
    const auto append = [&](const std::uint16_t* b, const std::uint16_t* c) {
      const std::uint16_t* a = i < old_rows ? frame->plane(i, kPlaneA) : a0.data();
      rows.insert(rows.end(), a, a + width);
      rows.insert(rows.end(), b, b + width);
      rows.insert(rows.end(), c, c + width);
      ++i;
    };
    for (std::size_t j = 0; j < pla.F.size(); ++j) {
      const std::uint16_t* row = scratch.data() + j * row_words;
      if (planes_meet(row, a0.data(), width)) append(row + width, row + 2 * width);
    }
    if (i == start) {
      // No term drives the output: the operand is false.
      std::vector<std::uint16_t> b(width, 0), c(width, 0);
      set_bit(b.data(), kFalseVariable);
      set_bit(c.data(), kFalseVariable);
      append(b.data(), c.data());
    }
    rows[(i - 1) * row_words + width] = left_operand ? common::kRowXorSplit : 0;
    if (left_operand) {
      // The right operand's rows follow the written left operand unchanged; the second
      // pass passes over exactly the written rows.
      const std::size_t from = std::min(split.used_rows, old_rows);
      rows.insert(rows.end(), frame->words().begin() + static_cast<std::ptrdiff_t>(from * row_words),
                  frame->words().end());
      split.left_rows = i;
      split.used_rows = i;
      split.state = 2;
    }
    frame->resize_rows(rows.size() / row_words);
    frame->words() = std::move(rows);
  }
}

}  // namespace drom::minimizer

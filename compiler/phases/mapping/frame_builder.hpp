#pragma once
// Turns one output's rewritten expression tree into the rows of its product-term frame:
// every literal is checked against what the device can feed to the output's array, rows
// are merged on the way when the output asks for minimization (the quick row merge of
// level 1 and above), constant results are folded, and an XOR kept on the cell splits the
// rows into its two operand sums. Also builds the frames of the symbols the node map
// created.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "compiler/common/frame_file.hpp"
#include "compiler/phases/mapping/expression_tree.hpp"
#include "compiler/phases/mapping/mapping_group.hpp"
#include "compiler/phases/mapping/mapping_messages.hpp"
#include "compiler/phases/mapping/row_index.hpp"

namespace drom::mapping {

// The two constant variables of a frame row: variable 0 makes the row false, variable 1 is
// the constant 1.
inline constexpr std::size_t kFalseVariable = 0;
inline constexpr std::size_t kTrueVariable = 1;

class FrameBuilder {
 public:
  FrameBuilder(GroupContext& group, MappingMessages& messages);

  // The frame of output `variable` (a DB symbol) from its tree, already rewritten and
  // refolded; list outputs (fields and groups) give one row per element.
  common::Frame build_expression(std::size_t variable, const NodePool& pool, std::int32_t root, bool polarity_flag);
  // The frame of the created symbol with this index in group.created.
  common::Frame build_created(std::size_t index, bool polarity_flag);

 private:
  enum class Compare { None, Identical, CompletedInCurrent, CurrentInCompleted, OneOpposite };

  void set_up(std::size_t variable, bool polarity_flag);
  void emit(const NodePool& pool, std::int32_t root);
  void emit_operand(const Operand& operand, bool right_position);
  void emit_constant(std::int32_t value);
  void emit_literal(std::size_t x, bool complemented, bool right_position);
  void check_input(std::size_t x, bool complemented, bool right_position);
  void row_break();
  void complete_row();
  void close_last_row();
  bool row_merge(std::size_t row, bool skip_self);
  std::optional<std::size_t> first_match(std::size_t row, bool skip_self, Compare& how,
                                         std::size_t& opposite);
  void merge_pass();
  std::size_t side_rows(std::size_t row) const;
  void remove_row(std::size_t row);
  void finish();

  // Row helpers over the frame under construction.
  bool holds(std::size_t row, std::size_t variable) const;
  void set_only(std::size_t row, std::size_t variable);
  void clear_row(std::size_t row);
  void copy_row(std::size_t from, std::size_t to);
  bool is_only(std::size_t row, std::uint16_t value) const;
  bool literals_empty(std::size_t row) const;
  Compare compare(std::size_t completed, std::size_t current, std::size_t& opposite) const;
  bool on_left_side(std::size_t row) const;
  // Keep the index in step with a completed row whose literals were set or changed, or
  // that is going away.
  void index_row(std::size_t row);
  void unindex_row(std::size_t row);

  GroupContext& group_;
  MappingMessages& messages_;
  common::Frame frame_;
  std::size_t count_ = 0;    // completed rows; the current row has index count_
  std::ptrdiff_t split_ = -1;  // the last row of an XOR's left sum, -1 none
  bool split_pending_ = false;
  bool combined_ = false;    // a merge removed an opposite-polarity variable
  std::size_t output_ = 0;   // the output's variable
  bool list_output_ = false;
  int minl_ = 0;
  bool input_error_ = false;  // one error 14 per literal
  // The completed rows by their literals, from kIndexFrom completed rows on (fewer are
  // compared one by one).
  static constexpr std::size_t kIndexFrom = 16;
  RowIndex index_;
  bool indexed_ = false;
};

}  // namespace drom::mapping

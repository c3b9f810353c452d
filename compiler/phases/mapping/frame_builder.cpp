#include "compiler/phases/mapping/frame_builder.hpp"

#include <bit>
#include <vector>

#include "compiler/phases/mapping/usage_checks.hpp"

namespace drom::mapping {
namespace {

using common::Frame;
using common::FrameHeader;
using common::kPlaneA;
using common::kPlaneB;
using common::kPlaneC;

constexpr std::size_t kFalse = 0;  // variable 0: the row is false
constexpr std::size_t kTrue = 1;   // variable 1: the constant 1

bool is_output_type(std::uint8_t type) { return type == 2 || type == 5 || type == 9 || type == 10; }

bool has_left_subtree(const TreeNode& n) {
  if (n.kind == kListLink) return n.left != kNoNode;
  if (!is_operator(n.kind)) return false;
  const int form = operand_form(n.kind);
  return form == 0 || form == 1 || form == 2 || form == 21 || form == 22;
}

bool has_right_subtree(const TreeNode& n) {
  if (n.kind == kNot) return true;
  if (!is_operator(n.kind)) return false;
  const int form = operand_form(n.kind);
  return form == 0 || form == 3 || form == 4 || form == 23 || form == 24;
}

}  // namespace

FrameBuilder::FrameBuilder(GroupContext& group, MappingMessages& messages) : group_(group), messages_(messages) {}

void FrameBuilder::set_up(std::size_t variable, bool polarity_flag) {
  const common::MappedSymbol& o = group_.variable(variable);
  const MappingDevice& device = *group_.device;
  const std::int16_t default_ptmax = device.default_ptmax();
  if (default_ptmax < 10) messages_.fatal(kInternalDefaultLimit);

  FrameHeader header;
  header.flags = is_output_type(o.type) ? o.minl() : 0;
  header.polarity = polarity_flag ? common::kFramePolarity : 0;
  header.nvars = static_cast<std::uint16_t>(group_.variables());
  header.ptmax = static_cast<std::uint16_t>(default_ptmax);
  if (o.sum_cell_index >= 0 && static_cast<std::size_t>(o.sum_cell_index) < device.cell_count()) {
    const Cell sum = device.cell(static_cast<std::size_t>(o.sum_cell_index));
    header.ptmax = sum.ptmax;
    header.xor_field = sum.xor_rows;
  }
  frame_ = Frame(header);
  count_ = 0;
  split_ = -1;
  split_pending_ = false;
  combined_ = false;
  output_ = variable;
  list_output_ = false;
  minl_ = 0;
}

Frame FrameBuilder::build_expression(std::size_t variable, const NodePool& pool, std::int32_t root,
                                     bool polarity_flag) {
  set_up(variable, polarity_flag);
  const common::MappedSymbol& o = group_.variable(variable);
  list_output_ = o.kind() == common::kSymField || o.kind() == common::kSymGroup;
  minl_ = list_output_ ? 0 : o.minl();
  if (is_output_type(o.type) && o.cell_index < 0) messages_.error_symbol_pin(kInvalidOutput, o.name, o.ext, o.pin);

  // An expression the reader had to drop (its error is counted) gets no rows.
  if (root == kNoNode) return frame_;
  frame_.add_row();
  frame_.set(count_, kPlaneA, output_);
  emit(pool, root);
  if (list_output_) {
    frame_.resize_rows(count_);  // the current row is still empty
  } else {
    close_last_row();
    if (minl_ != 0) merge_pass();
    if (split_ >= 0 && static_cast<std::size_t>(split_) < count_) frame_.set_flags(split_, common::kRowXorSplit);
  }
  if (exclusion_check(group_, variable, messages_)) frame_.resize_rows(0);
  finish();
  return frame_;
}

Frame FrameBuilder::build_created(std::size_t index, bool polarity_flag) {
  const std::size_t variable = group_.symbols.size() + index;
  set_up(variable, polarity_flag);
  const common::MappedSymbol& c = group_.created[index];
  const MappingDevice& device = *group_.device;
  if (c.cell_index < 0 || static_cast<std::size_t>(c.cell_index) >= device.cell_count()) {
    messages_.error_symbol(kInternalCreatedNoCell, c.name, c.ext);
    return frame_;
  }
  const std::size_t cell_index = static_cast<std::size_t>(c.cell_index);
  const Cell cell = device.cell(cell_index);
  const bool assigned = (c.flags & common::kSymLhsv) != 0;
  // A limit of 0 means no limit: one row holds the value.
  const std::size_t rows = frame_.header().ptmax == 0 ? 1 : frame_.header().ptmax;
  for (std::size_t r = 0; r < rows; ++r) {
    const std::size_t row = frame_.add_row();
    frame_.set(row, kPlaneA, variable);
    if (r + 1 < rows) frame_.set_flags(row, common::kRowMore);
    std::size_t value;
    switch (cell.create_kind) {
      case 1:
        value = assigned ? kFalse : kTrue;
        break;
      case 2:
        value = assigned ? kTrue : kFalse;
        break;
      case 9:
        value = cell_index < group_.usage.created_by_kind9.size() && group_.usage.created_by_kind9[cell_index]
                    ? kTrue
                    : kFalse;
        break;
      default:
        messages_.error_symbol(kInternalCreatedCellKind, c.name, c.ext);
        continue;
    }
    frame_.set(row, kPlaneB, value);
    frame_.set(row, kPlaneC, value);
  }
  count_ = frame_.rows();
  finish();
  return frame_;
}

// ---- emission ------------------------------------------------------------------------------

// Left subtree, the node's own operands, right subtree; an explicit stack keeps long sums
// from exhausting the call stack.
void FrameBuilder::emit(const NodePool& pool, std::int32_t root) {
  struct Step {
    std::int32_t node;
    int stage;
  };
  std::vector<Step> stack{{root, 0}};
  while (!stack.empty()) {
    const std::int32_t index = stack.back().node;
    const TreeNode n = pool[index];
    if (stack.back().stage == 0) {
      stack.back().stage = 1;
      if (has_left_subtree(n)) {
        stack.push_back({n.left, 0});
        continue;
      }
    }
    if (stack.back().stage == 1) {
      stack.back().stage = 2;
      split_pending_ = false;
      if (is_and(n.kind)) {
        emit_operand(left_operand(n), false);
        emit_operand(right_operand(n), true);
      } else if (is_or(n.kind)) {
        emit_operand(left_operand(n), false);
        row_break();
        emit_operand(right_operand(n), true);
      } else if (is_xor(n.kind) && (n.flags & kNodeKeepXor) != 0) {
        emit_operand(left_operand(n), false);
        split_ = static_cast<std::ptrdiff_t>(count_);
        split_pending_ = true;
        row_break();
        emit_operand(right_operand(n), true);
      } else if (n.kind == kLeaf || n.kind == kListLink) {
        emit_literal(static_cast<std::size_t>(n.right), (n.flags & kNodeComplement) != 0, false);
      } else if (n.kind == kConstant) {
        emit_constant((n.right != 0) != ((n.flags & kNodeComplement) != 0) ? 1 : 0);
      } else {
        messages_.error(kInternalNodeKind, "");
      }
      if (has_right_subtree(n)) {
        stack.push_back({n.right, 0});
        continue;
      }
    }
    stack.pop_back();
  }
}

void FrameBuilder::emit_operand(const Operand& operand, bool right_position) {
  if (operand.kind == OperandKind::Symbol) {
    emit_literal(static_cast<std::size_t>(operand.value), operand.complemented, right_position);
  } else if (operand.kind == OperandKind::Constant) {
    emit_constant(operand.value);
  }
}

void FrameBuilder::emit_constant(std::int32_t value) {
  const std::size_t v = value != 0 ? kTrue : kFalse;
  frame_.set(count_, kPlaneB, v);
  frame_.set(count_, kPlaneC, v);
  if (list_output_) complete_row();
}

void FrameBuilder::emit_literal(std::size_t x, bool complemented, bool right_position) {
  if (x >= group_.variables()) {
    messages_.error(kInternalNodeKind, "");
    return;
  }
  // References to the constant symbols are constants.
  if (x == kFalse || x == kTrue) {
    emit_constant(static_cast<std::int32_t>(x == kTrue) != static_cast<std::int32_t>(complemented) ? 1 : 0);
    return;
  }
  const std::size_t row = count_;
  if (frame_.test(row, kPlaneB, x) && frame_.test(row, kPlaneC, x) == complemented) {
    frame_.set(row, kPlaneB, kFalse);
    frame_.set(row, kPlaneC, kFalse);
  }
  frame_.set(row, kPlaneB, x);
  if (!complemented) frame_.set(row, kPlaneC, x);
  if (list_output_) {
    complete_row();
    return;
  }
  frame_.set(row, kPlaneA, output_);
  check_input(x, complemented, right_position);
}

// Whether the device can feed the literal to the output's array.
void FrameBuilder::check_input(std::size_t x, bool complemented, bool right_position) {
  const common::MappedSymbol& input = group_.variable(x);
  const MappingDevice& device = *group_.device;
  if (input.pin_index < 0 || static_cast<std::size_t>(input.pin_index) >= device.pin_entry_count()) {
    messages_.error_symbol_pin(kInvalidInput, input.name, input.ext, input.pin);
    return;
  }
  const PinEntry entry = device.pin_entry(static_cast<std::size_t>(input.pin_index));
  const auto& foreign = group_.usage.foreign_feedback_pins;
  if (entry.pin < foreign.size() && foreign[entry.pin]) {
    messages_.error_symbol_pin(kInvalidInput, input.name, input.ext, input.pin);
    return;
  }
  const common::MappedSymbol& o = group_.variable(output_);
  int cell_type = -1;
  if (o.cell_index >= 0 && static_cast<std::size_t>(o.cell_index) < device.cell_count())
    cell_type = device.cell(static_cast<std::size_t>(o.cell_index)).type;
  bool accepted;
  switch (entry.kind) {
    case 0: case 7: case 11: case 12: case 13: case 14: case 16: case 21: case 22: case 23:
      accepted = true;
      break;
    case 5: case 20:
      accepted = cell_type == 42 || cell_type == 67 || cell_type == 44;
      break;
    case 2: case 3: case 9:
      accepted = cell_type == 43 || (!complemented && right_position && (cell_type == 62 || cell_type == 63));
      break;
    default:
      accepted = false;
      break;
  }
  if (!accepted && !device.na8()) messages_.error_symbol(kInvalidInput, input.name, input.ext);
}

// ---- rows ----------------------------------------------------------------------------------

// Every completed row carries the output's bit in plane A, also one a merge had cleared.
void FrameBuilder::complete_row() {
  frame_.set(count_, kPlaneA, output_);
  ++count_;
  frame_.add_row();
}

void FrameBuilder::row_break() {
  const std::size_t row = count_;
  if (holds(row, kFalse)) set_only(row, kFalse);
  if (minl_ != 0 && row_merge(row, false)) {
    if (split_pending_) {
      if (split_ == 0) {
        messages_.error(kInternalSplitRow, "");
      } else {
        --split_;
      }
    }
    return;  // the cleared row is filled next
  }
  frame_.set_flags(row, common::kRowMore);
  complete_row();
  frame_.set(count_, kPlaneA, output_);
}

void FrameBuilder::close_last_row() {
  const std::size_t row = count_;
  if (minl_ != 0 && row_merge(row, false)) {
    frame_.resize_rows(count_);
    if (count_ > 0) frame_.set_flags(count_ - 1, 0);
    return;
  }
  frame_.set(row, kPlaneA, output_);
  ++count_;
  if (holds(row, kFalse)) set_only(row, kFalse);
  frame_.resize_rows(count_);
}

bool FrameBuilder::on_left_side(std::size_t row) const {
  return split_ < 0 || static_cast<std::ptrdiff_t>(row) <= split_;
}

// Compares `row` with the completed rows on its side of the split; the first that
// matches decides. In the merge pass `row` is itself completed and is skipped.
bool FrameBuilder::row_merge(std::size_t row, bool skip_self) {
  if (literals_empty(row)) return false;
  for (std::size_t j = 0; j < count_; ++j) {
    if ((skip_self && j == row) || on_left_side(j) != on_left_side(row)) continue;
    std::size_t u = 0;
    switch (compare(j, row, u)) {
      case Compare::None:
        continue;
      case Compare::Identical:
      case Compare::CompletedInCurrent:
        break;
      case Compare::CurrentInCompleted:
        copy_row(row, j);
        frame_.set_flags(j, static_cast<std::uint16_t>(frame_.flags(j) | common::kRowMore));
        break;
      case Compare::OneOpposite:
        if (!frame_.test(j, kPlaneB, u)) messages_.error(kInternalCombineAbsent, "");
        frame_.set(j, kPlaneB, u, false);
        frame_.set(j, kPlaneC, u, false);
        if (literals_empty(j)) set_only(j, kTrue);
        combined_ = true;
        break;
    }
    clear_row(row);
    return true;
  }
  return false;
}

void FrameBuilder::merge_pass() {
  do {
    combined_ = false;
    std::size_t i = 0;
    while (i < count_) {
      std::size_t side_rows = 0;
      for (std::size_t j = 0; j < count_; ++j) side_rows += on_left_side(j) == on_left_side(i) ? 1 : 0;
      const bool remove = (holds(i, kFalse) && side_rows > 1) || row_merge(i, true);
      if (remove) {
        remove_row(i);
      } else {
        ++i;
      }
    }
  } while (combined_);
  if (count_ > 0) frame_.set_flags(count_ - 1, 0);
}

// The last row takes the removed row's place; with a split, a left row is replaced by the
// split row and the split row by the last row, so both sides stay contiguous.
void FrameBuilder::remove_row(std::size_t row) {
  const std::size_t last = count_ - 1;
  if (split_ >= 0 && static_cast<std::ptrdiff_t>(row) <= split_) {
    const auto split = static_cast<std::size_t>(split_);
    if (row != split) copy_row(split, row);
    if (split != last) copy_row(last, split);
    --split_;
    frame_.set_flags(row, static_cast<std::uint16_t>(frame_.flags(row) | common::kRowMore));
    if (split != last) frame_.set_flags(split, static_cast<std::uint16_t>(frame_.flags(split) | common::kRowMore));
  } else if (row != last) {
    copy_row(last, row);
    frame_.set_flags(row, static_cast<std::uint16_t>(frame_.flags(row) | common::kRowMore));
  }
  --count_;
  frame_.resize_rows(count_);
  if (count_ > 0) frame_.set_flags(count_ - 1, 0);
}

void FrameBuilder::finish() {
  const std::size_t rows = frame_.rows();
  if (rows == 0) return;
  bool split = false;
  bool constant_one = false;
  bool all_false = true;
  for (std::size_t r = 0; r < rows; ++r) {
    if ((frame_.flags(r) & common::kRowBadFlag) != 0) messages_.error(kInternalRowFlag, "");
    if (holds(r, kTrue)) {
      if (is_only(r, 1u << kTrue)) {
        constant_one = true;
      } else {
        frame_.set(r, kPlaneB, kTrue, false);
        frame_.set(r, kPlaneC, kTrue, false);
      }
    }
    if (!holds(r, kFalse)) all_false = false;
    if ((frame_.flags(r) & common::kRowXorSplit) != 0) split = true;
  }
  frame_.set_flags(rows - 1, 0);
  if (split) return;
  if (constant_one || all_false) {
    frame_.resize_rows(1);
    set_only(0, constant_one ? kTrue : kFalse);
    frame_.set_flags(0, 0);
    frame_.set(0, kPlaneA, output_);
  }
}

bool FrameBuilder::holds(std::size_t row, std::size_t variable) const { return frame_.test(row, kPlaneB, variable); }

void FrameBuilder::set_only(std::size_t row, std::size_t variable) {
  const std::size_t w = frame_.width();
  std::uint16_t* b = frame_.plane(row, kPlaneB);
  std::uint16_t* c = frame_.plane(row, kPlaneC);
  for (std::size_t k = 1; k < w; ++k) b[k] = c[k] = 0;
  frame_.set(row, kPlaneB, variable);
  frame_.set(row, kPlaneC, variable);
}

void FrameBuilder::clear_row(std::size_t row) {
  const std::size_t w = frame_.width();
  for (int p = kPlaneA; p <= kPlaneC; ++p) {
    std::uint16_t* words = frame_.plane(row, p);
    for (std::size_t k = 0; k < w; ++k) words[k] = 0;
  }
}

void FrameBuilder::copy_row(std::size_t from, std::size_t to) {
  const std::size_t w = frame_.width();
  for (int p = kPlaneA; p <= kPlaneC; ++p) {
    const std::uint16_t* source = frame_.plane(from, p);
    std::uint16_t* target = frame_.plane(to, p);
    for (std::size_t k = 0; k < w; ++k) target[k] = source[k];
  }
}

bool FrameBuilder::is_only(std::size_t row, std::uint16_t value) const {
  const std::uint16_t* b = frame_.plane(row, kPlaneB);
  if (b[1] != value) return false;
  for (std::size_t k = 2; k < frame_.width(); ++k)
    if (b[k] != 0) return false;
  return true;
}

bool FrameBuilder::literals_empty(std::size_t row) const {
  const std::uint16_t* b = frame_.plane(row, kPlaneB);
  for (std::size_t k = 1; k < frame_.width(); ++k)
    if (b[k] != 0) return false;
  return true;
}

FrameBuilder::Compare FrameBuilder::compare(std::size_t completed, std::size_t current, std::size_t& opposite) const {
  const std::uint16_t* bj = frame_.plane(completed, kPlaneB);
  const std::uint16_t* cj = frame_.plane(completed, kPlaneC);
  const std::uint16_t* bc = frame_.plane(current, kPlaneB);
  const std::uint16_t* cc = frame_.plane(current, kPlaneC);
  bool same_vars = true, same_pol = true, completed_in = true, current_in = true;
  int opposites = 0;
  for (std::size_t k = 1; k < frame_.width(); ++k) {
    const std::uint16_t differ = static_cast<std::uint16_t>(cj[k] ^ cc[k]);
    if (bj[k] != bc[k]) same_vars = false;
    if ((differ & bj[k] & bc[k]) != 0) same_pol = false;
    if ((bj[k] & ~bc[k]) != 0 || (differ & bj[k]) != 0) completed_in = false;
    if ((bc[k] & ~bj[k]) != 0 || (differ & bc[k]) != 0) current_in = false;
    const std::uint16_t flipped = static_cast<std::uint16_t>(differ & bj[k] & bc[k]);
    if (flipped != 0) {
      opposites += std::popcount(flipped);
      opposite = (k - 1) * 16 + static_cast<std::size_t>(std::countr_zero(flipped));
    }
  }
  if (same_vars && same_pol) return Compare::Identical;
  if (completed_in) return Compare::CompletedInCurrent;
  if (current_in) return Compare::CurrentInCompleted;
  if (same_vars && opposites == 1) return Compare::OneOpposite;
  return Compare::None;
}

}  // namespace drom::mapping

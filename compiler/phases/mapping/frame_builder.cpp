/*
 * Walks a tree already in sum-of-products shape from left to right and writes each literal into
 * the current row, the one at index count_. An OR or a kept XOR ends that row, which is then
 * completed or, when the output minimizes, merged into an earlier one. set_up() must run first for
 * each output, since count_, split_ and the other state persist between calls. After the walk the
 * last row is closed, the merge pass runs, the XOR split is flagged and finish() folds constants.
 * Frames of created symbols skip the walk and get constant rows only.
 */
#include "compiler/phases/mapping/frame_builder.hpp"

#include <vector>

#include "compiler/phases/mapping/usage_checks.hpp"

namespace drom::mapping {
namespace {

using common::Frame;
using common::FrameHeader;
using common::kPlaneA;
using common::kPlaneB;
using common::kPlaneC;

// Outputs of these types carry their minimization level in the header flags and must have a cell;
// for the others the header level is 0 and a missing cell is not reported.
bool is_output_type(std::uint8_t type) { return type == 2 || type == 5 || type == 9 || type == 10; }

// The forms listed are those with sub on the left, so n.left is a node index only for them; in
// other forms it holds a variable number or nothing. Kind 54 (51 + 3, sym,sub) gives false here
// and true in has_right_subtree().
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
  // The limits of the sum cell replace the device default; without a valid sum cell the default
  // limit stays.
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
  // The index still describes the previous frame's rows; first_match() rebuilds it once enough
  // rows are complete.
  indexed_ = false;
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
  // The row being filled must exist before emit(), which sets bits at count_ without adding a row
  // first.
  frame_.add_row();
  frame_.set(count_, kPlaneA, output_);
  emit(pool, root);
  if (list_output_) {
    frame_.resize_rows(count_);  // the current row is still empty
  } else {
    close_last_row();
    if (minl_ != 0) merge_pass();
    // The split is flagged only now because the merge pass moves rows and lowers split_, while
    // copy_row() leaves flags behind. finish() relies on the flag: a constant 1 on one side of an
    // XOR must not collapse the whole frame.
    if (split_ >= 0 && static_cast<std::size_t>(split_) < count_) frame_.set_flags(split_, common::kRowXorSplit);
  }
  if (exclusion_check(group_, variable, messages_)) frame_.resize_rows(0);
  finish();
  return frame_;
}

Frame FrameBuilder::build_created(std::size_t index, bool polarity_flag) {
  // Created symbols are numbered after all the symbols of the group.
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
  // Every row gets the same constant, so with a limit of 8 finish() reduces eight equal rows to
  // one.
  for (std::size_t r = 0; r < rows; ++r) {
    const std::size_t row = frame_.add_row();
    frame_.set(row, kPlaneA, variable);
    if (r + 1 < rows) frame_.set_flags(row, common::kRowMore);
    std::size_t value;
    switch (cell.create_kind) {
      case 1:
        value = assigned ? kFalseVariable : kTrueVariable;
        break;
      case 2:
        value = assigned ? kTrueVariable : kFalseVariable;
        break;
      case 9:
        value = cell_index < group_.usage.created_by_kind9.size() && group_.usage.created_by_kind9[cell_index]
                    ? kTrueVariable
                    : kFalseVariable;
        break;
      // An unknown kind leaves the row with its plane A bit but no literal, and the error is
      // repeated for each row.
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
  // Stage 0 descends to the left, stage 1 emits the node and descends to the right, stage 2 pops.
  // For (a & b) # c the AND fills row 0 with a and b, the OR ends that row, and c goes into row 1.
  // An AND must have no OR below it: its own literals would reach only the last row of that OR.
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
      // Cleared for each node, so that only the row break of the XOR itself can move split_ back.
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
        // The current row is the last of the left sum, so split_ is set before row_break(), whose
        // merge then compares left rows only. split_ holds one boundary, so a tree can carry one
        // kept XOR.
        split_ = static_cast<std::ptrdiff_t>(count_);
        split_pending_ = true;
        row_break();
        emit_operand(right_operand(n), true);
      } else if (n.kind == kLeaf || n.kind == kListLink) {
        emit_literal(static_cast<std::size_t>(n.right), (n.flags & kNodeComplement) != 0, false);
      } else if (n.kind == kConstant) {
        emit_constant((n.right != 0) != ((n.flags & kNodeComplement) != 0) ? 1 : 0);
      } else {
        // NOT nodes and XORs without the keep flag have no row form and must be rewritten before
        // the walk.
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

// A subtree operand emits nothing here, because emit() visits it through its stack.
void FrameBuilder::emit_operand(const Operand& operand, bool right_position) {
  if (operand.kind == OperandKind::Symbol) {
    emit_literal(static_cast<std::size_t>(operand.value), operand.complemented, right_position);
  } else if (operand.kind == OperandKind::Constant) {
    emit_constant(operand.value);
  }
}

// Other literals in the row stay for now: a 0 makes row_break() or close_last_row() reduce the row
// to false, and a 1 beside literals is dropped by finish().
void FrameBuilder::emit_constant(std::int32_t value) {
  const std::size_t v = value != 0 ? kTrueVariable : kFalseVariable;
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
  if (x == kFalseVariable || x == kTrueVariable) {
    // A complemented reference flips the constant: !variable 0 gives 1 and !variable 1 gives 0.
    emit_constant(
        static_cast<std::int32_t>(x == kTrueVariable) != static_cast<std::int32_t>(complemented) ? 1 : 0);
    return;
  }
  const std::size_t row = count_;
  // Plane B marks a variable as present and plane C as uncomplemented, so equality with
  // `complemented` means the opposite literal is already there. Thus a & !a marks the row false,
  // while a & a changes nothing.
  if (frame_.test(row, kPlaneB, x) && frame_.test(row, kPlaneC, x) == complemented) {
    frame_.set(row, kPlaneB, kFalseVariable);
    frame_.set(row, kPlaneC, kFalseVariable);
  }
  frame_.set(row, kPlaneB, x);
  if (!complemented) frame_.set(row, kPlaneC, x);
  // Each list element is a row of its own and is not checked as an array input.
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
      // Cell types 62 and 63 take such an input only as an uncomplemented right operand: in a & q
      // the q passes, in q & a or a & !q it does not.
      accepted = cell_type == 43 || (!complemented && right_position && (cell_type == 62 || cell_type == 63));
      break;
    default:
      accepted = false;
      break;
  }
  // Devices with na8() skip this table, but the pin and foreign feedback checks above still apply
  // to them.
  if (!accepted && !device.na8()) messages_.error_symbol(kInvalidInput, input.name, input.ext);
}

// ---- rows ----------------------------------------------------------------------------------

// Every completed row carries the output's bit in plane A, also one a merge had cleared.
void FrameBuilder::complete_row() {
  frame_.set(count_, kPlaneA, output_);
  ++count_;
  index_row(count_ - 1);
  frame_.add_row();
}

void FrameBuilder::row_break() {
  const std::size_t row = count_;
  // Reducing a false row first lets it merge as identical with an earlier false row.
  if (holds(row, kFalseVariable)) set_only(row, kFalseVariable);
  if (minl_ != 0 && row_merge(row, false)) {
    // The left sum's last row was merged away, so the boundary moves to the row before it: with
    // rows 0 and 1 complete and row 2 absorbed, split_ goes from 2 to 1. At 0 there is no earlier
    // row that could have absorbed it, hence the internal error.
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
  // After a merge the cleared row is cut off, and the row before it becomes the last, so its flag
  // that more rows follow is removed.
  if (minl_ != 0 && row_merge(row, false)) {
    frame_.resize_rows(count_);
    if (count_ > 0) frame_.set_flags(count_ - 1, 0);
    return;
  }
  frame_.set(row, kPlaneA, output_);
  ++count_;
  if (holds(row, kFalseVariable)) set_only(row, kFalseVariable);
  // Indexed after any reduction to false, so that the merge pass finds the row by its final
  // literals.
  index_row(row);
  frame_.resize_rows(count_);
}

}  // namespace drom::mapping

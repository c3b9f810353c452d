#pragma once
// The product-term frames compiled once, at load, into a form made for evaluation. A
// frame row keeps its three bit planes as 16-bit words with a header word, laid out for
// the file; reading them row by row at every settling pass is what the simulation spent
// its time on. Here the rows of one frame slot are evaluated together, bit-parallel: row
// j of a slot is bit j % 64 of word j / 64 of the slot's row masks, and every symbol the
// slot's rows read carries two row masks, the rows that need it true and the rows that
// need it false (the true and complement planes turned on their side). A slot's rows are
// then evaluated with a few word operations per symbol they read, whatever their
// number. Every frame output becomes the row masks of its one or two groups, and the
// fan-out of a symbol names the slots that read it, so that a slot is evaluated again
// only when a symbol it reads has changed.
//
// The form is built from the frames alone and never changes during the run; what the
// rows and outputs evaluate to lives in the simulation state.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "simulator/core/abs_reader.hpp"

namespace drom::sim {

// A slot whose frame has rows.
struct FormSlot {
  std::uint32_t slot = 0;       // the device's frame slot
  std::uint32_t first_row = 0;  // its first row in the per-row arrays
  std::uint32_t rows = 0;
  std::uint32_t words = 0;         // row-mask words: (rows + 63) / 64
  std::uint32_t first_word = 0;    // its row masks' place in the per-slot word arrays
  std::uint32_t first_symbol = 0;  // into EvalForm::symbols, ascending
  std::uint32_t symbols = 0;
  std::uint32_t first_output = 0;  // into EvalForm::outputs, ascending symbols
  std::uint32_t outputs = 0;
};

// A symbol that rows of a slot read: the rows that need it true and those that need it
// false, `words` each.
struct SlotSymbol {
  std::uint32_t symbol = 0;
  std::uint32_t first_mask = 0;  // into EvalForm::masks: true rows, then false rows
};

// The same for a slot of at most 64 rows, with its two row masks beside the symbol, so
// that the evaluation of such a slot (almost every slot) reads one record per symbol.
struct WordSymbol {
  std::uint64_t need_true = 0;
  std::uint64_t need_false = 0;
  std::uint32_t symbol = 0;
};

// A symbol the rows of one frame feed: the row masks of its groups.
struct FrameOutput {
  int symbol = -1;
  std::uint32_t slot = 0;        // index into EvalForm::slots
  std::uint32_t first_mask = 0;  // into EvalForm::masks: first group, then second group
  bool two_groups = false;
  // A row that starts a third group: evaluating the output is internal error 1023.
  bool too_many_groups = false;
};

class EvalForm {
 public:
  EvalForm() = default;
  // `nsym` bounds the symbols and outputs: a care bit past it names no symbol and reads as
  // never set (undefined), as the input planes do.
  EvalForm(const FrameTable& frames, std::size_t nsym);

  const std::vector<FormSlot>& slots() const { return slots_; }
  const std::vector<SlotSymbol>& symbols() const { return symbols_; }
  // Parallel to symbols(): filled for the slots of one row-mask word, empty records elsewhere.
  const std::vector<WordSymbol>& word_symbols() const { return word_symbols_; }
  const std::vector<FrameOutput>& outputs() const { return outputs_; }
  const std::uint64_t* masks(std::uint32_t first) const { return masks_.data() + first; }
  // Per slot word: rows reading a care bit past the symbols, rows reading symbol 0 or 1
  // (a constant), and those of them whose constant is 1.
  const std::vector<std::uint64_t>& undefined_rows() const { return undefined_rows_; }
  const std::vector<std::uint64_t>& constant_rows() const { return constant_rows_; }
  const std::vector<std::uint64_t>& constant_high() const { return constant_high_; }
  // Per slot word: the bits of the slot's rows.
  const std::vector<std::uint64_t>& row_bits() const { return row_bits_; }
  std::size_t slot_words() const { return row_bits_.size(); }
  // The slots that read a symbol.
  const std::uint32_t* readers(std::size_t symbol, std::uint32_t& count) const {
    if (symbol + 1 >= reader_first_.size()) {
      count = 0;
      return nullptr;
    }
    count = reader_first_[symbol + 1] - reader_first_[symbol];
    return readers_.data() + reader_first_[symbol];
  }
  // The form slot and row-mask bit of a row of the per-row arrays (-1: not in a slot).
  int slot_of_row(std::size_t row) const {
    return row < slot_of_row_.size() ? slot_of_row_[row] : -1;
  }

 private:
  std::vector<FormSlot> slots_;
  std::vector<SlotSymbol> symbols_;
  std::vector<WordSymbol> word_symbols_;
  std::vector<FrameOutput> outputs_;
  std::vector<std::uint64_t> masks_;
  std::vector<std::uint64_t> undefined_rows_, constant_rows_, constant_high_, row_bits_;
  std::vector<std::uint32_t> reader_first_;
  std::vector<std::uint32_t> readers_;
  std::vector<int> slot_of_row_;
};

}  // namespace drom::sim

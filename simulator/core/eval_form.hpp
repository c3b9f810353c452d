#pragma once
// The product-term frames compiled once, at load, into a form made for evaluation. A
// frame row keeps its three bit planes as 16-bit words with a header word, laid out for
// the file; reading them row by row at every settling pass is what the simulation spent
// its time on. Here every row becomes a term: the 64-bit words of its care and polarity
// planes that have a care bit (so a term costs a few word operations per 64 symbols it
// reads, none for the words it does not), and its constant value when it reads symbol 0
// or 1. Every frame output becomes the list of the terms that feed it, split into its
// one or two groups, and the fan-outs tie each symbol to the terms that read it and
// each term to the outputs it feeds, so that only what a changed signal reaches is
// evaluated again.
//
// The form is built from the frames alone and never changes during the run; what the
// terms and outputs evaluate to lives in the simulation state.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "simulator/core/abs_reader.hpp"

namespace drom::sim {

// One 64-bit word of a term's care and polarity planes: symbol s is bit s % 64 of word
// s / 64.
struct TermWord {
  std::uint32_t word = 0;
  std::uint64_t care = 0;
  std::uint64_t polarity = 0;
};

struct Term {
  std::uint32_t slot = 0;        // index into EvalForm::slots
  std::uint32_t first_word = 0;  // into EvalForm::term_words
  std::uint32_t words = 0;
  std::uint8_t constant = 0;     // a term reading symbol 0 or 1: its value (2 or 3), else 0
  std::uint32_t first_fed = 0;   // into EvalForm::fed_outputs
  std::uint32_t fed = 0;
};

// A symbol the rows of one frame feed, with the rows in frame order.
struct FrameOutput {
  int symbol = -1;
  std::uint32_t first_feed = 0;  // into EvalForm::feeds: term indices
  std::uint32_t group1 = 0;      // feeds of the first group (the rest are the second)
  std::uint32_t feeds = 0;
  // A row that starts a third group: evaluating the output is internal error 1023.
  bool too_many_groups = false;
};

// A slot whose frame has rows.
struct FormSlot {
  std::uint32_t slot = 0;        // the device's frame slot
  std::uint32_t first_term = 0;  // = the slot's first row in the per-row arrays
  std::uint32_t terms = 0;
  std::uint32_t first_output = 0;  // into EvalForm::outputs, ascending symbols
  std::uint32_t outputs = 0;
};

class EvalForm {
 public:
  EvalForm() = default;
  // `nsym` bounds the outputs and fan-outs (bits past it name no symbol; a term reading
  // one evaluates it as never set, as the planes do).
  EvalForm(const FrameTable& frames, std::size_t nsym);

  const std::vector<FormSlot>& slots() const { return slots_; }
  const std::vector<Term>& terms() const { return terms_; }
  const std::vector<FrameOutput>& outputs() const { return outputs_; }
  const TermWord* term_words(const Term& t) const { return term_words_.data() + t.first_word; }
  const std::uint32_t* feeds(const FrameOutput& o) const { return feeds_.data() + o.first_feed; }
  const std::uint32_t* fed_outputs(const Term& t) const { return fed_outputs_.data() + t.first_fed; }
  // The terms that read a symbol.
  const std::uint32_t* readers(std::size_t symbol, std::uint32_t& count) const {
    if (symbol + 1 >= reader_first_.size()) {
      count = 0;
      return nullptr;
    }
    count = reader_first_[symbol + 1] - reader_first_[symbol];
    return readers_.data() + reader_first_[symbol];
  }
  // 64-bit words a plane needs to hold every bit a term can name.
  std::size_t words() const { return words_; }

 private:
  std::vector<FormSlot> slots_;
  std::vector<Term> terms_;
  std::vector<TermWord> term_words_;
  std::vector<FrameOutput> outputs_;
  std::vector<std::uint32_t> feeds_;
  std::vector<std::uint32_t> fed_outputs_;
  std::vector<std::uint32_t> reader_first_;
  std::vector<std::uint32_t> readers_;
  std::size_t words_ = 0;
};

}  // namespace drom::sim

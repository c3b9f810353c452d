// Repeat blocks: $REPEAT var = [ index list ] ... $REPEND. The outermost block collects
// its body (an inner block only declares its variable); the outermost $REPEND writes the
// body once per value, or once per pair of values with one inner block.
#include <cstdlib>
#include <utility>

#include "compiler/phases/preprocessor/pass1_pass.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"

namespace drom::preprocessor::pass1 {
namespace {

constexpr const char* kRepeatItem = "for Repeat statement";
constexpr std::size_t kVariablesExpanded = 2;

}  // namespace

void Pass1::repeat_header() {
  sc_.set_skip_blanks(true);
  ++repeat_depth_;
  sc_.take(kRepeat);
  if (tok() == kCommentStart) skip_comment();
  std::string name = sc_.text();
  sc_.take(kIdentifier);
  if (tok() == kCommentStart) skip_comment();
  sc_.take('=');
  if (tok() == kCommentStart) skip_comment();
  sc_.take('[');
  std::vector<std::int32_t> values;
  index_list(values);
  sc_.set_skip_blanks(false);
  if (tok() == kCommentStart) skip_comment();
  // Declared before "]" is taken, so that a message carries the header's line.
  if (find_variable(name) != nullptr) fail(kAlreadyDefined, name);
  if (variables_.size() == limits_.repeat_variables) fail(kRepeatTooDeep);
  variables_.push_back(RepeatVariable{std::move(name), 0, std::move(values)});
  sc_.take(']');

  // Only blanks, tabs and comments may follow on the header line.
  while (tok() != kLineEnd && tok() != kEnd) {
    if (tok() == ' ' || tok() == '\t' || tok() == '\r') {
      sc_.scan();
    } else if (tok() == kCommentStart) {
      skip_comment();
    } else {
      fail(kInvalidPreprocessorSyntax, " $REPEAT ");
    }
  }
  if (repeat_depth_ == 0) {
    collecting_ = Collecting::RepeatBody;
    collect_level_ = loop_level_;
    body_.clear();
  }
  sc_.take(kLineEnd);
}

// Ranges "a" or "a..b" separated by ","; a..b counts up or down by one. The list keeps
// its length, so every value, -1 too, is an ordinary value.
void Pass1::index_list(std::vector<std::int32_t>& values) {
  for (;;) {
    const std::int32_t first = index_bound();
    std::int32_t last = first;
    if (tok() == '.') {
      sc_.take('.');
      sc_.take('.');
      last = index_bound();
      if (std::llabs(static_cast<std::int64_t>(last) - first) > 65535) fail(kOutOfRange, kRepeatItem);
    }
    const std::int32_t step = first <= last ? 1 : -1;
    for (std::int32_t v = first;; v += step) {
      if (values.size() == limits_.index_values) fail(kOutOfRange, kRepeatItem);
      values.push_back(v);
      if (v == last) break;
    }
    if (tok() != ',') return;
    sc_.scan();
  }
}

// An expression, optionally between braces; evaluated now, so a variable of an enclosing
// block gives the value it has while the header is read.
std::int32_t Pass1::index_bound() {
  if (tok() != '{') return expression(true);
  sc_.take('{');
  const std::int32_t value = expression(true);
  sc_.take('}');
  return value;
}

void Pass1::repeat_end() {
  if (--repeat_depth_ >= 0) return;  // an inner block: its $REPEND line is dropped
  collecting_ = Collecting::None;
  if (variables_.size() > kVariablesExpanded) fail(kRepeatTooDeep);
  Scanner::State saved = sc_.save();
  const std::string body = std::move(body_);
  body_.clear();
  RepeatVariable& outer = variables_[0];
  for (const std::int32_t v : outer.values) {
    outer.value = v;
    if (variables_.size() == kVariablesExpanded) {
      RepeatVariable& inner = variables_[1];
      for (const std::int32_t w : inner.values) {
        inner.value = w;
        repeat_pass(body);
      }
    } else {
      repeat_pass(body);
    }
  }
  sc_.restore(std::move(saved));
  variables_.clear();
}

// One pass over the body: brace values of the variables are written, base prefixes, $IF
// and FUSE act, everything else is copied. Macro calls were expanded while the body was
// collected. A brace is a value only when a number, "(" or a repeat variable follows it,
// so any other name in braces stays text; a logarithm there is written {(LOG2(i))}.
void Pass1::repeat_pass(std::string_view body) {
  Input in{body, 0, InputKind::PassBuffer};
  sc_.set_input(&in);
  sc_.set_skip_blanks(false);
  sc_.set_keyword_limit(0);
  sc_.scan();
  while (tok() != kEnd) {
    const int t = tok();
    if (t != '{') base_ = NumberBase::Decimal;
    switch (t) {
      case '{': {
        const bool skipping = sc_.skip_blanks();
        sc_.set_skip_blanks(true);
        sc_.take('{');
        const bool value = tok() == kNumber || tok() == '(' ||
                           (tok() == kIdentifier && find_variable(sc_.text()) != nullptr);
        if (value) {
          emit(format_value(expression(false), base_));
          base_ = NumberBase::Decimal;
          sc_.set_skip_blanks(skipping);
          sc_.take('}');
        } else {
          emit("{");  // not a value: the brace is text
          sc_.set_skip_blanks(skipping);
        }
        break;
      }
      case '\'':
        base_prefix();
        break;
      case kIf:
        if_statement();
        break;
      case kFuse:
        fuse_statement();
        sc_.take(';');
        break;
      case kCommentStart:
        copy_comment();
        break;
      default:
        copy();
        break;
    }
  }
}

}  // namespace drom::preprocessor::pass1

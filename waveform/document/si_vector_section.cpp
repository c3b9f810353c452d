// The vectors section of a simulation input: vector lines, "$" statements (messages,
// repeats, Base and the kept ones) and the comments between and after the values.
#include <algorithm>

#include "waveform/document/si_line_reader.hpp"
#include "waveform/document/text_utils.hpp"
#include "waveform/document/vector_line.hpp"

namespace drom::wavedoc {
namespace {

// Characters that start a vector line: the test value letters of the simulator and the
// quotes of bus values.
bool starts_values(char c) {
  return std::string_view("01HLZXPCKNR*'\"")
             .find(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c)) != std::string_view::npos;
}

}  // namespace

void SiLineReader::vector_section() {
  section_ = Section::Vectors;
  std::string raw;
  bool comments_taken = false;
  while (next_line(raw, &comments_taken)) {
    const std::string trimmed(TrimBlanks(raw));
    const CommentStep step = take_comments(raw, trimmed, comments_taken);
    if (step.error) {
      report_.format(FormatError::Comment);
      doc_.bBadSIFile = true;
      return;
    }
    // The simulator reads a comment over lines as if its lines were one: what follows the
    // "*/" of a comment that opened after a vector's values goes on that vector's line, as
    // it would on a line of its own ("10 01", "10 $MSG ..."); kept apart, it would become
    // a line of its own once written.
    const bool joined = step.continued && values_before_comment_;
    if (joined && !step.rest.empty()) {
      report_.format(FormatError::SIRead);
      doc_.bBadSIFile = true;
      return;
    }
    const auto before = static_cast<std::int16_t>(n_);
    add_comments(step.before_text(), kOwnLine, before);
    const bool added = vector_text(step.rest);
    // A comment after the values of a vector belongs to its line; after a statement it
    // stands on a line of its own before the next vector.
    if (added)
      add_comments(step.after_text(), kOnVectorLine, before);
    else
      add_comments(step.after_text(), kOwnLine, static_cast<std::int16_t>(n_));
    values_before_comment_ = comments_.inside() && (joined || added);
    // The comments of a statement's further lines follow those of its first line, so that
    // a comment that went on from the first line stays whole.
    add_pending_comments();
    if (doc_.bBadSIFile) return;
  }
  if (pending_repeat_ > 0) throw UnexpectedEnd{};
}

bool SiLineReader::vector_text(std::string text) {
  while (!text.empty()) {
    // Only a line whose first printable character can start a value is a vector line;
    // any other holds a statement, with or without its "$".
    std::size_t first = 0;
    while (first < text.size() && (static_cast<unsigned char>(text[first]) <= 32 || text[first] == 127))
      ++first;
    if (first == text.size()) return false;
    const Statement statement = ClassifyStatement(std::string_view(text).substr(first));
    if (text[first] != '$' && starts_values(text[first])) {
      const int count = pending_repeat_ > 0 ? pending_repeat_ : 1;
      if (n_ + count > kMaxVectors) throw Failure(kErrTooLarge, "more than 32767 vectors");
      if (ParseVector(doc_, report_, text, count) != VectorLine::Added) return false;
      n_ += count;
      doc_.nVectors = static_cast<std::int16_t>(n_);
      pending_repeat_ = 0;
      return true;
    }
    std::string piece = take_statement(statement, text);
    if (doc_.bBadSIFile) return false;
    vector_statement(statement, std::move(piece));
  }
  return false;
}

void SiLineReader::vector_statement(const Statement& statement, std::string piece) {
  switch (statement.kind) {
    case StatementKind::Msg: {
      std::string text = MessageText(piece);
      if (text.empty()) break;
      doc_.collMessages.push_back({static_cast<std::int16_t>(n_), std::move(text),
                                   IsPlainMessage(piece) ? std::string() : piece, doc_.NextSeq()});
      return;
    }
    case StatementKind::Repeat: {
      // The simulator runs a vector once for a count of 0 or 1.
      const int count = std::max(RepeatCount(piece), 1);
      if (n_ + count > kMaxVectors) throw Failure(kErrTooLarge, "more than 32767 vectors");
      pending_repeat_ = count;
      return;
    }
    case StatementKind::Base: {
      const int radix = ParseBaseStatement(piece);
      if (radix == 0) report_.show(std::string(kInvalidBase), std::string(kInputFileError));
      doc_.Base = static_cast<std::uint8_t>(radix);
      return;
    }
    case StatementKind::Control:
    case StatementKind::Order:
      doc_.bReadOnly = true;
      break;
    default:
      break;
  }
  keep(Place::Vectors, std::move(piece));
}

}  // namespace drom::wavedoc

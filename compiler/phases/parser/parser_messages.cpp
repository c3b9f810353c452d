/*
 * Counts, formats and routes the parser's numbered messages to the console and the listing. Queued
 * messages wait with their column until the line ends, when the source line, its markers and the
 * messages go out together; immediate ones go out at once. A fatal message first flushes what is
 * pending and then throws, which ends the phase. Attaching or dropping a listing also changes the
 * console form, so the reporter is told again whenever either setting changes.
 */
#include "compiler/phases/parser/parser_messages.hpp"

#include <array>

#include "compiler/common/printer.hpp"
#include "compiler/common/text_format.hpp"
#include "compiler/phases/parser/listing.hpp"

namespace drom::parser {
namespace {

// The position is the message code: code 17, kDiskWriteError, finds "disk write error:  " here,
// and a row put in or taken out in the middle shifts every later code. Code 3 has no enumerator
// and holds a null. With the size fixed at 57 a row too many does not compile, but a row too few
// compiles and leaves a null at the end.
constexpr std::array<const char*, 57> kTexts = {
    "program error:  ",
    "could not open:  ",
    "invalid number:  ",
    nullptr,
    "invalid library interface",
    "bad library file:  ",
    "device not in library:  ",
    "invalid syntax:  ",
    "too many errors",
    "missing symbol:  ",
    "vector too wide",
    "expression already assigned to:  ",
    "vector size mismatch:  ",
    "undefined function:  ",
    "variable already declared:  ",
    "out of memory:  ",
    "invalid number of function arguments:  ",
    "disk write error:  ",
    "intermediate var not assigned an expression:  ",
    "indexed and non-indexed vars in range or match expression",
    "index too large for range or match operation",
    "header item already declared",
    "missing header item(s)",
    "invalid range arguments:  ",
    "range or match number larger than variable list",
    "range minimization error",
    "invalid table statement",
    "invalid present state number",
    "invalid next state number",
    "invalid flip-flop type for sequence statement:  ",
    "intermediate dependent on itself:  ",
    "invalid minimization level:  ",
    "invalid next state:  'h'",
    "multiple asynchronous defaults for state:  'h'",
    "multiple synchronous defaults for state:  'h'",
    "multiple unconditional statements for state:  'h'",
    "device does not support synchronous state machines:  ",
    "duplicate present state:  'h'",
    "target device not specified",
    "line exceeds maximum length",
    "invalid or duplicate header name:  ",
    "don't care(s) not allowed for decimal number, treated as 0",
    "range or match list completely don't cared, decoded to 0",
    "invalid GROUP name:  ",
    "unexpected end-of-file",
    "reached end-of-file before ending comment",
    "invalid DeMorgan level ",
    "vector size mismatch in comparison vector: ",
    "fixed polarity device, reset DeMorgan level to 0: ",
    "unknown DECLARE entity: ",
    "invalid register type conversion: ",
    "invalid Register_Select level ",
    "name longer than 31 characters:  ",
    "extension longer than 9 characters:  ",
    "number wider than 32 bits:  ",
    "function calls expand too deep:  ",
    "brackets nested too deep:  ",
};

const common::MessageDialect kDialect{
    .letters = {'d', 'a'},
    .texts = kTexts,
    .location = common::LocationStyle::None,
    .q_error_head = "%s(%d) : Error [%04d%c%c] :",
    .q_warning_head = "%s(%d) : Warning [%04d%c%c] :",
    .listing_copy = false,  // the parser copies to its listing itself, counting the lines
};

}  // namespace

const common::MessageDialect& parser_dialect() { return kDialect; }

ParserMessages::ParserMessages(std::FILE* output) : reporter_(kDialect), output_(output) {
  reporter_.set_output(output_);
}

void ParserMessages::update_q_form() { reporter_.set_q_form(q_form(), message_file_); }

void ParserMessages::set_q_form(bool on, std::string message_file) {
  q_requested_ = on;
  message_file_ = std::move(message_file);
  update_q_form();
}

void ParserMessages::set_listing(Listing* listing, ListingFile* file) {
  listing_ = listing;
  listing_file_ = listing != nullptr ? file : nullptr;
  // q_form() looks at listing_, so this has to come after the assignment above.
  update_q_form();
}

void ParserMessages::write_listing() {
  if (listing_ == nullptr || listing_file_ == nullptr) return;
  // A failed write inside fatal() is passed over: fatal() itself calls back here and must still
  // reach its throw with the first code.
  if (!listing_file_->write(listing_->take_pending()) && !in_fatal_) {
    fatal(kDiskWriteError, listing_file_->path());
  }
}

void ParserMessages::close_listing() {
  if (listing_ == nullptr) return;
  write_listing();
  ListingFile* file = listing_file_;
  // The pointers are cleared before the file is closed, so a fatal 17 for a failed close goes to
  // the console alone and writes nothing more to that file.
  listing_ = nullptr;
  listing_file_ = nullptr;
  update_q_form();
  if (file != nullptr && !file->close()) fatal(kDiskWriteError, file->path());
}

void ParserMessages::queue(Kind kind, int code, std::string item) {
  // With "abc" read so far the column is 2. The test for an empty line keeps 0 - 1 from wrapping
  // to a huge unsigned column.
  const std::size_t column = line_.text.empty() ? 0 : line_.text.size() - 1;
  reporter_.count_message(kind);
  queue_.push_back({kind, code, std::move(item), column});
  // The message is stored before this test, so the 30th is still echoed by fatal() ahead of
  // message 8.
  if (queue_.size() >= kMaxQueuedMessages) fatal(kTooManyErrors);
}

void ParserMessages::queue_error(int code, std::string_view item) {
  queue(Kind::Error, code, std::string(item));
}

void ParserMessages::queue_warning(int code, std::string_view item) {
  queue(Kind::Warning, code, std::string(item));
}

void ParserMessages::queue_symbol_error(int code, std::string_view name, std::string_view ext) {
  queue(Kind::Error, code, common::MessageReporter::symbol_item(name, ext));
}

void ParserMessages::immediate(Kind kind, int code, std::string_view item) {
  reporter_.set_line(line_.number);
  reporter_.count_message(kind);
  reporter_.print_message(kind, code, item);
  if (listing_ != nullptr) {
    listing_->add_message(reporter_.plain_message(kind, code, item));
    write_listing();
  }
}

void ParserMessages::error(int code, std::string_view item) { immediate(Kind::Error, code, item); }

void ParserMessages::warning(int code, std::string_view item) { immediate(Kind::Warning, code, item); }

void ParserMessages::symbol_error(int code, std::string_view name, std::string_view ext) {
  immediate(Kind::Error, code, common::MessageReporter::symbol_item(name, ext));
}

void ParserMessages::fatal(int code, std::string_view item) {
  // Only the first call prints; a call made while that one is at work just throws. A negative
  // code, as run_parser passes for an unfinished parse, adds no message and leaves the error count
  // alone.
  const bool first = !in_fatal_;
  in_fatal_ = true;
  if (first) {
    if (parsing_ || !queue_.empty()) echo_line();
    if (code >= 0) immediate(Kind::Error, code, item);
    write_listing();
  }
  throw common::FatalError(code);
}

void ParserMessages::echo_line() {
  std::string markers;
  std::vector<std::string> plain;
  for (const QueuedMessage& message : queue_) {
    // Messages at columns 2 and 5 give "  ^  ^"; two at the same column share one mark.
    if (markers.size() <= message.column) markers.resize(message.column + 1, ' ');
    markers[message.column] = '^';
    plain.push_back(reporter_.plain_message(message.kind, message.code, message.item));
  }
  if (listing_ != nullptr) listing_->add_source_line(line_.number, line_.text, markers, plain);
  if (!queue_.empty()) {
    if (!q_form()) {
      common::out_write(output_, common::format("%3d:%s\n", line_.number, line_.text.c_str()));
      common::out_write(output_, "    " + markers + "\n");
    }
    reporter_.set_line(line_.number);
    for (const QueuedMessage& message : queue_)
      reporter_.print_message(message.kind, message.code, message.item);
  }
  queue_.clear();
}

void ParserMessages::console_text(std::string_view text) { common::out_write(output_, text); }

void ParserMessages::end_line() {
  // The echo reads line_ and empties the queue, so it must run before the text is cleared and the
  // number moves on.
  echo_line();
  write_listing();
  line_.text.clear();
  ++line_.number;
}

}  // namespace drom::parser

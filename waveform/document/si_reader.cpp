/*
 * Turns the text of a simulation input into a document in one forward pass over its lines.
 * ReadSIText resets the document, runs SiLineReader and turns what it throws into an outcome.
 * Lines come from next_line, which hands out the rests in carried_ before the file's own lines, so
 * a statement can stop in mid-line and leave what follows to the next section. The state section_
 * moves from Header through Between to Vectors and decides how a statement is handled and which
 * type a comment gets. Format errors do not throw: they set bBadSIFile, which callers test before
 * they go on.
 */
#include "waveform/document/si_reader.hpp"

#include <utility>

#include "waveform/document/order_list.hpp"
#include "waveform/document/si_line_reader.hpp"
#include "waveform/document/text_file.hpp"
#include "waveform/document/text_utils.hpp"

namespace drom::wavedoc {
namespace {

// What TrimControlChars takes from the front of a raw line.
std::string control_lead(std::string_view raw) {
  // Skips blanks first and control characters second, in the order of TrimControlChars, so that
  // lead plus trimmed text gives the line back but for its trailing blanks. For two blanks, a tab
  // and "NAME" the lead is the blanks and the tab.
  std::size_t start = raw.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  while (start < raw.size() && static_cast<unsigned char>(raw[start]) < 32) ++start;
  return std::string(raw.substr(0, start));
}

// The text after a statement's keyword (and its "$").
std::string_view after_keyword(std::string_view text, const Statement& statement) {
  // For "$vectors: 10" this skips 1 + 7 characters and leaves ": 10"; the cap keeps substr from
  // throwing on a shorter text.
  const std::size_t skip = (statement.dollar ? 1 : 0) + statement.keyword.size();
  return text.substr(std::min(skip, text.size()));
}

// The flags are cleared here because SiLineReader sets bBadSIFile and bReadOnly but does not take
// them back. The base is 16 until a Base statement changes it.
void reset(Document& doc, const std::string& path) {
  doc.ClearCollections();
  doc.nVectors = 0;
  doc.bBadSIFile = false;
  doc.bReadOnly = false;
  doc.bIncomplete = false;
  doc.Base = 16;
  doc.DisplayBase = 16;
  doc.sProjFile = StripExtension(path);
  doc.sDevice.clear();
  doc.sSIFile = path;
}

}  // namespace

// lines_ holds views, so the text must outlive the reader.
SiLineReader::SiLineReader(Document& doc, const cSignals& sim, Report& report, std::string_view text)
    : doc_(doc), sim_(sim), report_(report), lines_(SplitLines(text)) {}

bool SiLineReader::next_line(std::string& raw, bool* comments_taken) {
  if (comments_taken != nullptr) *comments_taken = false;
  // A carried rest stood before the file's next line, so it is used up first; otherwise statements
  // would change their order.
  if (!carried_.empty()) {
    raw = std::move(carried_.front().text);
    if (comments_taken != nullptr) *comments_taken = carried_.front().comments_taken;
    carried_.pop_front();
    return true;
  }
  if (next_ >= lines_.size()) return false;
  raw = std::string(lines_[next_++]);
  return true;
}

CommentStep SiLineReader::take_comments(const std::string& raw, const std::string& trimmed,
                                        bool comments_taken) {
  // A rest whose comments were taken with its line is passed through with no records, so no
  // comment is added twice.
  if (!comments_taken) return comments_.Take(raw, trimmed);
  CommentStep step;
  step.rest = trimmed;
  return step;
}

std::string SiLineReader::need_line() {
  std::string raw;
  if (!next_line(raw)) throw UnexpectedEnd{};
  return raw;
}

std::string SiLineReader::take_statement(const Statement& statement, std::string& text) {
  // The search starts again from the front of the text after each added line, because a quote or
  // comment opened on an earlier line may hide a ";" on a later one.
  std::size_t end = FindTerminator(text);
  std::string line;
  while (end == std::string::npos && SpansLines(statement)) {
    bool had_comments = false;
    if (!continuation_line(line, had_comments)) {
      // Emptying the text also ends the caller's loop; the caller tells this from a finished
      // statement by bBadSIFile.
      text.clear();
      return {};
    }
    // A line that was only a comment adds nothing to the statement.
    if (had_comments && line.empty()) continue;
    text += '\n';
    text += line;
    end = FindTerminator(text);
  }
  // A statement of one line without a ";" takes all that is left. Otherwise "TRACE 1; EXIT;" gives
  // the piece "TRACE 1;" and leaves "EXIT;" in text.
  if (end == std::string::npos) return std::exchange(text, std::string());
  std::string piece = text.substr(0, end + 1);
  text = std::string(TrimBlanks(std::string_view(text).substr(end + 1)));
  return piece;
}

bool SiLineReader::continuation_line(std::string& line, bool& had_comments) {
  std::string raw;
  bool comments_taken = false;
  // The statement still lacks its ";", so the end of the file here is an error and not a normal
  // end.
  if (!next_line(raw, &comments_taken)) throw UnexpectedEnd{};
  // The raw line stands in for the trimmed one too, so that the blanks of a kept statement's
  // further lines are not trimmed here.
  CommentStep step = take_comments(raw, raw, comments_taken);
  if (step.error) {
    report_.format(FormatError::Comment);
    doc_.bBadSIFile = true;
    return false;
  }
  had_comments = !step.records.empty();
  line = had_comments ? std::move(step.rest) : std::move(raw);
  for (std::string& record : step.records) pending_comments_.push_back(std::move(record));
  return true;
}

std::int16_t SiLineReader::comment_type() const {
  if (section_ == Section::Vectors) return kOwnLine;
  if (section_ == Section::Between) return kBeforeVectors;
  // The first header item or Base statement sets header_seen_; comments added after that count as
  // inside the header.
  return header_seen_ ? kInHeader : kBeforeHeader;
}

void SiLineReader::add_pending_comments() {
  // n_ is the number of vectors read so far and thus the zero-based index of the next one; -1
  // stands for a place outside the vectors.
  const auto vector = section_ == Section::Vectors ? static_cast<std::int16_t>(n_) : std::int16_t{-1};
  add_comments(pending_comments_, comment_type(), vector);
  pending_comments_.clear();
}

void SiLineReader::keep(Place place, std::string text) {
  const auto vector = place == Place::Vectors ? static_cast<std::int16_t>(n_) : std::int16_t{-1};
  // Statements and comments draw their numbers from the same NextSeq, so their order relative to
  // each other is kept. Calls must therefore follow the order of the file.
  doc_.collStatements.push_back({place, vector, std::move(text), doc_.NextSeq()});
}

void SiLineReader::add_comments(std::span<const std::string> records, std::int16_t type,
                                std::int16_t vector) {
  for (const std::string& record : records)
    doc_.collComments.push_back({type, vector, record, doc_.NextSeq()});
}

void SiLineReader::Read() {
  if (header_and_between()) vector_section();
}

bool SiLineReader::header_and_between() {
  for (;;) {
    std::string raw;
    bool comments_taken = false;
    // Only "VECTORS:" ends this loop without an error, so a file that runs out of lines before it
    // is incomplete.
    if (!next_line(raw, &comments_taken)) throw UnexpectedEnd{};
    // What follows the "*/" that ends a comment of earlier lines is read as a line of its
    // own, so that an ORDER or VECTORS statement there takes its comments along as it does
    // at the start of a line.
    if (comments_.inside() && !comments_taken) {
      const std::size_t close = raw.find("*/");
      if (close != std::string::npos && !TrimBlanks(std::string_view(raw).substr(close + 2)).empty()) {
        carried_.push_front({raw.substr(close + 2), false});
        raw.erase(close + 2);
      }
    }
    const std::string trimmed =
        section_ == Section::Header ? TrimControlChars(raw) : std::string(TrimBlanks(raw));
    // ORDER and VECTORS lines take their comments along: those of the ORDER list belong to
    // its signals, those after "VECTORS:" to the vectors section.
    const Statement first = ClassifyStatement(trimmed);
    // Only the header takes ORDER as its list. A later one goes through header_statement, which
    // keeps it and makes the document read-only.
    if (!comments_.inside() && section_ == Section::Header && first.kind == StatementKind::Order) {
      order(trimmed);
      if (doc_.bBadSIFile) return false;
      continue;
    }
    // VECTORS counts as the end only once ORDER has been read; in the header it is kept like other
    // statements and the search goes on.
    if (!comments_.inside() && section_ == Section::Between && first.kind == StatementKind::Vectors) {
      carry_after_vectors(trimmed, first, comments_taken);
      return true;
    }
    const CommentStep step = take_comments(raw, trimmed, comments_taken);
    if (step.error) {
      report_.format(FormatError::Comment);
      doc_.bBadSIFile = true;
      return false;
    }
    // A comment takes its type from where it stands: after the line's statements when it
    // follows them.
    add_comments(step.before_text(), comment_type(), -1);
    // carry_after_vectors adds an entry only when something follows the keyword, so growth of
    // carried_ tells whether there is a rest to join with the comments.
    const std::size_t carried_before = carried_.size();
    const std::size_t lines_before = next_;
    const bool at_vectors = section_statements(
        step.rest, section_ == Section::Header && step.records.empty() ? control_lead(raw) : "");
    // "VECTORS" on this very line (not on a further line of a statement) ends the section
    // before the comments that follow the line's statements.
    if (at_vectors && next_ == lines_before && !step.after_text().empty()) {
      // These comments stood before "VECTORS:", so they are added while comment_type still answers
      // for the section before it.
      add_pending_comments();
      if (doc_.bBadSIFile) return false;
      comments_after_vectors(step.after_text(), carried_.size() > carried_before);
      return true;
    }
    // comment_type is asked again because the statements just read may have moved the section or
    // set header_seen_. The line's own comments go before those of further lines.
    add_comments(step.after_text(), comment_type(), -1);
    add_pending_comments();
    if (doc_.bBadSIFile) return false;
    if (at_vectors) return true;
  }
}

void SiLineReader::comments_after_vectors(std::span<const std::string> records, bool rest_carried) {
  std::string text = rest_carried ? std::move(carried_.front().text) : std::string();
  if (rest_carried) carried_.pop_front();
  for (const std::string& record : records) {
    if (!text.empty()) text += "  ";
    text += record;
  }
  // The records are read a second time, so the state left by their first reading, perhaps inside
  // an open comment, must not remain.
  comments_.Reset();
  carried_.push_front({std::move(text), false});
}

bool SiLineReader::section_statements(std::string text, std::string lead) {
  while (!text.empty()) {
    const Statement statement = ClassifyStatement(text);
    if (section_ == Section::Header && statement.kind == StatementKind::Order) {
      order(std::move(text));
      // order has carried the rest of the line itself, so nothing is left to do here.
      return false;
    }
    if (section_ == Section::Between && statement.kind == StatementKind::Vectors) {
      // The comments of this text were removed before it got here, so the rest is marked as taken.
      carry_after_vectors(text, statement, true);
      return true;
    }
    std::string piece = take_statement(statement, text);
    if (doc_.bBadSIFile) return false;
    header_statement(statement, std::move(piece), std::exchange(lead, std::string()));
    // A header statement after another on its line is read as it would be at the start of
    // a line, where the writer puts it when it is kept.
    if (section_ == Section::Header) {
      // The lead must be worked out before the next line trims it away.
      lead = control_lead(text);
      text = TrimControlChars(text);
    }
  }
  return false;
}

void SiLineReader::header_statement(const Statement& statement, std::string piece, const std::string& lead) {
  const bool header = section_ == Section::Header;
  const Place place = header ? Place::Header : Place::BeforeVectors;
  switch (statement.kind) {
    case StatementKind::HeaderItem:
      if (header) {
        // For "NAME  Abc ;" the first trim gives "Abc ;", dropping the ";" gives "Abc " and the
        // second trim "Abc". Header items live in document variables and are not kept as
        // statements; outside the header they are.
        std::string value(TrimBlanks(after_keyword(piece, statement)));
        if (value.find(';') != std::string::npos)
          value = std::string(TrimBlanks(value.substr(0, value.size() - 1)));
        HeaderItem(doc_, statement.keyword) = std::move(value);
        header_seen_ = true;
        return;
      }
      break;
    case StatementKind::Base: {
      const int radix = ParseBaseStatement(piece);
      if (radix == 0) report_.show(std::string(kInvalidBase), std::string(kInputFileError));
      doc_.Base = static_cast<std::uint8_t>(radix);
      // "binary" sets Base to 2 but leaves DisplayBase as it was, as does an unknown name.
      if (header && (radix == 8 || radix == 10 || radix == 16))
        doc_.DisplayBase = static_cast<std::uint8_t>(radix);
      if (header) header_seen_ = true;
      return;
    }
    case StatementKind::Msg:
      if (header) report_.show(std::string(kMessageBeforeVectors));
      break;
    case StatementKind::Field:
      DefineSiField(doc_, piece);
      break;
    case StatementKind::Control:
    // The first ORDER never gets here, as the header hands it to order; this is a repeated one.
    case StatementKind::Order:
      doc_.bReadOnly = true;
      break;
    default:
      break;
  }
  keep(place, lead + piece);
}

void SiLineReader::order(std::string text) {
  const std::size_t colon = text.find(':');
  std::string joined = colon == std::string::npos ? text : text.substr(colon + 1);
  // Comments stay in the joined text because ParseSignals gets them with the list; FindTerminator
  // passes over a ";" inside them.
  while (FindTerminator(joined) == std::string::npos) {
    joined += '\n';
    joined += TrimBlanks(need_line());
  }
  const std::size_t end = FindTerminator(joined);
  std::string list = joined.substr(0, end + 1);
  // Comments right after the ";" belong to the last signal; the rest of the line is read
  // as a line of the next section.
  std::string_view rest = TrimBlanks(std::string_view(joined).substr(end + 1));
  while (rest.starts_with("/*") && rest.find("*/", 2) != std::string_view::npos) {
    const std::size_t close = rest.find("*/", 2) + 2;
    list += ' ';
    list += rest.substr(0, close);
    rest = TrimBlanks(rest.substr(close));
  }
  section_ = Section::Between;
  ParseSignals(doc_, sim_, report_, list);
  // The rest still holds its comments, hence false.
  if (!rest.empty()) carried_.push_front({std::string(rest), false});
}

void SiLineReader::carry_after_vectors(std::string_view text, const Statement& statement,
                                       bool comments_taken) {
  // The colon is optional: "VECTORS: 10" and "VECTORS 10" both carry "10".
  std::string_view rest = TrimBlanks(after_keyword(text, statement));
  if (!rest.empty() && rest.front() == ':') rest = TrimBlanks(rest.substr(1));
  if (!rest.empty()) carried_.push_front({std::string(rest), comments_taken});
}

SiReadResult ReadSIText(Document& doc, const cSignals& sim, const std::string& path, std::string_view text) {
  SiReadResult result;
  doc.bLoading = true;
  reset(doc, path);
  SiLineReader reader(doc, sim, result.report, text);
  try {
    reader.Read();
  } catch (const Failure& failure) {
    result.report.show(std::string(kErrorReadingFile) + std::to_string(failure.number()));
    result.outcome = ReadOutcome::ReadError;
  } catch (const UnexpectedEnd&) {
    result.report.show(std::string(kUnexpectedEnd));
    result.outcome = ReadOutcome::ReadError;
  }
  doc.bLoading = false;
  // Set before the error return, so that an incomplete document still counts the vectors it holds.
  doc.nVectors = static_cast<std::int16_t>(reader.vectors());
  if (result.outcome == ReadOutcome::ReadError) {
    doc.bIncomplete = true;
    return result;
  }
  doc.bModified = false;
  doc.bUntitled = false;
  // bBadSIFile stays set after the collections are emptied, which tells a bad document from an
  // empty one.
  if (doc.bBadSIFile) {
    doc.ClearCollections();
    doc.nVectors = 0;
    result.outcome = ReadOutcome::FormatError;
  }
  return result;
}

// The file is read before the document is touched, so a missing file leaves the loaded content in
// place.
SiReadResult ReadSIFile(Document& doc, const cSignals& sim, const std::string& path) {
  const std::optional<std::string> text = ReadTextFile(path);
  if (!text) {
    SiReadResult result;
    result.outcome = ReadOutcome::NotFound;
    result.report.show(std::string(kUnableToFindFile) + path);
    doc.bLoading = false;
    return result;
  }
  return ReadSIText(doc, sim, path, *text);
}

}  // namespace drom::wavedoc

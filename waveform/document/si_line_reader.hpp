#pragma once
// The reader of si_reader.hpp: the file's lines in three sections, header (up to ORDER),
// between ORDER and "VECTORS:", and the vectors, each with the comment handling of
// comment_lines.hpp. Not part of the module's interface.
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "waveform/document/comment_lines.hpp"
#include "waveform/document/document.hpp"
#include "waveform/document/read_report.hpp"
#include "waveform/document/si_statement.hpp"

namespace drom::wavedoc {

// The file ended where a line was still needed.
struct UnexpectedEnd {};

class SiLineReader {
 public:
  SiLineReader(Document& doc, const cSignals& sim, Report& report, std::string_view text);
  // Reads the whole file into the document; throws Failure and UnexpectedEnd.
  void Read();
  int vectors() const { return n_; }

 private:
  enum class Section { Header, Between, Vectors };

  // The next line: the rest of one that a statement ended early, else the file's next.
  // `comments_taken`: the rest's comments were taken with its line.
  bool next_line(std::string& raw, bool* comments_taken = nullptr);
  // The comments of a line, unless they were taken with it.
  CommentStep take_comments(const std::string& raw, const std::string& trimmed, bool comments_taken);
  std::string need_line();
  // The statement from `text` up to its ";" (over further lines for those that span
  // them); `text` becomes what follows the ";". Empty, and `text` too, after a comment
  // format error on a further line.
  std::string take_statement(const Statement& statement, std::string& text);
  // The next line of a statement that goes on over lines. Its comments are taken out as on
  // any other line and wait in pending_comments_ until its first line's are added; `line` is
  // the rest (the line as written when it had none). False after a comment format error.
  bool continuation_line(std::string& line, bool& had_comments);
  // The comment type of the section's own lines.
  std::int16_t comment_type() const;
  // The comments of a statement's further lines, after those of its first line.
  void add_pending_comments();

  bool header_and_between();  // false after a format error
  // The statements of one header or between line (`lead`: what the line's trimming took
  // from the front of its first statement); true when "VECTORS:" ended the section.
  bool section_statements(std::string text, std::string lead);
  void header_statement(const Statement& statement, std::string piece, const std::string& lead);
  // The ORDER statement from its keyword on, over lines up to its ";".
  void order(std::string text);
  // What follows "VECTORS:" on its line goes to the vectors section.
  void carry_after_vectors(std::string_view text, const Statement& statement, bool comments_taken);
  // The comments that followed "VECTORS:" on a line that held other statements before it
  // belong to the vectors section, as they do on a line that starts with "VECTORS:": they go
  // back with what else followed the keyword (`rest_carried`) to be read there. Kept before
  // "VECTORS:", a comment left open would hide the keyword once written.
  void comments_after_vectors(std::span<const std::string> records, bool rest_carried);
  void keep(Place place, std::string text);
  void add_comments(std::span<const std::string> records, std::int16_t type, std::int16_t vector);

  void vector_section();
  // One vector-section line without its comments; true when it added vectors.
  bool vector_text(std::string text);
  void vector_statement(const Statement& statement, std::string piece);

  Document& doc_;
  const cSignals& sim_;
  Report& report_;
  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
  struct Carried {
    std::string text;
    bool comments_taken;
  };
  std::deque<Carried> carried_;  // the rest of a line that a statement ended early
  CommentLines comments_;
  std::vector<std::string> pending_comments_;
  Section section_ = Section::Header;
  bool header_seen_ = false;
  int n_ = 0;
  int pending_repeat_ = 0;
  // The comment that is still open began after the values of a vector line.
  bool values_before_comment_ = false;
};

}  // namespace drom::wavedoc

#pragma once
// The comments of a simulation input, line by line, as the reader keeps them: a comment
// that opens and closes on one line becomes one record; one that spans lines becomes a
// record per line (the opening line from "/*" on, each inner line whole, the closing line
// up to and including its first "*/", which ends the comment as it does for the
// simulator). Two comments on one line are a format error; the close of a comment from an
// earlier line does not count as one of them.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace drom::wavedoc {

struct CommentStep {
  std::vector<std::string> records;  // this line's comment records, in order
  bool continued = false;            // records[0] continues a comment of an earlier line
  std::size_t leading = 0;           // how many records stood before the line's other text
  std::string rest;                  // the line without its comments (trimmed when it had one)
  bool error = false;                // a second comment on the line ("frmErrComment")

  // The records before the line's other text (the close of an earlier comment, a comment
  // the line starts with) and those after it.
  std::span<const std::string> before_text() const { return std::span(records).first(leading); }
  std::span<const std::string> after_text() const { return std::span(records).subspan(leading); }
};

class CommentLines {
 public:
  // `raw`: the line as read (without its line end); `trimmed`: as the section trims it.
  // Inside a comment the raw line is kept whole.
  CommentStep Take(std::string_view raw, std::string_view trimmed);
  bool inside() const { return inside_; }
  void Reset() { inside_ = false; }

 private:
  bool inside_ = false;
};

}  // namespace drom::wavedoc

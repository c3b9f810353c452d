#include "waveform/document/comment_lines.hpp"

#include "waveform/document/text_utils.hpp"

namespace drom::wavedoc {

CommentStep CommentLines::Take(std::string_view raw, std::string_view trimmed) {
  CommentStep step;
  std::string line(trimmed);
  if (inside_) {
    step.continued = true;
    step.comment_first = true;
    std::string whole(raw);
    if (whole.find("*/") == std::string::npos) {
      step.records.push_back(whole);
      return step;
    }
    step.records.push_back(SplitComment(whole, true));
    line = std::string(TrimBlanks(whole));
    inside_ = false;
  }
  if (CommentKind(line) == 4) {
    step.error = true;
    return step;
  }
  const bool opens = line.find("/*") != std::string::npos;
  const bool closes = line.find("*/") != std::string::npos;
  if (opens) {
    if (step.records.empty()) step.comment_first = TrimBlanks(line.substr(0, line.find("/*"))).empty();
    std::string comment = closes ? SplitComment(line, true) : line.substr(line.find("/*"));
    if (!closes) line.erase(line.find("/*"));
    // A comment that does not end on its line goes on over the next ones.
    if (comment.size() < 3 || comment.compare(comment.size() - 2, 2, "*/") != 0) inside_ = true;
    step.records.push_back(std::move(comment));
  }
  // Without a comment the line stays as the section trimmed it.
  step.rest = step.records.empty() ? line : std::string(TrimBlanks(line));
  return step;
}

}  // namespace drom::wavedoc

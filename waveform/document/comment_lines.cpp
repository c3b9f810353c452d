#include "waveform/document/comment_lines.hpp"

#include "waveform/document/text_utils.hpp"

namespace drom::wavedoc {

CommentStep CommentLines::Take(std::string_view raw, std::string_view trimmed) {
  CommentStep step;
  std::string line(trimmed);
  if (inside_) {
    step.continued = true;
    step.leading = 1;
    // The first "*/" ends the comment, whatever follows it; a "/*" before it is text.
    const std::size_t close = raw.find("*/");
    if (close == std::string_view::npos) {
      step.records.emplace_back(raw);
      return step;
    }
    step.records.emplace_back(raw.substr(0, close + 2));
    line = std::string(TrimBlanks(raw.substr(close + 2)));
    inside_ = false;
  }
  if (CommentKind(line) == 4) {
    step.error = true;
    return step;
  }
  const bool opens = line.find("/*") != std::string::npos;
  const bool closes = line.find("*/") != std::string::npos;
  if (opens) {
    if (TrimBlanks(line.substr(0, line.find("/*"))).empty()) ++step.leading;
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

#pragma once
// The line ends of a text file, kept from its reading to its saving. The editor holds a
// text with one kind of line end, while a file may end its lines with LF, CR LF or a lone
// CR, and mix them; a save gives every line the end it had in the file, so a file opened
// and saved is the same file byte for byte, and an edit changes the ends of the lines it
// touched only. A line is "the same line" when its text is: the lines the text begins and
// ends with, the lines found once in each of the two texts (in the same order), and the
// lines around those. Lines the user wrote or changed end as the file's first line does.
#include <string>
#include <string_view>
#include <vector>

namespace drom::ide {

struct LineEnds {
  std::vector<std::string> lines;  // the file's lines without their ends
  std::vector<std::string> ends;   // each line's end ("\n", "\r\n", "\r"); the last line's is empty
  std::string usual = "\n";        // the end of a new or changed line: the file's first end
};

struct SplitText {
  std::string text;  // the file's text with '\n' for each line end
  LineEnds ends;
};

// Splits a file's bytes at each LF, CR LF and lone CR.
SplitText split_line_ends(std::string_view bytes);

// `text` (line ends '\n') with the ends of `original`: each line that is the same line as
// one of `original` gets that line's end, every other line `original.usual`.
std::string join_line_ends(std::string_view text, const LineEnds& original);

// For each line of `now`, the index of the same line of `before`, or -1; the indexes
// rise with the lines (a line moved past others counts as changed).
std::vector<int> same_lines(const std::vector<std::string_view>& before,
                            const std::vector<std::string_view>& now);

}  // namespace drom::ide

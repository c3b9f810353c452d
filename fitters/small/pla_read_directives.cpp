// The "#$" directive lines of the PLA reader: pins, nodes, flip-flops, state bits, title,
// properties, tool and date, and the one-word directives.
#include "fitters/small/pla_reader.hpp"
#include "fitters/small/text_helpers.hpp"

namespace drom::small::pla_reading {

// Shared by the pin, node and flip-flop lists. errors_count decides whether a problem makes the
// result 2 or is only logged. count is stored before the names are read, so after a mismatch
// records can be shorter than count.
int Reader::names_directive(std::vector<NameRecord>& records, int& count, const char* count_error,
                            const char* names_error, const char* mismatch, bool errors_count) {
  const std::optional<int> n = count_on_line(1000000);
  if (!n) {
    error(count_error);
    skip_line();
    return errors_count ? 2 : 0;
  }
  count = *n;
  records.clear();
  int found = 0;
  // This holds only when the text ends right after the number. A line that merely has no names
  // falls through to the mismatch below.
  if (count > 0 && at_end()) {
    error(names_error);
    return errors_count ? 2 : 0;
  }
  bool bad_number = false;
  for (std::string word = word_on_line(); !word.empty(); word = word_on_line()) {
    // Surplus words are counted but not stored, and they are no error: "2 a:1 b:2 c:3" keeps a and
    // b, and found ends at 3.
    if (found < count) {
      records.push_back(ParseNameRecord(word, log_));
      bad_number = bad_number || records.back().bad_number;
    }
    ++found;
  }
  skip_line();
  if (found < count) {
    error(mismatch);
    return errors_count ? 2 : 0;
  }
  // A pin or node number that is not one: the signal may not go to a pin it does not name.
  return errors_count && bad_number ? 2 : 0;
}

// Each line adds one group, even when it holds fewer names than announced. Problems are only
// logged, so the result is always 0.
int Reader::state_bits() {
  const std::optional<int> n = count_on_line(1000000);
  if (!n) {
    error("Error reading number of StateBits names\n");
    skip_line();
    return 0;
  }
  std::vector<std::string> group;
  for (std::string word = word_on_line(); !word.empty(); word = word_on_line()) {
    if (static_cast<int>(group.size()) < *n) group.push_back(word);
  }
  if (static_cast<int>(group.size()) < *n) error("Number of bits mis-matched in #$ STATEBITS.\n");
  pla_.state_bits.push_back(std::move(group));
  skip_line();
  return 0;
}

// Entered with pos_ on the '#'. "#." may introduce a phase, "#$" a keyword, and any other line
// starting with '#' is skipped as a comment.
int Reader::directive() {
  ++pos_;
  if (at_end()) return 0;
  if (text_[pos_] == '.') {
    ++pos_;
    if (StrCaseCmp(word_on_line(), "phase") == 0 && pla_.outputs_known) {
      if (pla_.hash_phase_read) {
        log_.write(channel::kConsole, "Extra #.phase ignored\n");
      } else {
        read_phase(pla_.hash_phase);
        pla_.hash_phase_read = true;
      }
    }
    skip_line();
    return 0;
  }
  if (text_[pos_] != '$') {
    skip_line();
    return 0;
  }
  ++pos_;
  // word_on_line() skips blanks first, so "#$PINS" and "#$ PINS" are the same.
  const std::string keyword = word_on_line();
  if (keyword.empty()) {
    error("Error reading comment\n");
    skip_line();
    return 0;
  }
  const auto is = [&](const char* k) { return StrCaseCmp(keyword, k) == 0; };
  if (is("PINS"))
    return names_directive(pla_.pin_names, pla_.pins, "Error reading number of pin names\n",
                           "Error reading input names in #$ PINS.\n",
                           "Number of pins mis-matched in #$ PINS.\n", true);
  if (is("NODES"))
    return names_directive(pla_.node_names, pla_.nodes, "Error reading number of node names\n",
                           "Error reading input names in #$ NODES.\n",
                           "Number of nodes mis-matched in #$ NODES.\n", true);
  if (is("FLIPFLOPS"))
    return names_directive(pla_.flipflop_names, pla_.flipflops,
                           "Error reading number of flipflop names in #$ FLIPFLOPS.\n",
                           "Error reading input names in #$ FLIPFLOPS.\n",
                           "Number of nodes mis-matched in #$ FLIPFLOPS.\n", false);
  if (is("STATEBITS")) return state_bits();
  if (is("TITLE")) {
    // This must be asked before rest_after_separator() moves pos_ to the line end.
    const bool empty = !line_has_more();
    const std::string rest = rest_after_separator();
    if (empty) {
      // A TITLE line without text discards the title so far, while the others append: "a" and then
      // "b" give "a\nb\n".
      pla_.title.clear();
    } else {
      pla_.title += rest + "\n";
    }
    skip_line();
    return 0;
  }
  if (is("PROPERTY")) {
    // The leading blank and keyword are stored too, because DirectiveLines() puts only "#$" before
    // each property line.
    pla_.property += " PROPERTY " + rest_after_separator() + "\n";
    skip_line();
    return 0;
  }
  // The last such line wins. The line end is stored with the text, since the writer adds none.
  if (is("TOOL") || is("DATE")) {
    (is("TOOL") ? pla_.tool : pla_.date) = rest_after_separator() + "\n";
    skip_line();
    return 0;
  }
  // A one-word directive takes its word from its own line only.
  const std::string word = word_on_line();
  // A missing word is reported only when no line end follows, that is, when the text stops here.
  if (word.empty() && !more_lines_follow() && !line_has_more())
    log_.log_printf(channel::kStderr, "Error reading #$ '%s' comment\n", keyword.c_str());
  std::string* target = nullptr;
  if (is("DEVICE")) target = &pla_.device;
  if (is("JEDECFILE")) target = &pla_.jedecfile;
  if (is("FUSEFILE")) target = &pla_.fusefile;
  if (is("VECTORFILE")) target = &pla_.vectorfile;
  if (is("MODULE")) target = &pla_.module;
  if (is("AUXPLA")) target = &pla_.auxpla;
  if (is("ONEHOTPLA")) target = &pla_.onehotpla;
  if (is("STATE")) target = &pla_.state;
  // With a known keyword an empty word clears the field; an unknown keyword changes nothing.
  if (target != nullptr) *target = word;
  skip_line();
  return 0;
}

}  // namespace drom::small::pla_reading

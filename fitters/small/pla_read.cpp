// PlaBase::ReadPla: the PLA text character by character. '#' starts a directive line, '.'
// a dot command, '-', '0', '1' or '2' a term row; anything else is skipped. Words and
// numbers of a directive or dot command are read on its own line only.
#include <iterator>

#include "fitters/small/pla_reader.hpp"
#include "fitters/small/text_helpers.hpp"

namespace drom::small {
namespace pla_reading {

// Names may run over several lines. Returns 0 when the list is complete or the count is unknown, 2
// when the text ends first, and -2 when a dot command cuts the list short. known is set only after
// a full list, and a repeated command starts again with an empty one.
int Reader::column_names(std::vector<NameRecord>& records, int count, bool& known, const char* mismatch,
                         const char* read_error) {
  records.clear();
  if (count < 0) return 0;  // no count yet: the names cannot be matched with columns
  for (int i = 0; i < count; ++i) {
    // word_anywhere() moves past the word, so the start is kept for the case where the word
    // belongs to the next command.
    const std::size_t before = pos_;
    std::string word = word_anywhere();
    if (word.empty()) {
      error(read_error);
      return 2;
    }
    if (word[0] == '.') {
      // The list ends early; the word is read again as the dot command it is.
      error(mismatch);
      // The kept position lies before the white space, so the loop below moves on to the '.'
      // itself, where run() expects it. It must stop there, since a word was found.
      pos_ = before;
      while (is_space(text_[pos_])) ++pos_;
      return -2;
    }
    records.push_back(ParseNameRecord(word, log_));
  }
  known = true;
  return 0;
}

// One character per output, on the line of the command; blanks, tabs and '|' between
// them are skipped.
void Reader::read_phase(std::string& phase) {
  // The characters are stored unchecked, and a short line leaves phase shorter than the output
  // count. With three outputs "1|0 1" gives "101". The line end is left for the caller's
  // skip_line().
  phase.clear();
  while (static_cast<int>(phase.size()) < pla_.outputs && !at_end()) {
    const char c = text_[pos_];
    if (c == '\n') break;
    if (is_space(c) || c == '|') {
      ++pos_;
      continue;
    }
    phase += c;
    ++pos_;
  }
}

// Entered with pos_ on the '.'. Returns 0 or 2, and except after a cut-off name list it leaves
// pos_ at the start of the next line. A command not listed here only has its line skipped.
int Reader::dot_command() {
  ++pos_;
  if (at_end() || is_space(text_[pos_])) {
    log_.write(channel::kConsole, "Warning, no pla command follows '.'\n");
    skip_line();
    return 0;
  }
  const std::string word = word_on_line();
  const auto is = [&](const char* k) { return StrCaseCmp(word, k) == 0; };
  int r = 0;
  if (is("i") || is("o")) {
    const bool input = is("i");
    bool& known = input ? pla_.inputs_known : pla_.outputs_known;
    // The first count read wins, because names and rows are sized by it. A count that failed to
    // read leaves known false, so a later command can still supply it.
    if (known) {
      log_.write(channel::kConsole, input ? "Extra .i ignored\n" : "Extra .o ignored\n");
    } else if (const std::optional<int> n = count_on_line(kMaxPlaColumns)) {
      (input ? pla_.inputs : pla_.outputs) = *n;
      known = true;
    } else {
      error(input ? "Error reading number in .i\n" : "Error reading number in .o\n");
      r = 2;
    }
  } else if (is("p")) {
    // A negative capacity stands for no .p so far, in which case term_row() sets no limit.
    if (pla_.term_capacity >= 0) {
      log_.write(channel::kConsole, "Extra .p ignored\n");
    } else if (const std::optional<int> n = count_on_line(1 << 30)) {
      pla_.term_capacity = *n;
    } else {
      error("Error reading number in .p\n");
      r = 2;
    }
  } else if (is("ilb")) {
    // The -1 tells column_names() that the count is not known yet; the names on this line are then
    // skipped.
    r = column_names(pla_.input_names, pla_.inputs_known ? pla_.inputs : -1, pla_.input_names_known,
                     "Number of inputs mis-matched in .ilb\n", "Error reading input names in .ilb\n");
  } else if (is("ob")) {
    r = column_names(pla_.output_names, pla_.outputs_known ? pla_.outputs : -1, pla_.output_names_known,
                     "Number of outputs mis-matched in .o\n", "Error reading output names in .ob\n");
  } else if (is("type")) {
    const std::string type = word_on_line();
    if (type.empty()) {
      error("Error reading type in .type\n");
      r = 2;
    } else if (StrCaseCmp(type, "f") == 0) {
      pla_.type = pla_type::kF;
    } else if (StrCaseCmp(type, "fd") == 0) {
      pla_.type = pla_type::kFD;
    } else if (StrCaseCmp(type, "fr") == 0) {
      pla_.type = pla_type::kFR;
    } else if (StrCaseCmp(type, "fdr") == 0) {
      pla_.type = pla_type::kFDR;
    } else {
      log_.log_printf(channel::kConsole, "Unsupported value '%s' in .type\n", type.c_str());
      pla_.type = pla_type::kF;
    }
  } else if (is("phase")) {
    // read_phase() takes one character per output, so it needs the count first. Without it the
    // line is dropped, but the result stays 0.
    if (!pla_.outputs_known) {
      error("no outputs found in PLA. (.o must be declared before .phase)\n");
    } else if (pla_.phase_read) {
      log_.write(channel::kConsole, "Extra .phase ignored\n");
    } else {
      read_phase(pla_.phase);
      pla_.phase_read = true;
    }
  }
  // Skipping the line here would lose that command. With two names given for ".i 3" and ".ob" on
  // the next line, pos_ already stands on ".ob" and run() reads it next.
  if (r == -2) return 2;  // the list ended at a dot command, which is read next
  skip_line();
  return r;
}

// The checks of the first term row. Rows are read only when the counts and the column
// names are known: a row of a PLA without names would be all '-' and '~'.
bool Reader::allocate_rows() {
  // The checks run and report once; each later row gets the remembered answer. The early returns
  // below leave rows_usable_ false.
  if (rows_allocated_) return rows_usable_;
  rows_allocated_ = true;
  if (!pla_.inputs_known && !pla_.outputs_known) {
    error("Input file is not a correct PLA file.\n");
    return false;
  }
  // A known count of zero inputs is reported but allowed, while an unknown count stops. For
  // outputs both cases stop.
  if (!pla_.inputs_known || pla_.inputs == 0) {
    error("no inputs found in PLA. (Inputs may have been reduced out.)\n");
    if (!pla_.inputs_known) return false;
  }
  if (!pla_.outputs_known || pla_.outputs == 0) {
    error("no outputs found in PLA. (.o must be declared before terms)\n");
    return false;
  }
  bool usable = true;
  // The size is compared too, because a second .ilb that breaks off clears the records but leaves
  // the flag set by the first.
  const bool input_names =
      pla_.input_names_known && pla_.input_names.size() == static_cast<std::size_t>(pla_.inputs);
  const bool output_names =
      pla_.output_names_known && pla_.output_names.size() == static_cast<std::size_t>(pla_.outputs);
  if (pla_.inputs > 0 && !input_names) {
    error("no input names found in PLA. (.ilb must be declared before terms)\n");
    usable = false;
  }
  if (!output_names) {
    error("no output names found in PLA. (.ob must be declared before terms)\n");
    usable = false;
  }
  if (!pla_.phase_read) pla_.phase.assign(static_cast<std::size_t>(pla_.outputs), '1');
  rows_usable_ = usable;
  return usable;
}

// Entered with pos_ on the row's first character. The row is built in local strings and stored
// only when complete, so a row cut off by the end of the text is never added.
int Reader::term_row() {
  if (!allocate_rows()) {
    skip_line();
    return 2;
  }
  if (pla_.term_capacity >= 0 && pla_.term_count >= pla_.term_capacity) {
    error("Number of terms greater than .p, ignoring the extra terms\n");
    skip_line();
    return 2;
  }
  const auto inputs = static_cast<std::size_t>(pla_.inputs);
  const auto outputs = static_cast<std::size_t>(pla_.outputs);
  // These defaults stand for characters without a branch of their own below: an input '2' stays
  // '-', and an unknown output character stays '~'.
  std::string in(inputs, '-');
  std::string out(outputs, '~');
  // Only the types with an 'r' list rows where an output is 0. The outputs "10-" are stored as
  // "10-" for fr but as "1~-" for fd.
  const bool off_set = pla_.type == pla_type::kFR || pla_.type == pla_type::kFDR;
  // Inputs and outputs share one column index. With two inputs and one output, "1- 1" puts column
  // 0 into in[0], column 1 into in[1] and column 2 into out[0].
  for (std::size_t column = 0; column < inputs + outputs; ++column) {
    if (column > 0) {
      // pos_ still stands on the previous column's character. Column 0 skips this step, since
      // run() has only looked at its character.
      ++pos_;
      while (!at_end() && (is_blank(text_[pos_]) || text_[pos_] == '|' || text_[pos_] == '\n')) {
        if (text_[pos_] == '\n') log_.write(channel::kConsole, "product term spans more than one line\n");
        ++pos_;
      }
      if (at_end()) {
        error("Unexpected end of file in a product term\n");
        return 2;
      }
    }
    const char c = text_[pos_];
    if (column < inputs) {
      if (c == '0' || c == '1') {
        in[column] = c;
        ++pla_.input_names[column].on_count;
      }
      continue;
    }
    const std::size_t j = column - inputs;
    if (c == '1' || c == '4') {
      out[j] = '1';
      ++pla_.output_names[j].on_count;
    } else if (c == '0') {
      out[j] = off_set ? '0' : '~';
      if (off_set) ++pla_.output_names[j].off_count;
    } else if (c == '-' || c == '2') {
      out[j] = '-';
    }
  }
  // Both rows are added together, so index k means the same term in input_rows and output_rows.
  pla_.input_rows.push_back(std::move(in));
  pla_.output_rows.push_back(std::move(out));
  ++pla_.term_count;
  skip_line();
  return 0;
}

}  // namespace pla_reading

// Takes the whole stream first, because the reader steps back and looks ahead in the text. Reading
// goes on after an error; the result is 0, or 2 if any step failed or a count is missing.
int PlaBase::ReadPla(std::istream& in, Log& log) {
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Only the text before the first NUL is parsed.
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return pla_reading::Reader(*this, log, std::move(text)).run();
}

}  // namespace drom::small

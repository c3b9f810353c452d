#pragma once
// The argument vector of the minimizer's command line and its option scanner.
//
// The fitter hands the minimizer one command text ("espresso -o fr design.tt2"); it is cut
// into words at blanks and tabs, exactly as a shell would, and handed to espresso_main. The
// option scanner walks that vector; its state lives in the run, so every call starts afresh.
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace drom::espresso {

// argv[0] is the program name; the rest are the words of the command line.
using ArgumentVector = std::vector<std::string>;

// The number of words of text, a word being a run of characters other than blank, tab, line
// end, carriage return, vertical tab and form feed.
int count_words(std::string_view text);

// The words of a command text cut at blanks and tabs only (runs count as one separator;
// other white space stays inside a word).
ArgumentVector split_command_words(std::string_view text);

// Cuts text into an argument vector, calls main_routine with it and returns its result.
int run_with_argument_string(std::string_view text, const std::function<int(ArgumentVector&)>& main_routine);

// Removes argument index, moving the later ones down one place.
void argv_remove_at(ArgumentVector& argv, std::size_t index);

// Searches arguments 1 to the end for word; removes the first match and returns true.
bool argv_find(ArgumentVector& argv, std::string_view word);

// State of the option scanner: the index of the next argument (0 is read as 1), the scan
// position inside the current argument (0: between arguments) and the value of the last
// option that takes one.
struct OptionScanner {
  std::size_t index = 0;
  std::size_t position = 0;
  std::string value;
  bool has_value = false;
};

// Letter returned for an option that is not in the list or that lacks its value.
inline constexpr int kOptionError = '?';
// Returned at the first argument that is no option, at a lone "-" and after "--".
inline constexpr int kOptionsEnd = -1;

// The next option letter of argv. letters lists the accepted letters; a letter followed by
// ':' takes a value: the rest of its argument ("-Dexact") or the next argument ("-D exact").
// An unknown letter prints "<argv[0]>: unknown option <c>" on err; a letter whose value is
// missing (the option is the last word) prints "<argv[0]>: option <c> needs a value"; both
// return kOptionError. At the end of the options, scanner.index is the first file argument.
int get_option(OptionScanner& scanner, const ArgumentVector& argv, std::string_view letters,
               std::ostream& err);

}  // namespace drom::espresso

#pragma once
// The command line of the fitter: the command file of -c, the rewriting of the argument
// vector into the command (options as "-key value" pairs, -strategy items as "-key value"),
// and the usage texts. The command is a list of words, never a string split again at its
// blanks: every argument stays one word, so a design path with a blank is one file name.
//
// Limits the program keeps, each ending the run with the usage and error number 101: a word
// (of the command line or of a command file) of more than 255 characters; more than 500
// words from a command file and the remaining arguments together; a key=value strategy item
// with more than 11 characters on a side; -strategy without an item, or an item without a
// value ("key", "key =" at the end or before an option).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace drom::cpld {

struct CpldRun;

inline constexpr std::size_t kMaxWord = 255;
inline constexpr std::size_t kMaxCommandFileWords = 500;
inline constexpr std::size_t kMaxStrategyField = 11;

// FitReadCommandFile's results besides a new argument count.
inline constexpr int kCommandFileUnopenable = 0;
inline constexpr int kCommandFileTooManyWords = -1;

// The arguments a command file's text holds, in order (comments left out; a quoted argument
// is the text between its quotes, blanks and all).
std::vector<std::string> CommandFileWords(std::string_view text);

// Reads the command file `path`: the new argument vector (slot 0 empty, then the file's
// words, then argv's arguments 1 on without the first "-c" and the word after it) in
// `out`, and its count; kCommandFileUnopenable when the file cannot be read,
// kCommandFileTooManyWords past 500 words.
int FitReadCommandFile(const std::string& path, const std::vector<std::string>& argv,
                       std::vector<std::string>& out);

// Builds the command "zorn<number>", ... from argv (argv[0] is not used): 1, or 0 after a
// usage text (no argument, one option word, a third bare word, a malformed strategy item, a
// word past the limits).
int FitBuildCommand(CpldRun& run, const std::vector<std::string>& argv, std::vector<std::string>& command);

// Rewrites the strategy item after argv[pos] ("-strategy") onto the command as "-key" and
// its value, and leaves pos on its last word: 1, or 0 after the usage.
int FitRewriteStrategy(CpldRun& run, const std::vector<std::string>& argv, std::size_t& pos,
                       std::vector<std::string>& command);

// The command as the report's head shows it: the words parted by blanks, a word that holds a
// blank or a double quote (or none at all) written between double quotes.
std::string FitCommandText(const std::vector<std::string>& command);

// The usage and the advanced usage on the console stream; both return 0.
int FitUsage(CpldRun& run);
int FitAdvancedUsage(CpldRun& run);

}  // namespace drom::cpld

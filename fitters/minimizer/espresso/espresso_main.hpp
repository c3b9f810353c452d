#pragma once
// The minimizer's program: the in-process entry the fitter calls with a command text, and
// espresso_main, which reads the options, reads the PLAs, performs the subcommand and writes
// the solution.
//
// Nothing here ends the process: every way a run ends is a result (0 after a normal run, 1
// after a usage error, a bad keyword, a failed comparison, an unreadable input or output, or
// a fatal error, which prints "espresso: <text>" on the run's error stream). The fitter's
// entries tell a fatal end apart from an ordinary failure: a fatal end is what ends the
// minimizer's process (a fatal error, a bad keyword after "-do" or "-out", an input that
// cannot be opened or holds no PLA), and it ends the fitter too.
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fitters/minimizer/espresso/arguments.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/espresso/pla_record.hpp"

namespace drom::espresso {

// The option letters of the command line; letters before ':' take a value.
inline constexpr std::string_view kOptionLetters = "D:S:de:k:o:r:stv:x";

// Ends a run with a result after its message has been printed (an unreadable input, a bad
// keyword after "-do"); espresso_main catches it.
struct EspressoExit {
  int result = 1;
};

// The result of the fitter's entries for a run that ended on a fatal error; 0 and 1 are
// espresso_main's results.
inline constexpr int kEspressoFatalResult = 2;

// The fitter's entry: runs the minimizer on an argument vector ({"espresso", "-o", "fr",
// path}: a path with blanks stays one word). 0 after a normal run, 1 after an ordinary
// failure (usage, a bad option, a failed comparison), kEspressoFatalResult after a fatal end.
int run_espresso_arguments(ArgumentVector argv, std::istream& in, std::ostream& out, std::ostream& err);

// The same on a command text ("espresso -o fr design.tt2") cut into words at blanks and tabs.
int run_espresso_command(std::string_view command, std::istream& in, std::ostream& out, std::ostream& err);
// The same on the process's standard streams.
int run_espresso_command(std::string_view command);

// The program. argv[0] names it in messages. in, out and err are the run's standard input,
// output and error. Returns 0 or 1 (a fatal end is 1, the minimizer's exit status).
int espresso_main(ArgumentVector argv, std::istream& in, std::ostream& out, std::ostream& err);

// Rewrites the old-style arguments before option scanning: "-do <subcommand>", "-out
// <type>", "-<espresso option>" and "-f", "-fr", "-fdr" (the input type). A bad keyword
// after "-do" or "-out" prints its message and throws EspressoExit.
void preprocess_arguments(EspressoRun& run, ArgumentVector& argv, int& subcommand, int& output_type);

// The output file name: the input name with its last character replaced by the next one
// ("design.tt2" gives "design.tt3", "design.tt9" gives "design.tt:"). Empty for an empty name.
std::string make_output_name(std::string_view input_name);

// The files of one run: the input stream of the last PLA read, the names of every input
// file of the command line (an output never replaces one of them) and the output name of
// the last PLA read.
struct RunFiles {
  std::istream* std_in = nullptr;
  std::unique_ptr<std::istream> file;  // the last input read by name
  std::istream* input = nullptr;       // the stream of the last PLA read
  std::vector<std::string> input_paths;
  std::string output_name;     // empty: the solution goes to standard output
  bool output_failed = false;  // the output file of the last PLA could not be made
};

// Notes the file arguments from argv[first] on as the run's inputs, before any is read: no
// output file replaces one of them, also one read later in the run.
void note_input_files(RunFiles& files, const ArgumentVector& argv, std::size_t first);

// Reads the PLA of argument index (standard input when index is past the arguments or the
// argument is "-") into pla. Only a regular file is read. A PLA read from a named file
// gets its output file, holding the comment lines copied from it (unless that name is an
// input of the run; one that cannot be written is said on run.err). An unreadable input
// or one without a PLA prints its message and throws EspressoExit.
void open_and_read_pla(EspressoRun& run, RunFiles& files, std::size_t index, const ArgumentVector& argv,
                       int subcommand, std::unique_ptr<PlaRecord>& pla, int output_type);

// Writes the solution: to the output file (the copied comment lines first, then the PLA)
// when there is one, else to run.out. Returns 0, or 1 after a message when the output file
// would replace an input or cannot be written.
int write_solution_file(EspressoRun& run, const RunFiles& files, const std::string& program, PlaRecord& pla,
                        int output_type);

}  // namespace drom::espresso

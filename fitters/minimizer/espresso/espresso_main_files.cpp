// The files of a run: the input PLAs and the output files.
//
// Every PLA read from a named file gets an output file named after it, which holds the
// comment lines the reader copied from it; the solution, when it goes to a file, follows
// them in the output file of the last PLA read. So an output file is made also when no
// solution is written into it (-x, the comparing and reporting subcommands, a solution
// written to standard output), and an older file of that name never passes for this run's
// result. Each output file is written whole under a temporary name and renamed into place,
// and it never replaces an input of the run.
#include <filesystem>
#include <sstream>
#include <system_error>

#include "fitters/minimizer/espresso/espresso_main.hpp"
#include "fitters/minimizer/espresso/pla_read.hpp"
#include "fitters/minimizer/espresso/pla_write.hpp"
#include "fitters/minimizer/espresso/subcommands.hpp"
#include "platform/atomic_output.hpp"
#include "platform/regular_file.hpp"

namespace drom::espresso {
namespace {

namespace fs = std::filesystem;

// True when the two names denote the same file (or the same path where one is missing).
bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) {
    const bool same = fs::equivalent(a, b, ec);
    if (!ec) return same;
  }
  const fs::path pa = fs::weakly_canonical(a, ec);
  const fs::path pb = fs::weakly_canonical(b, ec);
  return pa == pb;
}

// The input of the run that the output name denotes, or none.
const std::string* input_at(const RunFiles& files, const std::string& name) {
  for (const std::string& input : files.input_paths)
    if (same_file(name, input)) return &input;
  return nullptr;
}

// The output file of the PLA just read, holding the comment lines copied from it. One
// that would replace an input of the run is left alone; one that cannot be written is
// said, and the solution cannot go there.
void create_output_file(EspressoRun& run, RunFiles& files, const std::string& program) {
  files.output_failed = false;
  if (input_at(files, files.output_name) != nullptr) return;
  if (!platform::write_file_atomically(files.output_name, run.copied_lines)) {
    run.err << program << ": Unable to create " << files.output_name << '\n';
    files.output_failed = true;
  }
}

}  // namespace

void note_input_files(RunFiles& files, const ArgumentVector& argv, std::size_t first) {
  for (std::size_t i = first; i < argv.size(); ++i)
    if (argv[i] != "-") files.input_paths.push_back(argv[i]);
}

void open_and_read_pla(EspressoRun& run, RunFiles& files, std::size_t index, const ArgumentVector& argv,
                       int subcommand, std::unique_ptr<PlaRecord>& pla, int output_type) {
  const std::string& program = argv[0];
  std::string name;
  std::istream* stream = files.std_in;
  files.output_name.clear();
  if (index >= argv.size()) {
    name = "(stdin)";
  } else {
    name = argv[index];
    if (name != "-") {
      // Only a regular file: a device would never end, a pipe would hold the run.
      std::optional<std::string> text = platform::read_regular_file(name);
      if (!text) {
        run.err << program << ": Unable to open " << name << '\n';
        throw EspressoExit{1};
      }
      files.file = std::make_unique<std::istringstream>(std::move(*text));
      stream = files.file.get();
      files.output_name = make_output_name(name);
    }
  }
  const SubcommandRow& row = subcommand_table[static_cast<std::size_t>(subcommand)];
  bool needs_dc = row.needs_dc;
  bool needs_offset = row.needs_offset;
  if (row.key == subcommand_key::kEcho) {
    needs_dc = (output_type & pla_type::kD) != 0;
    needs_offset = (output_type & pla_type::kR) != 0;
  }
  // The comment lines of this input are the ones that go ahead of the solution.
  run.copied_lines.clear();
  run.input_name = name;
  if (pla_read_and_setup(run, *stream, needs_dc, needs_offset, run.input_type, pla) == -1) {
    run.err << program << ": Unable to find PLA on file " << name << '\n';
    throw EspressoExit{1};
  }
  pla->filename = name;
  files.input = stream;
  if (!files.output_name.empty()) create_output_file(run, files, program);
}

int write_solution_file(EspressoRun& run, const RunFiles& files, const std::string& program, PlaRecord& pla,
                        int output_type) {
  // Unmerged output and equations always go to standard output, as does the solution of a
  // PLA read from standard input.
  if (files.output_name.empty() || output_type == pla_type::kPleasure || output_type == pla_type::kEqntott) {
    run.out << run.copied_lines;
    pla_write(run, run.out, pla, output_type);
    run.out.flush();
    return 0;
  }
  const std::string& name = files.output_name;
  if (const std::string* input = input_at(files, name)) {
    run.err << program << ": output file " << name << " would replace the input " << *input
            << "; nothing written\n";
    return 1;
  }
  if (files.output_failed) return 1;  // said when the file was made
  std::ostringstream text;
  text << run.copied_lines;
  pla_write(run, text, pla, output_type);
  if (!platform::write_file_atomically(name, text.str())) {
    run.err << program << ": Unable to write " << name << '\n';
    return 1;
  }
  return 0;
}

}  // namespace drom::espresso

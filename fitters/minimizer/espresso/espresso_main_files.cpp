// The files of a run: the input PLAs and the output file of the solution.
//
// The output file is named after the last input read and is created only when a solution is
// written: it receives the comment lines the reader copied, then the PLA. It is written under
// a temporary name and renamed when complete, and it never replaces an input of the run.
#include <filesystem>
#include <fstream>
#include <system_error>

#include "fitters/minimizer/espresso/espresso_main.hpp"
#include "fitters/minimizer/espresso/pla_read.hpp"
#include "fitters/minimizer/espresso/pla_write.hpp"
#include "fitters/minimizer/espresso/subcommands.hpp"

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

// Removes the temporary file unless the write completed.
class TemporaryOutput {
 public:
  explicit TemporaryOutput(std::string path) : path_(std::move(path)) {}
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;
  ~TemporaryOutput() {
    if (!kept_) {
      std::error_code ec;
      fs::remove(path_, ec);
    }
  }
  const std::string& path() const { return path_; }
  void keep() { kept_ = true; }

 private:
  std::string path_;
  bool kept_ = false;
};

}  // namespace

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
      std::error_code ec;
      auto file = std::make_unique<std::ifstream>(name, std::ios::binary);
      if (!*file || fs::is_directory(name, ec)) {
        run.err << program << ": Unable to open " << name << '\n';
        throw EspressoExit{1};
      }
      files.file = std::move(file);
      stream = files.file.get();
      files.output_name = make_output_name(name);
      files.input_paths.push_back(name);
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
  for (const std::string& input : files.input_paths) {
    if (same_file(name, input)) {
      run.err << program << ": output file " << name << " would replace the input " << input
              << "; nothing written\n";
      return 1;
    }
  }
  TemporaryOutput temporary(name + ".tmp");
  {
    std::ofstream out(temporary.path(), std::ios::binary | std::ios::trunc);
    if (!out) {
      run.err << program << ": Unable to create " << name << '\n';
      return 1;
    }
    out << run.copied_lines;
    pla_write(run, out, pla, output_type);
    out.flush();
    if (!out) {
      run.err << program << ": Unable to write " << name << '\n';
      return 1;
    }
  }
  std::error_code ec;
  fs::rename(temporary.path(), name, ec);
  if (ec) {
    run.err << program << ": Unable to create " << name << '\n';
    return 1;
  }
  temporary.keep();
  return 0;
}

}  // namespace drom::espresso

// The irredundant cover of the Espresso-style minimizer with its report files, and the
// extraction of essential primes.
#include "fitters/minimizer/espresso/irredundant_steps.hpp"

#include <fstream>
#include <optional>
#include <sstream>

#include "fitters/minimizer/espresso/expand_steps.hpp"
#include "fitters/minimizer/espresso/pla_write.hpp"
#include "fitters/minimizer/steps/espresso_steps.hpp"
#include "fitters/minimizer/steps/irredundant.hpp"

namespace drom::espresso {

namespace {

// The report streams of one irredundant_cover call: "<input>.primes" and "<input>.pi", or
// standard output for "(stdin)" or a file that does not open. Unbinds itself at the end.
class ReportFiles {
 public:
  explicit ReportFiles(EspressoRun& run) : run_(run) {
    if (!run.settings.write_prime_files) return;
    std::ostringstream header;
    pla_write_header(run, header, PlaRecord{}, pla_type::kF);
    report_.primes_header = header.str();
    open(primes_, ".primes", report_.primes, report_.primes_is_stdout);
    open(table_, ".pi", report_.table, report_.table_is_stdout);
    run.min.rules.report = &report_;
  }
  ~ReportFiles() { run_.min.rules.report = nullptr; }
  ReportFiles(const ReportFiles&) = delete;
  ReportFiles& operator=(const ReportFiles&) = delete;

 private:
  void open(std::optional<std::ofstream>& file, const char* suffix, std::ostream*& stream, bool& is_stdout) {
    stream = &run_.out;
    is_stdout = true;
    if (run_.input_name == "(stdin)") return;
    const std::string name = run_.input_name + suffix;
    file.emplace(name, std::ios::out | std::ios::trunc);
    if (!file->is_open()) {
      run_.err << "(espresso): Unable to open " << name << "\n";
      file.reset();
      return;
    }
    stream = &*file;
    is_stdout = false;
  }

  EspressoRun& run_;
  cube::IrredundantReport report_;
  std::optional<std::ofstream> primes_;
  std::optional<std::ofstream> table_;
};

}  // namespace

cube::Family irredundant_cover(EspressoRun& run, cube::Family F, cube::SetFamily& D) {
  bind_step_rules(run);
  ReportFiles files(run);
  cube::irredundant_cover(run.min, F, D);
  return F;
}

cube::Family find_essential_primes(EspressoRun& run, cube::SetFamily& F, cube::Family& D) {
  bind_step_rules(run);
  return cube::find_essential_primes(run.min, F, D);
}

}  // namespace drom::espresso

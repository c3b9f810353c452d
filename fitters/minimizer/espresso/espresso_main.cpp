// The minimizer's program: options, input PLAs, the subcommand and the solution.
#include "fitters/minimizer/espresso/espresso_main.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>

#include "fitters/minimizer/espresso/cover_text.hpp"
#include "fitters/minimizer/espresso/pla_read.hpp"
#include "fitters/minimizer/espresso/pla_summary.hpp"
#include "fitters/minimizer/espresso/statistics.hpp"
#include "fitters/minimizer/espresso/subcommands.hpp"

namespace drom::espresso {
namespace {

// A decimal number as the C library's atoi reads it: leading blanks, a sign, digits.
int decimal_value(const std::string& text) {
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

bool summary_or_trace(const EspressoRun& run) { return run.settings.summary_mode || run.settings.trace_mode; }

// Reads the options after the old-style rewriting. Returns -1 to go on, else the result of
// the run (a usage error or a bad keyword).
int read_options(EspressoRun& run, const ArgumentVector& argv, OptionScanner& scanner, int& subcommand,
                 int& output_type) {
  const std::string& program = argv[0];
  EspressoSettings& s = run.settings;
  for (;;) {
    const int option = get_option(scanner, argv, kOptionLetters, run.err);
    if (option == kOptionsEnd) return -1;
    const std::string& value = scanner.value;
    switch (option) {
      case 'D': {
        const int index = find_subcommand(value);
        if (index < 0) {
          run.err << program << ": bad subcommand \"" << value << "\"\n";
          return 1;
        }
        subcommand = index;
        break;
      }
      case 'S':
        s.strategy_number = decimal_value(value);
        break;
      case 'd':
        s.debug_flags = debug_type_table[0].bits;
        s.trace_mode = true;
        s.summary_mode = true;
        break;
      case 's':
        s.summary_mode = true;
        break;
      case 't':
        s.trace_mode = true;
        break;
      case 'e': {
        const EspressoOptionRow* row = find_espresso_option(value);
        if (row == nullptr) {
          run.err << program << ": bad espresso option \"" << value << "\"\n";
          return 1;
        }
        s.*(row->setting) = row->value;
        break;
      }
      case 'k':
        (void)decimal_value(value);  // a time limit the minimizer does not enforce
        break;
      case 'o': {
        const int type = output_type_from_keyword(value);
        if (type < 0) {
          run.err << program << ": bad output type \"" << value << "\"\n";
          return 1;
        }
        output_type = type;
        break;
      }
      case 'r': {
        int first = 0;
        int last = 0;
        if (std::sscanf(value.c_str(), "%d-%d", &first, &last) != 2) {
          run.err << program << ": bad output range \"" << value << "\"\n";
          return 1;
        }
        s.range_first = first;
        s.range_last = last;
        break;
      }
      case 'v': {
        s.verbose_debug = true;
        const DebugTypeRow* row = find_debug_type(value);
        if (row == nullptr) {
          run.err << program << ": bad debug type \"" << value << "\"\n";
          return 1;
        }
        s.debug_flags |= row->bits;
        break;
      }
      case 'x':
        s.write_solution = false;
        break;
      default:
        print_usage(run.out);
        return 1;
    }
  }
}

// The run after the EspressoRun is set up; fatal errors and early ends are thrown.
int run_program(EspressoRun& run, ArgumentVector& argv, std::istream& in) {
  reset_statistics(run);
  int subcommand = 0;
  int output_type = pla_type::kF;
  preprocess_arguments(run, argv, subcommand, output_type);
  if (argv.size() <= 1) {
    print_usage(run.out);
    return 1;
  }
  OptionScanner scanner;
  if (const int result = read_options(run, argv, scanner, subcommand, output_type); result >= 0)
    return result;
  const std::string& program = argv[0];

  if (summary_or_trace(run)) {
    run.out << '#';
    for (const std::string& word : argv) run.out << ' ' << word;
    run.out << '\n' << "# " << kBannerText << '\n';
  }

  // The PLAs the subcommand reads, from the file arguments that follow the options.
  const SubcommandRow& row = subcommand_table[static_cast<std::size_t>(subcommand)];
  std::size_t next = scanner.index == 0 ? 1 : scanner.index;
  const std::size_t left = argv.size() > next ? argv.size() - next : 0;
  if (left > static_cast<std::size_t>(row.plas)) run.fatal("trailing arguments on command line");
  RunFiles files;
  files.std_in = &in;
  note_input_files(files, argv, next);
  std::unique_ptr<PlaRecord> pla;
  std::unique_ptr<PlaRecord> pla1;
  if (row.plas >= 1) open_and_read_pla(run, files, next++, argv, subcommand, pla, output_type);
  if (row.plas >= 2) open_and_read_pla(run, files, next++, argv, subcommand, pla1, output_type);
  if (next < argv.size()) run.fatal("trailing arguments on command line");

  if (summary_or_trace(run)) {
    if (pla) pla_print_summary(run, *pla);
    if (pla1) pla_print_summary(run, *pla1);
  }

  const SubcommandOutcome outcome = run_subcommand(run, subcommand, pla, pla1, output_type, files.input, in);
  if (outcome.result >= 0) return outcome.result;
  if (outcome.output_type != 0) output_type = outcome.output_type;

  if (run.settings.trace_mode) print_statistics(run);
  if (summary_or_trace(run) && pla && pla->F) print_time_and_cost(run, *pla->F, row.keyword, 0);

  int result = 0;
  if (run.settings.write_solution && pla) {
    const long start = cpu_time_now();
    result = write_solution_file(run, files, program, *pla, output_type);
    if (pla->F) {
      cube::CoverCost cost;
      statistics_record(run, start, kStatWrite, *pla->F, cost);
    }
  }
  if (outcome.verification_failed) run.fatal("cover verification failed");
  return result;
}

// "<option> <keyword>" (as "-do <subcommand>"): only the first one, and only with a word
// after it. The keyword's number from lookup goes to value; an unknown one is a usage error.
void take_keyword_option(EspressoRun& run, ArgumentVector& argv, std::string_view option,
                         int (*lookup)(std::string_view), int& value) {
  for (std::size_t i = 1; i + 1 < argv.size(); ++i) {
    if (argv[i] != option) continue;
    const int found = lookup(argv[i + 1]);
    if (found < 0) {
      run.err << "espresso: bad keyword \"" << argv[i + 1] << "\" following " << option << "\n";
      throw EspressoExit{1};
    }
    value = found;
    argv_remove_at(argv, i + 1);
    argv_remove_at(argv, i);
    return;
  }
}

// One run: its result and whether it ended on a fatal condition (one that ends the
// minimizer's process).
struct RunEnd {
  int result = 0;
  bool fatal = false;
};

RunEnd run_to_end(ArgumentVector argv, std::istream& in, std::ostream& out, std::ostream& err) {
  if (argv.empty()) argv.emplace_back("espresso");
  EspressoRun run(out, err);
  try {
    return {run_program(run, argv, in), false};
  } catch (const EspressoFatal& fatal) {
    out.flush();
    err << "espresso: " << fatal.text() << '\n';
  } catch (const EspressoExit& exit) {
    return {exit.result, true};
  } catch (const cube::CubeFatal& fatal) {
    // A limit of the cube calculus met where no run's policy was at hand.
    out.flush();
    err << "espresso: " << fatal.item() << '\n';
  } catch (const std::bad_alloc&) {
    out.flush();
    err << "espresso: out of memory\n";
  }
  err.flush();
  return {1, true};
}

}  // namespace

int espresso_main(ArgumentVector argv, std::istream& in, std::ostream& out, std::ostream& err) {
  return run_to_end(std::move(argv), in, out, err).result;
}

int run_espresso_arguments(ArgumentVector argv, std::istream& in, std::ostream& out, std::ostream& err) {
  const RunEnd end = run_to_end(std::move(argv), in, out, err);
  return end.fatal ? kEspressoFatalResult : end.result;
}

int run_espresso_command(std::string_view command, std::istream& in, std::ostream& out, std::ostream& err) {
  return run_with_argument_string(
      command, [&](ArgumentVector& argv) { return run_espresso_arguments(argv, in, out, err); });
}

int run_espresso_command(std::string_view command) {
  return run_espresso_command(command, std::cin, std::cout, std::cerr);
}

void preprocess_arguments(EspressoRun& run, ArgumentVector& argv, int& subcommand, int& output_type) {
  take_keyword_option(run, argv, "-do", find_subcommand, subcommand);
  take_keyword_option(run, argv, "-out", output_type_from_keyword, output_type);
  // "-fast", "-pos", ...: the keywords of the -e table written as options.
  for (std::size_t i = 1; i < argv.size();) {
    const std::string& word = argv[i];
    const EspressoOptionRow* row =
        word.size() > 1 && word[0] == '-' ? find_espresso_option(std::string_view(word).substr(1)) : nullptr;
    if (row == nullptr) {
      ++i;
      continue;
    }
    run.settings.*(row->setting) = row->value;
    argv_remove_at(argv, i);
  }
  // The input type; each looked for once, the last found wins.
  if (argv_find(argv, "-fdr")) run.input_type = pla_type::kFDR;
  if (argv_find(argv, "-fr")) run.input_type = pla_type::kFR;
  if (argv_find(argv, "-f")) run.input_type = pla_type::kF;
}

std::string make_output_name(std::string_view input_name) {
  if (input_name.empty()) return {};
  std::string name(input_name);
  name.back() = static_cast<char>(name.back() + 1);
  return name;
}

}  // namespace drom::espresso

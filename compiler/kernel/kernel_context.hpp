#pragma once
// The state of one kernel run. A context is made at each entry, so nothing of an earlier
// run leaks into the next; the printer's mode is the one thing a library keeps.
#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "compiler/common/entries.h"
#include "compiler/common/kernel_guard.hpp"
#include "compiler/common/message_reporter.hpp"
#include "compiler/kernel/phase_table.hpp"
#include "platform/window_messages.hpp"

namespace drom::kernel {

enum class Form { CommandLine, Record };

// The entries the runner calls. The kernel library uses the phase libraries it is
// linked with; tests put fakes here.
struct PhaseEntries {
  drom_phase_proc dromx = nullptr;
  drom_phase_proc droma = nullptr;
  drom_phase_proc dromb = nullptr;
  drom_phase_proc dromm = nullptr;
  drom_phase_proc dromc = nullptr;
  drom_phase_proc tvaxa = nullptr;
  drom_phase_proc kvaxa = nullptr;
};

// Thrown by the fatal path once the run's closing texts are printed.
using RunAborted = common::RunAborted;

class KernelContext {
 public:
  KernelContext(Form form, std::int32_t number, const PhaseEntries& entries);

  // Reports the code (>= 0) as a numbered message, prints the total time and the
  // closing text, rings the bell, sends "Errors encountered" and ends the run.
  [[noreturn]] void fatal(int code, const std::string& item = {});

  // Points na[6] at the letter buffer (command-line form) and gives the vector.
  char** argument_vector();
  void set_na(int slot, const char* text) { na_[slot] = const_cast<char*>(text); }
  const char* na(int slot) const { return na_[slot]; }
  int seconds_since_start() const { return static_cast<int>(std::time(nullptr) - start_time); }

  // Status senders (to the notify window).
  void status_text(const char* text);
  void status_memory();
  void status_time(int seconds);
  void status_module(const std::string& name);

  Form form;
  std::int32_t number;
  const PhaseEntries& entries;
  common::MessageReporter reporter;
  platform::WindowId notify = 0;
  platform::WindowId status_listbox = 0;  // receives the "Module: " lines (record form)
  std::time_t start_time = 0;

  std::string program_dir;      // second place to search a fitter program
  std::string found_dir;        // where the program search found the fitter
  std::string fitter_program;   // the fitter the run starts (from the command file or the device)
  std::string run_number_text;  // "%06d" of the run number
  std::string letters;          // letters collected for the phases
  bool use_library = false;
  bool j_flag = false;
  bool n_flag = false;
  bool absolute_flag = false;    // a or s: the output phase writes the absolute and signal files
  std::vector<std::string> design_names;  // the groups' names, once the parser has run
  std::vector<int> positionals;  // indexes into argv of at most four positional arguments
  std::string device;            // the device argument, lowered (command-line form)
  std::string option_word;       // the option word being parsed (command-line form)

  PhaseTable phases;

 private:
  std::array<char*, 10> na_{};
  std::array<std::array<char, 2>, 9> ampersands_{};
};

}  // namespace drom::kernel

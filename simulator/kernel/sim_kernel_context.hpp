#pragma once
// The state of one simulator kernel run. A context is made at each entry, so nothing of
// an earlier run leaks into the next: the module rows start from their defaults, every
// argument slot from "&", the option letters from empty.
#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "compiler/common/entries.h"
#include "compiler/common/kernel_guard.hpp"
#include "compiler/common/message_reporter.hpp"
#include "platform/window_messages.hpp"
#include "simulator/kernel/sim_modules.hpp"

namespace drom::sim_kernel {

enum class Form { CommandLine, Record };

// The engines the kernel calls. The library uses the engines it is linked with; tests
// put fakes here.
struct EngineEntries {
  drom_phase_proc tvaxa = nullptr;
  drom_phase_proc kvaxa = nullptr;
};

// Thrown by the fatal path once the run's closing texts are printed.
using RunAborted = common::RunAborted;

class SimKernelContext {
 public:
  SimKernelContext(Form form, std::int32_t number, const EngineEntries& entries);
  SimKernelContext(const SimKernelContext&) = delete;
  SimKernelContext& operator=(const SimKernelContext&) = delete;

  // Reports the code (>= 0) as a numbered message, prints the total time, sends
  // "Simulation Errors encountered" and ends the run. A negative code prints no message.
  [[noreturn]] void fatal(int code, const std::string& item = {});

  void set_na(int slot, const char* text) { na_[slot] = const_cast<char*>(text); }
  const char* na(int slot) const { return na_[slot]; }
  // The nine slots and the null entry after them.
  char** argument_vector() { return na_.data(); }
  int seconds_since_start() const { return static_cast<int>(std::time(nullptr) - start_time); }

  void status_text(const char* text) const;
  void status_module(const std::string& name) const;

  Form form;
  std::int32_t number;
  const EngineEntries& entries;
  common::MessageReporter reporter;
  platform::WindowId notify = 0;
  platform::WindowId status_listbox = 0;  // receives the "Module: " lines (record form)
  std::time_t start_time = 0;

  std::string run_number_text;  // "%06d" of the run number
  std::string letters;          // option letters collected from the option words
  std::string option_word;      // the option word being read (a copy of the caller's)
  std::string record_options;   // the record form's option text, lowered when it is read
  std::string device;           // the device word, lowered (command-line form)
  bool use_library = false;     // u in the last option word
  bool engine_v = false;
  std::vector<int> positionals;  // indexes into argv of at most four positional words

  ModuleTable modules = initial_module_table();

 private:
  std::array<char*, 10> na_{};
  std::array<std::array<char, 2>, 9> ampersands_{};
};

}  // namespace drom::sim_kernel

#pragma once
// What a compile or simulate run hands to a kernel: the run kinds, the input checks, the
// option letters of a run and the run record filled field by field.
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/common/entries.h"

namespace drom::gui {

// The four runs of the Run menu.
enum class RunKind : int { DepCompile = 1, IndepCompile = 2, DepSimulate = 3, IndepSimulate = 4 };

inline bool is_compile(RunKind kind) { return kind == RunKind::DepCompile || kind == RunKind::IndepCompile; }
inline bool is_device_dependent(RunKind kind) {
  return kind == RunKind::DepCompile || kind == RunKind::DepSimulate;
}

// The first failing input of a run, as the message shown; empty when the library path,
// the device catalogue path and the current project are all given.
std::string check_run_inputs(const std::string& library, const std::string& catalogue,
                             const std::string& project);

// The letters of a device-dependent compilation: without the project's simulation input
// the first "s" and then the first "w" (either case) are taken out.
std::string dep_compile_options(std::string letters, bool si_exists);

// Whether `letters` hold `letter`, either case.
bool has_letter(std::string_view letters, char letter);

// One text field of the record: the text (cut to 255 characters), a NUL, then blanks.
void put_text(char (&field)[256], std::string_view text);

struct RunFields {
  std::uint32_t status_window = 0;  // the run number and the notify window
  std::uint32_t list_box = 0;
  std::string program_dir;  // the directory the kernels read (ends with '/')
  std::string options;
  std::string library;
  std::string device;  // "virtual", a device name or "&"
  std::string source;  // the project's path without extension
  std::string tail;    // the program directory without its closing '/'
};

run_record make_run_record(const RunFields& fields);

}  // namespace drom::gui

#pragma once
// The device format programs: small programs in the device record (section 8) that lay out
// the fuse plot of the documentation file (program 9) and the HL download file (program
// 1). A program prints fixed texts, repeats blocks of steps under ten counters, prints
// counter values and prints runs of fuses as characters of a table.
//
// The interpreter trusts no program: a counter outside 0..9, a skip outside the program, a
// body without its end step, zero fuses per character are internal error 1028 and end the
// program; a fuse outside the map is internal error 1029 and reads as intact; a program
// that runs on without end is internal error 1030 and is stopped.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/common/message_reporter.hpp"
#include "compiler/phases/output/cell_polarity.hpp"
#include "compiler/phases/output/device_data.hpp"
#include "compiler/phases/output/fuse_map.hpp"
#include "compiler/phases/output/output_driver.hpp"

namespace drom::output {

inline constexpr std::size_t kFormatStepSize = 27;
inline constexpr std::size_t kFormatCounterCount = 10;

// Internal errors of the format programs.
inline constexpr int kInternalNoFormat = 1017;     // no step of the mode
inline constexpr int kInternalBodyStep = 1018;     // a body step of an unknown code (skipped)
inline constexpr int kInternalCharForward = 1019;  // a character value beyond the table
inline constexpr int kInternalCharBackward = 1020;
inline constexpr int kInternalNoPromTable = 1023;      // the PROM word table without words
inline constexpr int kInternalInvalidProgram = 1028;   // bad counter, skip target, body end, width
inline constexpr int kInternalFuseOutsideMap = 1029;   // a fuse past the map
inline constexpr int kInternalProgramRunsAway = 1030;  // the step or output budget is spent

// Operation codes of the steps.
enum FormatOp : std::uint8_t {
  kOpBegin = 3,
  kOpText = 4,
  kOpFusesForward = 5,
  kOpFusesBackward = 6,
  kOpNumber5 = 7,
  kOpEnd = 8,
  kOpLineEnds = 10,
  kOpAdd = 12,
  kOpSubtract = 13,
  kOpSet = 14,
  kOpPrint = 15,
  kOpPrintAdd = 16,
  kOpPrintSubtract = 17,
  kOpLoop = 18,
  kOpFill = 19,
  kOpSkipUnless = 20,
  kOpPromTable = 21,
  kOpPrint2Add = 22,
};

struct FormatStep {
  std::string text;  // up to 8 characters
  std::uint8_t op = 0;
  std::uint8_t group = 0;
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  std::uint32_t c = 0;
  std::uint32_t d = 0;
};

// The steps of section 8, in program order.
std::vector<FormatStep> read_format_steps(const OutputDevice& device);

// The counters; they keep their values from one program run to the next within a run.
struct FormatCounters {
  std::array<std::uint32_t, kFormatCounterCount> k{};
  std::uint32_t current_counter = 0;
  std::uint32_t current_group = 0;
};

// What a program reads besides its steps.
struct FormatInputs {
  const FuseMap* fuses = nullptr;   // none: every fuse reads as intact
  const PromWords* prom = nullptr;  // none: the PROM word table is internal error 1023
};

// Limits that stop a program that never ends.
struct FormatLimits {
  std::uint64_t steps = 2'000'000;
  std::size_t output = 16u << 20;
};

// Runs the program of `mode` (its marker is the first step whose op is the mode) and
// appends its text to `out`. False, with internal error 1017, when the device has no such
// program (nothing is appended).
bool fp_execute_program(const std::vector<FormatStep>& steps, int mode, FormatCounters& counters,
                        const FormatInputs& inputs, common::MessageReporter& messages, std::string& out,
                        const FormatLimits& limits = {});

// The fuse plot legend by architecture kind (empty for kinds without one).
std::string fp_legend(std::uint8_t arch_kind);

// The run's format program state: the counters and the HL output not yet written.
struct FormatOutputState {
  FormatCounters counters;
  bool hl_open = false;
  std::string hl_path;
  std::string hl_text;
};

// The HL file's path: after the source with option n, else after the design name
// (warning 9 with "hl" when the design has none; a name that could leave the source's
// directory is fatal 1).
std::string fp_output_name(OutputRun& run, const GroupContext& group, const std::string& extension);

}  // namespace drom::output

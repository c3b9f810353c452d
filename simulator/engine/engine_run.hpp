#pragma once
// One call of engine A: the per-call state and the order of the run. A context is made
// at each entry, so every run starts from a clean state while the library stays loaded.
// The engine closes only the streams it opened itself (the listing and the waveform
// file); the caller's streams stay open. The listing and the waveform file appear when
// the run has read its input to the end; a run that stops on a fatal error leaves
// neither.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/core/message_queue.hpp"
#include "simulator/core/sim_messages.hpp"
#include "simulator/core/text_stream.hpp"
#include "simulator/engine/engine_options.hpp"

namespace drom::sim {

// The device model a run uses: the device library's records (libtvaxa.so) or the
// extensions of the design's own symbols (libkvaxa.so).
enum class EngineVariant { DeviceRecords, DesignSymbols };

class EngineRun : public MessageHooks {
 public:
  // argv: the caller's na, up to its null entry.
  explicit EngineRun(char** argv);
  EngineRun(const EngineRun&) = delete;
  EngineRun& operator=(const EngineRun&) = delete;

  // Ends the run through the message path (message printed when code >= 0, files
  // closed); never returns.
  [[noreturn]] void fatal(int code, std::string_view item = {}) { messages.msg_fatal(code, item); }

  // na[slot] of the call, "&" for a slot the caller did not give.
  const char* arg(std::size_t slot) const;
  // A file of the run: the source's directory and base name (without ".pld") and the
  // extension, named as the compiler names its outputs.
  std::string out_name(std::string_view extension) const;
  // The design's absolute file.
  std::string absolute_file() const;

  // Fatal path: the listing and the waveform file are dropped (see engine_run.cpp).
  void close_files() override;
  // End of a run that read its input to the end: the listing and the waveform file are
  // renamed over their names. Fatal 24 when either cannot be written.
  void commit_outputs();

  EngineOptions options;
  std::string source;  // na[5]
  SimMessages reporter;
  ConsoleStream console;
  SourcePosition position;
  MessageQueue messages;
  FileStream listing;   // "<base>.so", through its temporary
  FileStream waveform;  // "<base>.wo", through its temporary

  // Device quirks, set from the device name of the absolute file by the device set-up.
  bool quirk_p = false;
  bool quirk_m = false;
  bool quirk_q = false;

  EngineVariant variant = EngineVariant::DeviceRecords;

  // The time the listing's CREATED line shows (tests fix it).
  std::function<std::time_t()> clock = [] { return std::time(nullptr); };
  // Engine A keeps the vector cycles it ran and recalls them when they recur
  // (vector_memo.hpp); the tests compare runs with and without. After the run: how many
  // vectors were recalled.
  bool vector_memo = true;
  std::uint64_t vectors_recalled = 0;
  // Engine A computes the vectors of the common case through its compiled fast path
  // (a_fast.hpp); the tests compare runs with and without. After the run: the vectors it
  // ran (vectors_fast) and its replays that ended elsewhere (fast_mismatches, 0).
  bool a_fast = true;
  // Engine V computes the vectors of the common case through its compiled fast path
  // (v_fast.hpp): 0 off, 1 on, 2 on and checked vector by vector against the general
  // cycle. After the run: the vectors it ran and, when checked, those whose end state
  // differed (the first described).
  int v_fast = 1;
  std::uint64_t vectors_fast = 0, fast_mismatches = 0;
  std::string fast_first_mismatch;

 private:
  bool outputs_committed_ = false;
  std::vector<char*> na_;  // the caller's pointers, up to and including the null entry
};

// The run: output files, the simulation, the closing of the files. Returns 0 when the
// run counted no error; any failure ends through EngineRun::fatal.
int simulate_main(EngineRun& run);

// The simulation itself: device set-up from the absolute file and the device library,
// the simulation state, the reading of the simulation input with one vector cycle per
// test vector, the listing and waveform lines, and the JEDEC test vectors. Errors are
// counted in run.reporter (through run.messages): any counted error makes the run's
// result 1. A failure that ends the run goes through run.fatal. The listing and
// waveform files are open in run.listing and run.waveform when run.options.listing is
// set.
int run_simulation(EngineRun& run);

// The entry's work: the caller's list box and notify window, the printer mode, the
// unwind point of the fatal path. Returns 0 or 1.
std::int32_t engine_proc(std::uint32_t listbox, std::uint32_t notify, std::int32_t argc, char** argv,
                         EngineVariant variant = EngineVariant::DeviceRecords);

}  // namespace drom::sim

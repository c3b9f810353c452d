#pragma once
// The context of one run of the kit: the console stream and its stack, the error number,
// the open files and temporary names, the timers, the entity table, the variables the kit
// shares with the fitter, and the clock of every date the kit writes. One KitRun per run,
// passed down to every operation; nothing of the kit is process-wide, so two runs in one
// process (or two processes in one directory) never meet.
//
// A kit command ends in one of three ways: it returns its result; it returns 0 after a
// message; or, for memory exhaustion, a file that must open or a fatal message, it stores
// the error number and throws KitAbortSignal, which the command runner (KitRunCommand)
// catches. Nothing ends the process.
#include <array>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "fitters/kit/core/kit_host.hpp"
#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/lib/cell_library.hpp"

namespace drom::fitkit {

// Error numbers the kit stores.
namespace kit_error {
inline constexpr int kMinimizerFatal = 1;  // a fatal error of the Espresso-style minimizer
inline constexpr int kNotProven = 2;       // an equivalence check that could not check every output
inline constexpr int kMemoryFull = 3;
inline constexpr int kFileOpen = 5;
inline constexpr int kInternal = 6;  // KitAbort(0)
inline constexpr int kFatalMessage = 99;
inline constexpr int kBadFormat = 101;
inline constexpr int kInputNotFound = 201;
inline constexpr int kInputNotRead = 301;
inline constexpr int kEdifPinSignal = 302;  // a netlist's gate output that is no input of the design
}  // namespace kit_error

// Thrown by KitAbort and the other fatal paths after the error number is stored; caught
// only by KitRunCommand.
struct KitAbortSignal {
  int error_number;
};

// Entity types and the slots of the entity table.
inline constexpr int kEntityFct = 2;
inline constexpr int kEntityLib = 3;
inline constexpr int kEntityEmpty = 5;
inline constexpr int kEntitySlots = 1500;

struct EntitySlot {
  std::string symbolic_name;
  std::string name;  // the file the object came from
  int slot = 0;
  int type = kEntityEmpty;
  std::variant<std::monostate, FctPtr, CellLibraryPtr> object;
};

// A pin pre-assignment: filled by the pin file reader and the fitter, read by placement.
struct UserPin {
  std::string name;
  int pin = 0;
  int word = 0;
  // A "#$ PINS" entry of the design: the number is a package pin, never a node number.
  bool design_pin = false;
};

// The counters of the post-fit timing model and its views: generated signals ("s_%d"),
// cell instances and EDIF nets. Kept for the whole run, never reset. While a model is built,
// taken holds the design's names (lower case), which the numbered names pass over.
struct SimCounters {
  int signal = 0;
  int instance = 0;
  int net = 0;
  std::set<std::string> taken;
};

// A bus of a netlist: a port array of `members` members whose names are base_k. The netlist
// reader registers each base once; the simulation views declare a bus of that name in
// descending order.
struct EdifBus {
  int members = 0;
  std::string base;
};

// A file opened through FileOpen or FileOpenTry, on the run's open-file list until closed.
struct KitFile;

struct KitRun {
  KitRun();
  explicit KitRun(std::ostream& console);
  ~KitRun();
  KitRun(const KitRun&) = delete;
  KitRun& operator=(const KitRun&) = delete;

  // Console stream: every kit message goes here; MsgPushLogFile/MsgPopLogFile stack it.
  std::ostream* console = nullptr;
  std::vector<std::ostream*> console_stack;

  int error_number = 0;  // the program's exit status in the making

  // Standard error: where the minimizer's fatal messages go (std::cerr unless a test
  // captures them).
  std::ostream* standard_error = nullptr;

  // Files: open streams, the temporary names this run created, the temporary directory
  // (ending in '/'; see TempDirectoryFromEnvironment), run number and counter, and the
  // rename file once this run made it.
  std::vector<std::unique_ptr<KitFile>> open_files;
  std::vector<std::string> temp_names;
  std::optional<std::string> temp_directory;
  std::optional<int> run_number;
  int temp_counter = 0;
  std::optional<std::string> rename_name;

  // Timers (seconds): command CPU, command elapsed, accumulated CPU, accumulated elapsed,
  // and the elapsed base of TimerInit.
  std::array<double, 5> timers{};
  std::optional<std::time_t> first_clock_reading;

  // The clock of every date and time reading of the run; tests fix it.
  std::function<std::time_t()> clock = [] { return std::time(nullptr); };

  std::array<EntitySlot, kEntitySlots> entities;

  // Shared with the fitter.
  List<UserPin> UserPinList;
  int SplitModeFlag = 0;
  std::optional<List<int>> SplitList;
  std::optional<List<int>> XorCandidates;
  std::optional<List<int>> ProtectedVars;
  int EquivVerbose = 0;
  int KitMessageWord = 0;
  bool FitVerbose = false;
  int TermCap = 50;  // the product-term cap of local minimisation
  SimCounters sim_counters;
  List<EdifBus> EdifBuses;  // the buses of the netlists read in this run
  // Technology mapping's name counters: default black-box model names and the suffixes of
  // models whose pins the library cell of that name lacks.
  int TechMapDefaultNames = 0;
  int TechMapModelSuffixes = 0;

  // What the kit asks of the fitter. Never null: the run's own neutral host unless the
  // fitter sets its own (its data, such as the run settings, then belong to this run).
  KitHost neutral_host;
  KitHost* host = &neutral_host;
};

}  // namespace drom::fitkit

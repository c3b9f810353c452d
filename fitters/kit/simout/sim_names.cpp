// Names of the post-fit timing model: cell types, ports, instances and generated signals.
#include <array>
#include <cctype>
#include <ctime>
#include <string>

#include "fitters/kit/simout/sim_model.hpp"

namespace drom::fitkit {

namespace {

std::string LowerName(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// The counter moves on past a taken name too, so successive calls do not repeat a number: with the
// counter at 4 and s_4 taken, the result is s_5 and the counter ends at 6.
std::string SimSignalNew(KitRun& run) {
  for (;;) {
    std::string name = "s_" + std::to_string(run.sim_counters.signal++);
    if (run.sim_counters.taken.count(name) == 0) return name;
  }
}

// One counter serves all cell types, so numbers do not restart per type. The clash test looks up
// the lower-case form, such as and2_7 for AND2, and so relies on taken holding names in lower
// case.
int SimInstanceNumber(KitRun& run, const std::string& type) {
  const std::string prefix = LowerName(type) + "_";
  for (;;) {
    const int number = run.sim_counters.instance++;
    if (run.sim_counters.taken.count(prefix + std::to_string(number)) == 0) return number;
  }
}

// Rebuilds the names from the number range, signal_end excluded. A number whose name the design
// itself uses is left out: range 3 to 6 with s_4 in the design gives s_3 and s_5.
std::vector<std::string> SimGeneratedSignals(const SimModel& model) {
  std::vector<std::string> names;
  for (int n = model.first_signal; n < model.signal_end; ++n) {
    std::string name = "s_" + std::to_string(n);
    if (model.design_names.count(name) == 0) names.push_back(std::move(name));
  }
  return names;
}

// Positions count from 1 and the output comes first, so the inputs of a gate start with A1 at
// position 2. An empty result means the kind has no port there.
std::string SimPortName(int kind, int direction, int position) {
  if (position <= 1) return kind == kSimInv ? "QN" : "Q";
  switch (kind) {
    case kSimTReg:
    case kSimDReg:
    case kSimLatch: {
      static constexpr const char* kRegPorts[] = {"D", "CLK", "AR", "AS", "CE"};
      if (position == 2 && kind == kSimTReg) return "T";
      if (position == 3 && kind == kSimLatch) return "EN";
      // Position 6 reaches CE, the last entry; the bound keeps higher positions from reading past
      // the table.
      return position <= 6 ? kRegPorts[position - 2] : "";
    }
    case kSimTri:
    case kSimBibuf:
      if (position == 4 && direction == kSimPortOutput) return "PAD";
      return position == 2 ? "A" : position == 3 ? "EN" : "";
    case kSimAnd:
    case kSimOr:
    case kSimXor:
      return "A" + std::to_string(position - 1);
    default:
      return position == 2 ? "A" : "";
  }
}

std::string SimCellTypeName(const SimCell& cell, bool with_count) {
  const std::string count = with_count ? std::to_string(cell.inputs) : std::string();
  switch (cell.kind) {
    case kSimTReg:
      return "TFFEARS";
    case kSimDReg:
      return "DFFEARS";
    case kSimLatch:
      return "LATCH";
    case kSimTri:
      return "TRI";
    case kSimBibuf:
      return "BIBUF";
    case kSimInv:
      return "INV";
    case kSimBuf:
      return "BUF";
    case kSimAnd:
      return "AND" + count;
    case kSimOr:
      return "OR" + count;
    case kSimXor:
      return "XOR" + count;
    default:
      return "";
  }
}

std::string SimInstanceName(const SimCell& cell) { return cell.type + "_" + std::to_string(cell.index); }

std::string SimDateText(const KitRun& run, const char* format) {
  const std::time_t now = run.clock();
  std::tm local{};
  localtime_r(&now, &local);
  std::array<char, 64> text{};
  // The expanded format must fit in 63 characters plus the terminator; beyond that strftime leaves
  // the buffer's contents unspecified.
  std::strftime(text.data(), text.size(), format, &local);
  return text.data();
}

}  // namespace drom::fitkit

#pragma once
// The phases of a compiler run, in the order they run.
#include <array>
#include <cstdint>
#include <string>

namespace drom::kernel {

enum class PhaseKind : std::uint8_t {
  None = 1,
  Preprocessor = 2,
  Parser = 3,
  Mapping = 4,
  Output = 5,
  Minimizer = 6,
  Simulator = 8,
  Fitter = 9,
};

struct PhaseRow {
  std::uint8_t enabled;  // 0 off, 1 on for this run
  std::uint8_t deflt;    // enabled at the start of every run
  std::string name;      // na[0] of the call; the simulator row's is set to the chosen engine
  std::string extra;     // letters that replace the phase letters before the call
  PhaseKind kind;
};

inline constexpr std::size_t kPhaseRows = 8;
using PhaseTable = std::array<PhaseRow, kPhaseRows>;

inline constexpr std::size_t kRowMinimizer = 4;
inline constexpr std::size_t kRowFitter = 6;
inline constexpr std::size_t kRowSimulator = 7;

inline PhaseTable initial_phase_table() {
  return {{
      {0, 0, "drom", "", PhaseKind::None},
      {1, 1, "dromx", "", PhaseKind::Preprocessor},
      {1, 1, "droma", "", PhaseKind::Parser},
      {1, 1, "dromb", "", PhaseKind::Mapping},
      {1, 1, "dromm", "", PhaseKind::Minimizer},
      {1, 1, "dromc", "", PhaseKind::Output},
      {0, 0, "fitter", "", PhaseKind::Fitter},
      {0, 0, "tvaxa", "zl", PhaseKind::Simulator},
  }};
}

// Every row back to its default.
inline void phases_default(PhaseTable& table) {
  for (PhaseRow& row : table) row.enabled = row.deflt;
}

}  // namespace drom::kernel

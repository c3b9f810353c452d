#pragma once
// The simulator kernel's module table: the kernel itself, then the two engines. Exactly
// one engine row is on in a run; the end row closes the table.
#include <array>
#include <cstdint>

namespace drom::sim_kernel {

enum class ModuleKind : std::uint8_t { End = 0, Kernel = 7, EngineA = 8, EngineV = 11 };

struct ModuleRow {
  std::uint8_t enabled;  // 0 off, 1 on, 2 end of table
  std::uint8_t deflt;    // enabled at the start of every run
  const char* name;      // na[0] of the engine call
  ModuleKind kind;
};

inline constexpr std::size_t kModuleRows = 4;
using ModuleTable = std::array<ModuleRow, kModuleRows>;

inline constexpr std::size_t kRowEngineA = 1;
inline constexpr std::size_t kRowEngineV = 2;

inline constexpr ModuleTable initial_module_table() {
  return {{
      {0, 0, "tvax", ModuleKind::Kernel},
      {1, 1, "tvaxa", ModuleKind::EngineA},
      {0, 0, "kvaxa", ModuleKind::EngineV},
      {2, 2, "", ModuleKind::End},
  }};
}

inline void modules_default(ModuleTable& table) {
  for (ModuleRow& row : table) row.enabled = row.deflt;
}

}  // namespace drom::sim_kernel

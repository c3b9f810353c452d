#pragma once
// The compiler of the installation tree run on the compiler's test designs, for the tests of
// the programs that read what it writes (the fitters, the kit, padsync). A test binary that
// uses it depends on the compiler and the installed device library.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"

namespace drom::test_support {

// drom -<letters>u <library> <device> <source>, run in dir.
inline ProgramRun drom_run(const std::filesystem::path& dir, const std::string& letters,
                           const std::string& device, const std::string& source) {
  const std::filesystem::path shared = DROM_SHARED_DIR;
  return run_captured_in(dir, (shared / "drom").string(),
                         {"-" + letters + "u", (shared / "drom.dl").string(), device, source}, dir / "tools");
}

// The compiler's test designs.
inline const std::filesystem::path kCompilerDesigns =
    std::filesystem::path(DROM_SOURCE_DIR) / "tests/fixtures/parser/golden";

// The compiler's test designs that compile for a device (drom -b, run in dir; the QZV7100
// unless another is named), each as its file name and the fitter PLA the compiler wrote.
struct CompiledDesign {
  std::string name;
  std::string pla;
};
inline std::vector<CompiledDesign> compiled_designs(const std::filesystem::path& dir,
                                                    const std::string& device = "qzv7100") {
  std::vector<CompiledDesign> designs;
  for (const auto& entry : std::filesystem::directory_iterator(kCompilerDesigns)) {
    if (entry.path().extension() != ".pld") continue;
    const std::string name = entry.path().filename().string();
    std::filesystem::copy_file(entry.path(), dir / name, std::filesystem::copy_options::overwrite_existing);
    if (drom_run(dir, "b", device, name).status != 0) continue;
    designs.push_back({name, read_text(dir / (entry.path().stem().string() + ".pla"))});
  }
  return designs;
}

}  // namespace drom::test_support

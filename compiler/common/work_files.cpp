/*
 * Picks the name pattern for a kind of work file and lets make_temp_name combine it with the run
 * number.
 */
#include "compiler/common/work_files.hpp"

#include "compiler/common/file_names.hpp"

namespace drom::common {

std::string work_file_name(WorkFile file, std::string_view run_number) {
  // Stays in use for a value outside the listed cases, so the pointer is set on every path.
  const char* pattern = "DXXXXXXX";
  switch (file) {
    case WorkFile::FirstHandOver:
      pattern = "DAXXXXXX";
      break;
    case WorkFile::Intermediate:
      pattern = "DBXXXXXX";
      break;
    case WorkFile::Mapped:
      pattern = "DMXXXXXX";
      break;
    case WorkFile::Minimized:
      pattern = "DCXXXXXX";
      break;
    case WorkFile::Fuses:
      pattern = "DFXXXXXX";
      break;
    case WorkFile::Properties:
      pattern = "DPXXXXXX";
      break;
    case WorkFile::FitterCommand:
      pattern = "DRXXXXXX";
      break;
  }
  return make_temp_name(pattern, run_number);
}

}  // namespace drom::common

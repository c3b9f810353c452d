#include "waveform/frame/wave_run_setup.hpp"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <utility>

#include "waveform/document/text_file.hpp"

namespace drom::wavoria {

std::string check_wave_run_inputs(const std::string& library, const std::string& design) {
  if (library.empty())
    return "No library specified.  You must select a library with the Library tab from the Options, Compiler "
           "menu.";
  std::error_code error;
  if (!std::filesystem::is_regular_file(library, error)) return "Invalid library file specified: " + library;
  if (design.empty()) return "No Design File Specified.";
  return {};
}

std::int32_t next_run_number() {
  static std::atomic<std::uint32_t> count{0};
  // 22 bits of process id (the largest pid Linux gives) and 8 bits of this process's
  // count: a process that wraps its count has long removed its earlier runs' files.
  const auto pid = static_cast<std::uint32_t>(::getpid()) & 0x3FFFFFu;
  const std::uint32_t n = count.fetch_add(1) & 0xFFu;
  return static_cast<std::int32_t>(pid * 256u + n);
}

gui::RunFields wave_run_fields(const WaveRunInputs& in) {
  std::string tail = in.program_dir;
  if (tail.size() > 1 && tail.back() == '/') tail.pop_back();
  // A compile also simulates (s); the record's letters reach the simulator engine as they
  // are, so w asks it for the listing and the waveform file the document reads back.
  return gui::RunFields{.status_window = in.status_window,
                        .list_box = in.list_box,
                        .program_dir = in.shared_dir,
                        .options = in.run == WaveRun::Compile ? "asw" : "l",
                        .library = in.library,
                        .device = "&",
                        .source = in.design,
                        .tail = std::move(tail)};
}

std::string record_text_too_long(const gui::RunFields& f) {
  const struct {
    const char* what;
    const std::string& text;
  } fields[] = {{"shared directory", f.program_dir},
                {"library path", f.library},
                {"design path", f.source},
                {"program directory", f.tail}};
  for (const auto& field : fields) {
    if (field.text.size() > 255) {
      return std::string("The ") + field.what +
             " is longer than 255 characters, which the compiler cannot take: " + field.text;
    }
  }
  return {};
}

std::string design_source(const std::string& proj_file) {
  const std::string lower = proj_file + ".pld";
  if (auto found = wavedoc::FindFileAnyCase(lower)) return *found;
  return lower;
}

}  // namespace drom::wavoria

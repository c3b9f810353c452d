// The kit's temporary names, each created exclusively when it is handed out, and the end of
// a run's files.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>

#include "fitters/kit/core/files.hpp"
#include "fitters/kit/core/messages.hpp"

namespace drom::fitkit {
namespace {

// Run numbers (and the counter of FileTempName) take this many values.
constexpr int kNameValues = 1000;

std::string Format(const char* pattern, int value) {
  char text[16];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// Creates the first free name of `name_of`(0), `name_of`(1), ... exclusively and returns it;
// at most kNameValues names are tried. When none can be made (all taken, or a
// directory that cannot take files) the command ends as a file that cannot be opened.
std::string CreateFirstFree(KitRun& run, const std::function<std::string(int)>& name_of) {
  const std::string first = name_of(0);
  for (int tried = 0; tried < kNameValues; ++tried) {
    std::string name = tried == 0 ? first : name_of(tried);
    const int error = platform::create_new_file(name);
    if (error == 0) return name;
    if (error != EEXIST) break;
  }
  MsgPrintCode(run, 26, first);
  KitAbort(run, kit_error::kFileOpen);
}

// The run-number-like value `step` places after the run number (wrapping 1000 to 1).
int RunValue(KitRun& run, int step) { return (RunNumber(run) - 1 + step) % kNameValues + 1; }

void RemoveIfThere(const std::string& name) { FileDelete(name.c_str()); }

}  // namespace

std::string TempDirectoryFromEnvironment() {
  for (const char* variable : {"FITTERDIR", "TMPDIR"}) {
    std::optional<std::string> value = FileGetEnv(variable);
    if (value && !value->empty()) return value->back() == '/' ? *value : *value + '/';
  }
  return "/tmp/";
}

const std::string& FileTempDirectory(KitRun& run) {
  if (!run.temp_directory) run.temp_directory = TempDirectoryFromEnvironment();
  return *run.temp_directory;
}

int RunNumber(KitRun& run) {
  if (!run.run_number) {
    const long long seconds = static_cast<long long>(run.clock());
    run.run_number = static_cast<int>(seconds % 100000 / 10 % kNameValues + 1);
  }
  return *run.run_number;
}

std::string FileTempName(KitRun& run) {
  const std::string& directory = FileTempDirectory(run);
  std::string name = CreateFirstFree(run, [&](int) {
    const int counter = run.temp_counter++ % kNameValues;
    return directory + "a" + Format("%04d", RunNumber(run)) + Format("%03d", counter) + ".tmp";
  });
  run.temp_names.push_back(name);
  return name;
}

std::string FileTempNameExt(KitRun& run, std::string_view extension) {
  const std::string& directory = FileTempDirectory(run);
  std::string name = CreateFirstFree(run, [&](int step) {
    return directory + "velk" + Format("%04d", RunValue(run, step)) + "." + std::string(extension);
  });
  run.temp_names.push_back(name);
  return name;
}

std::string FileRenameName(KitRun& run) {
  if (!run.rename_name) {
    const std::string& directory = FileTempDirectory(run);
    run.rename_name = CreateFirstFree(
        run, [&](int step) { return directory + "velk" + Format("%d", RunValue(run, step)) + ".ren"; });
  }
  return *run.rename_name;
}

void FileRemoveRunTemporaries(KitRun& run) {
  std::for_each(run.temp_names.begin(), run.temp_names.end(), RemoveIfThere);
  run.temp_names.clear();
  if (run.rename_name) RemoveIfThere(*run.rename_name);
  run.rename_name.reset();
}

void FileCleanTemp(KitRun& run) {
  // A log file still pushed is closed below: the console goes back to the run's own first.
  if (!run.console_stack.empty()) run.console = run.console_stack.front();
  run.console_stack.clear();
  while (!run.open_files.empty()) {
    KitFile* open = run.open_files.front().get();
    if (open->output) {
      run.open_files.erase(run.open_files.begin());  // discarded with its temporary
    } else {
      FileClose(run, open);
    }
  }
  FileRemoveRunTemporaries(run);
}

}  // namespace drom::fitkit

#include "tools/launchers/locate.hpp"

#include <cerrno>

#include "compiler/common/file_names.hpp"
#include "platform/process.hpp"
#include "tools/launchers/fitter_search.hpp"
#include "tools/launchers/launcher_messages.hpp"

namespace drom::launchers {
namespace {

constexpr const char* kNotice = "Starts a fitter of the DROM suite and reports its status.";

// Starts the fitter and maps its outcome to the launcher's exit code.
int run_fitter(const std::string& program, const std::vector<std::string>& child_args, const char* name,
               std::FILE* out) {
  const platform::ProgramResult result = platform::run_program(program, child_args);
  if (!result.started) launcher_fatal(start_failure_message(result.error), name, out);
  return result.exit_status > 0 ? 1 : 0;
}

int locate_searched(Launcher launcher, const std::vector<std::string>& args, std::FILE* out) {
  const char* name = fitter_name(launcher);
  const std::string found = find_program(name, this_process_places(), platform::file_exists);
  // Started by its path from the caller's directory: the design and every other file the
  // caller names are the caller's (a relative path means what it means there), and the
  // fitter's outputs go where those names say, never beside the programs.
  const std::string program = common::make_file_name(found, name, "");
  const std::vector<std::string> child_args(args.begin() + 1, args.end());
  return run_fitter(program, child_args, name, out);
}

int locate_beside_design(const std::vector<std::string>& args, std::FILE* out) {
  const char* name = fitter_name(Launcher::Locate7100);
  // The fitter is the one installed beside the launcher, never one in the design's directory.
  const std::string program = platform::executable_dir() + name;
  platform::SavedDirectory saved;
  const std::string& design = args[1];
  const std::string design_dir = common::dir_part(design);
  std::vector<std::string> child_args{name};
  if (design_dir.empty()) {
    child_args.push_back(design);
  } else {
    // The fitter must never fit a file of the caller's directory that only shares the
    // design's name.
    if (!platform::change_directory(design_dir)) launcher_fatal(kCannotChangeDir, design_dir, out);
    child_args.push_back(design.substr(design_dir.size()));
  }
  child_args.insert(child_args.end(), args.begin() + 2, args.end());
  return run_fitter(program, child_args, name, out);
}

}  // namespace

const char* fitter_name(Launcher launcher) {
  switch (launcher) {
    case Launcher::Locate7120:
      return "zorn7120";
    case Launcher::Locate7180:
      return "zorn7180";
    case Launcher::Locate7100:
      return "zorn7100";
  }
  return "";
}

std::string launcher_banner(Launcher launcher) {
  const char* title = launcher == Launcher::Locate7120   ? "LOCATE7120"
                      : launcher == Launcher::Locate7180 ? "LOCATE7180"
                                                         : "LOCATE7100";
  return std::string(title) + " " + __DATE__ + " " + __TIME__ + "\n" + kNotice + "\n\n";
}

int start_failure_message(int error) {
  switch (error) {
    case ENOENT:
      return kCannotFind;
    case ENOMEM:
      return kNoMemoryToExecute;
    default:
      return kCannotExecute;
  }
}

int locate_main(Launcher launcher, const std::vector<std::string>& args, std::FILE* out) {
  try {
    if (args.size() < 2) {
      const std::string banner = launcher_banner(launcher);
      std::fwrite(banner.data(), 1, banner.size(), out);
      std::fflush(out);
      return -1;
    }
    if (launcher == Launcher::Locate7100) return locate_beside_design(args, out);
    return locate_searched(launcher, args, out);
  } catch (const LauncherExit& exit) {
    return exit.code();
  }
}

}  // namespace drom::launchers

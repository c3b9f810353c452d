#include "compiler/kernel/fitter_start.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "compiler/common/argument_line.hpp"
#include "compiler/common/file_names.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/common/work_files.hpp"
#include "compiler/kernel/fitter_results.hpp"
#include "compiler/kernel/kernel_messages.hpp"
#include "platform/dynamic_library.hpp"
#include "platform/host_hooks.hpp"
#include "platform/process.hpp"
#include "platform/termination.hpp"

namespace drom::kernel {
namespace {

constexpr const char* kLibraryExtension = ".so";

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Starts the program and waits for it. A program that cannot be started counts as a
// fitter that could not fit, and so does one that ends with a non-zero exit status (a
// fitter reports a design that does not fit through its status): the status is shown
// and the run fails. So does a run that was asked to end meanwhile (the request went on to
// the fitter), and a fitter that ends with status 0 without writing its JEDEC file.
int run_exe(const KernelContext& ctx, const std::string& path, const FitterCommand& command) {
  const FitterJedecWatch jedec(ctx);
  std::vector<std::string> args;
  args.push_back(path);
  args.insert(args.end(), command.words.begin(), command.words.end());
  // Under a host with a message list the program's lines go into the list (a console
  // program has none of its own to show them); on the console it writes there itself.
  platform::ProgramResult r;
  if (common::wp_get_listbox() != 0) {
    r = platform::run_program_lines(path, args, [](const std::string& line) {
      common::out_write(stdout, line + "\n");
      platform::pump_messages();
    });
  } else {
    r = platform::run_program(path, args);
  }
  // Each note is a whole line: in a host's list a text without its line end would wait
  // for the next one, and the kernel's "Fitter could not fit design" would follow it on the
  // same line, where no explanation can be found for it.
  if (!r.started) {
    common::out_write(stdout, "RunExe: " + platform::error_text(r.error) + "\n");
    return 1;
  }
  if (const int signal_number = platform::termination_taken(); signal_number != 0) {
    common::out_write(stdout, "RunExe: " + path + " ended: the compile was stopped by signal " +
                                  std::to_string(signal_number) + "\n");
    return 1;
  }
  if (r.exit_status != 0) {
    common::out_write(stdout, "RunExe: " + path + " ended with exit status " + std::to_string(r.exit_status) + "\n");
    return 1;
  }
  if (jedec.written()) return 0;
  common::out_write(stdout, "RunExe: " + path + " ended without writing " + jedec.path() + "\n");
  return 1;
}

int call_fitter_library(KernelContext& ctx, const std::string& path, const FitterCommand& command) {
  std::string file = path + kLibraryExtension;
  std::string error;
  auto library = platform::DynamicLibrary::open(file, error);
  if (!library) ctx.fatal(kCouldNotExecute, file);
  auto entry = library->entry<drom_phase_proc>(command.entry.c_str());
  if (entry == nullptr) ctx.fatal(kEntryNotFound, command.entry + " in " + file);
  std::vector<std::string> args;
  args.push_back(path);
  args.insert(args.end(), command.words.begin(), command.words.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return entry(common::wp_get_listbox(), ctx.notify, static_cast<std::int32_t>(args.size()), argv.data());
}

}  // namespace

std::string fitter_command_file(const KernelContext& ctx) {
  return common::work_file_name(common::WorkFile::FitterCommand, ctx.run_number_text);
}

bool parse_fitter_command(const std::string& line1, const std::string& line2, FitterCommand& command) {
  std::istringstream in(line1);
  if (!(in >> command.fitter >> command.device >> command.program >> command.entry)) return false;
  std::size_t first = line2.find_first_not_of(" \t");
  command.arguments = first == std::string::npos ? std::string() : line2.substr(first);
  command.words = common::split_arguments(command.arguments);
  return true;
}

std::string find_fitter(KernelContext& ctx, const std::string& name, bool is_program) {
  const std::string extension = is_program ? "" : kLibraryExtension;
  auto found = [&](const std::string& dir) {
    std::string candidate = common::make_file_name(dir, name, extension);
    return is_program ? platform::is_executable_file(candidate) : platform::file_exists(candidate);
  };
  std::vector<std::string> places = {platform::current_directory(), ctx.program_dir};
  for (const std::string& dir : places) {
    if (!dir.empty() && found(dir)) {
      ctx.found_dir = dir;
      return join(dir, name);
    }
  }
  const char* path = std::getenv("PATH");
  if (path == nullptr) ctx.fatal(kNoPath);
  for (const std::string& dir : platform::split_search_path(path)) {
    if (found(dir)) {
      ctx.found_dir = dir;
      return join(dir, name);
    }
  }
  ctx.fatal(kCouldNotFindProgram, name);
}

int run_fitter(KernelContext& ctx) {
  const std::string command_file = fitter_command_file(ctx);
  std::FILE* file = std::fopen(command_file.c_str(), "r");
  if (file == nullptr) ctx.fatal(kCouldNotOpen, command_file);
  std::string line1, line2;
  common::read_line(file, line1);
  common::read_line(file, line2);
  std::fclose(file);
  std::remove(command_file.c_str());

  FitterCommand command;
  if (!parse_fitter_command(line1, line2, command)) ctx.fatal(kFileReadError, command_file);
  if (command.fitter < 2 || command.fitter > 15) return 0;

  ctx.fitter_program = command.program;
  bool is_program = !command.entry.empty() && command.entry[0] == '~';
  std::string path = find_fitter(ctx, command.program, is_program);
  std::printf("%s\n", command.program.c_str());
  std::fflush(stdout);  // ahead of the fitter's own lines on the same stream
  ctx.status_module(command.program);
  std::time_t start = std::time(nullptr);
  int result = is_program ? run_exe(ctx, path, command) : call_fitter_library(ctx, path, command);
  // Nothing an earlier compile (or this fitter, stopped half-way) left may pass for the
  // result of a compile whose fitter failed.
  if (result != 0) remove_fitter_results(ctx);
  std::printf("time: %d secs\n", static_cast<int>(std::time(nullptr) - start));
  std::fflush(stdout);
  return result;
}

}  // namespace drom::kernel

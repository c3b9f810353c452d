#include "tools/launchers/exit_recorder.hpp"

#include <cstdio>

#include "compiler/common/atomic_output.hpp"
#include "platform/process.hpp"

namespace drom::launchers {
namespace {

void append_numbered(std::string& text, const std::vector<std::string>& words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    text += std::to_string(i);
    text += " '";
    text += words[i];
    text += "'\n";
  }
}

}  // namespace

std::string exitcap_trace(const std::vector<std::string>& own_args,
                          const std::vector<std::string>& child_args) {
  std::string text = "argv\n";
  append_numbered(text, own_args);
  text += "params\n";
  append_numbered(text, child_args);
  return text;
}

std::string status_bytes(std::int32_t status) {
  const auto value = static_cast<std::uint32_t>(status);
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

int exitcap_main(int argc, char** argv) {
  if (argc < 3) return 1;
  const std::vector<std::string> own_args(argv, argv + argc);
  // The program path is the child's first word as well as the file started.
  const std::vector<std::string> child_args(argv + 2, argv + argc);
  const std::string& program = child_args.front();

  // A trace that cannot be written is lost; the run goes on.
  common::write_file_atomically("trace.log", exitcap_trace(own_args, child_args));

  const platform::ProgramResult result = platform::run_program(program, child_args);
  const std::int32_t status = result.started ? result.exit_status : -1;

  common::write_file_atomically(argv[1], status_bytes(status));
  return status;
}

}  // namespace drom::launchers

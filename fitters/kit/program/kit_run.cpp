// kit_run: the synthesis kit's test driver (not installed). Runs kit commands from a script
// file, one command a line, or from the text after -c, where ';' also separates commands:
//   kit_run SCRIPT
//   kit_run -c 'read design.eqn; simplify; write_eqn out.eqn'
// Messages go to standard output. At the end the run's temporary files are removed. Exit
// status: 0 when every command succeeded, else that of the first failing command (its
// stored error number modulo 256, or 1 where that would read as 0; see KitExitStatus).
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "fitters/kit/core/files.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/run_start.hpp"
#include "fitters/kit/driver/kit_script.hpp"
#include "platform/regular_file.hpp"

int main(int argc, char** argv) {
  using namespace drom::fitkit;
  KitRun run(std::cout);
  KitRunStart(run);
  std::optional<std::string> script_text;
  if (argc == 3 && std::string_view(argv[1]) == "-c") {
    script_text = argv[2];
  } else if (argc == 2 && argv[1][0] != '-') {
    script_text = drom::platform::read_regular_file(argv[1]);
    if (!script_text) MsgPrintCode(run, 4, argv[1]);
  } else {
    MsgPrintCode(run, 3, "kit_run SCRIPT | kit_run -c 'COMMAND; COMMAND ...'");
  }
  int status = 1;
  if (script_text) {
    KitScript script(run);
    status = KitScriptRun(script, *script_text);
  }
  FileCleanTemp(run);
  std::cout.flush();
  return status;
}

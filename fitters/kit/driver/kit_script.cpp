/*
 * Cuts a script into command lines, looks up the word of each, parses the rest of the line into
 * parameters and calls the command under the command runner. The run's error number is reset per
 * command, while the script's status outlives them and keeps the first failure.
 */
#include "fitters/kit/driver/kit_script.hpp"

#include <cctype>
#include <optional>

#include "fitters/kit/core/files.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/param.hpp"
#include "fitters/kit/driver/script_commands.hpp"

namespace drom::fitkit {

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// The first two bare words are the input and the output, as the fitter names them.
void NamePositionalParams(ParamList& params) {
  const char* names[] = {"i", "o"};
  int named = 0;
  for (Param& param : params) {
    if (named == 2) break;
    // Words that have a key are passed over without using up a name; a third bare word keeps its
    // empty key.
    if (param.key.empty()) param.key = names[named++];
  }
}

// Runs the command with its parameters through the command runner; with silent present the
// console goes to a new temporary log file for the command's time.
int RunCommand(KitScript& script, ScriptCommandFn command, const ParamList* params) {
  KitRun& run = script.run;
  const bool silent = ParamGet(params, "silent").has_value();
  // The depth is taken before the command starts, so that log files still on the stack after a
  // command that ended early are popped too.
  const std::size_t depth = run.console_stack.size();
  const int result = KitRunCommand(run, [&] {
    if (silent) MsgPushLogFile(run, FileTempName(run));
    return command(script, params);
  });
  while (run.console_stack.size() > depth) MsgPopLogFile(run);
  return result;
}

}  // namespace

int KitExitStatus(int error_number) {
  // For example 300 gives 44, and -1 gives 255.
  const int status = error_number & 0xff;
  return status == 0 ? 1 : status;
}

int KitScriptCommand(KitScript& script, std::string_view line) {
  KitRun& run = script.run;
  line = Trimmed(line);
  if (line.empty()) return 1;
  std::size_t word_end = 0;
  while (word_end < line.size() && !std::isspace(static_cast<unsigned char>(line[word_end]))) ++word_end;
  const std::string_view word = line.substr(0, word_end);

  run.error_number = 0;
  int result = 0;
  if (const ScriptCommandFn command = FindScriptCommand(word)) {
    std::optional<ParamList> params;
    if (ParamListFromString(run, line.substr(word_end), params) == 0) {
      MsgPrintCode(run, 3, line);
    } else {
      if (params) NamePositionalParams(*params);
      result = RunCommand(script, command, params ? &*params : nullptr);
    }
  } else {
    MsgPrintCode(run, 1, word);
  }
  // An unknown word, unreadable parameters and a failed command all arrive here with result 0.
  // KitExitStatus never gives 0, so a non-zero status means that a failure is already recorded.
  if (result == 0 && script.status == 0) script.status = KitExitStatus(run.error_number);
  return result == 0 ? 0 : 1;
}

int KitScriptRun(KitScript& script, std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find_first_of(";\n");
    // The cut comes before parameters are parsed, so a ';' within a parameter also ends the
    // command. Without a further separator the rest of the text is the last command.
    KitScriptCommand(script, text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return script.status;
}

}  // namespace drom::fitkit

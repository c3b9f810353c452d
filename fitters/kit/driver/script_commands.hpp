#pragma once
// The commands of the script driver: the kit's commands over the current function system
// (read, write_eqn and the passes), and test commands that exercise the command runner's
// failure paths and the run's temporary files.
#include <string_view>

#include "fitters/kit/core/param.hpp"
#include "fitters/kit/driver/kit_script.hpp"

namespace drom::fitkit {

// A command: 1 on success, 0 on failure (after a message); it may also end through
// KitAbort, the memory-full path or FileOpen, which the command runner catches.
using ScriptCommandFn = int (*)(KitScript& script, const ParamList* params);

// The command of that name (ignoring case); null when there is none.
ScriptCommandFn FindScriptCommand(std::string_view name);

}  // namespace drom::fitkit

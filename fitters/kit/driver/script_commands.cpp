#include "fitters/kit/driver/script_commands.hpp"

#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fitters/kit/bdd/equiv.hpp"
#include "fitters/kit/core/files.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/cover/fct_complement.hpp"
#include "fitters/kit/cover/tree_minimize.hpp"
#include "fitters/kit/fct/entity_table.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/lib/cell_reader.hpp"
#include "fitters/kit/readers/read_command.hpp"
#include "fitters/kit/simout/sim_fake_fit.hpp"
#include "fitters/kit/simout/sim_model.hpp"
#include "fitters/kit/simplify/collapse_cheap.hpp"
#include "fitters/kit/simplify/collapse_device.hpp"
#include "fitters/kit/simplify/minimize_local.hpp"
#include "fitters/kit/simplify/simplify.hpp"
#include "fitters/kit/synth/factor_command.hpp"
#include "fitters/kit/synth/techmap.hpp"
#include "fitters/kit/synth/xor_detect.hpp"
#include "fitters/kit/writers/eqn_text.hpp"
#include "platform/atomic_output.hpp"
#include "platform/regular_file.hpp"

namespace drom::fitkit {

namespace {

// The parameter i (the first bare word); none after "Illegal command usage" with `usage`.
std::optional<std::string> Required(KitRun& run, const ParamList* params, std::string_view usage) {
  std::optional<std::string> value = ParamGet(params, "i");
  if (!value || value->empty()) {
    MsgPrintCode(run, 3, usage);
    return std::nullopt;
  }
  return value;
}

// The parameter `key` as a whole number from `low` to `high`; none after "Illegal command
// usage" with `usage` when it is absent or no such number.
std::optional<long> Number(KitRun& run, const ParamList* params, const char* key, long low, long high,
                           std::string_view usage) {
  const std::optional<std::string> text = ParamGet(params, key);
  long value = 0;
  if (text) {
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error == std::errc() && stop == end && value >= low && value <= high) return value;
  }
  MsgPrintCode(run, 3, usage);
  return std::nullopt;
}

// The function system the command works on: the entity named by d, else the current one.
FctPtr* TargetFct(KitRun& run, const ParamList* params) {
  const std::optional<std::string> name = ParamGet(params, "d");
  int type = 0;
  int slot = 0;
  EntityObject* object = nullptr;
  if (EntityGet(run, name ? name->c_str() : nullptr, kEntityFct, type, object, slot) == 0) return nullptr;
  FctPtr* fct = std::get_if<FctPtr>(object);
  return fct != nullptr && *fct ? fct : nullptr;
}

// Replaces the target system by what `pass` makes of it (a pass that gives none fails).
template <class Pass>
int Replace(KitRun& run, const ParamList* params, const Pass& pass) {
  FctPtr* fct = TargetFct(run, params);
  if (fct == nullptr) return 0;
  FctPtr result = pass(**fct);
  if (!result) return 0;
  *fct = std::move(result);
  return 1;
}

// Changes the target system in place.
template <class Pass>
int Change(KitRun& run, const ParamList* params, const Pass& pass) {
  FctPtr* fct = TargetFct(run, params);
  if (fct == nullptr) return 0;
  pass(**fct);
  return 1;
}

// Maps the system onto a cell library: techmap -tech <library> [-s name].
int TechMap(KitScript& script, const ParamList* params) { return TechMapCommand(script.run, params); }

int Read(KitScript& script, const ParamList* params) { return ReadCommand(script.run, params); }

// Writes the target system as an EQN file, its registers, drivers, buffers and black boxes
// with it, and names what the file does not hold: write_eqn <file>.
int WriteEqn(KitScript& script, const ParamList* params) {
  KitRun& run = script.run;
  const std::optional<std::string> output = Required(run, params, "write_eqn <file>");
  if (!output) return 0;
  const FctPtr* fct = TargetFct(run, params);
  if (fct == nullptr) return 0;
  std::vector<std::string> left_out;
  const std::optional<std::string> text = EqnFileText(**fct, left_out);
  if (!text) {
    MsgPrintCode(run, 12, "the system holds a tree without an EQN form");
    return 0;
  }
  if (!platform::write_file_atomically(*output, *text)) {
    MsgPrintCode(run, 26, *output);
    KitAbort(run, kit_error::kFileOpen);
  }
  for (const std::string& what : left_out)
    MsgPrint(run, "Warning : " + *output + " leaves out " + what + "\n");
  return 1;
}

// Writes the simulation views of the current system as fitted by a fake fit (one macrocell
// per pin or node, fixed delays): simout <design> [-vhdl 1|2] [-verilog 1|2] [-edif on].
// Without a mode, the Verilog view in mode 1 and its SDF file.
int SimOut(KitScript& script, const ParamList* params) {
  KitRun& run = script.run;
  const std::optional<std::string> design =
      Required(run, params, "simout <design> [-vhdl 1|2] [-verilog 1|2] [-edif on]");
  if (!design) return 0;
  FctPtr* fct = TargetFct(run, params);
  if (fct == nullptr) return 0;
  auto mode = [&](const char* key, int fallback) {
    const std::optional<std::string> value = ParamGet(params, key);
    return !value ? fallback : *value == "2" ? 2 : 1;
  };
  SimFakeHost host;
  host.OutputSettings().vhdl_mode = mode("vhdl", 0);
  host.OutputSettings().verilog_mode = mode("verilog", ParamGet(params, "vhdl") ? 0 : 1);
  host.OutputSettings().edif_output = ParamGet(params, "edif").has_value();
  host.McSites() = SimFakeSites(run, **fct);
  KitHost* const previous = run.host;
  run.host = &host;
  struct Restore {
    KitRun& run;
    KitHost* host;
    ~Restore() { run.host = host; }
  } restore{run, previous};
  return SimOutputsWrite(run, *design, **fct);
}

// Loads a cell library: read_lib <file> [-d name] [-ofmt format].
int ReadLib(KitScript& script, const ParamList* params) {
  KitRun& run = script.run;
  const std::optional<std::string> file = Required(run, params, "read_lib <file> [-d name] [-ofmt format]");
  if (!file) return 0;
  const std::optional<std::string> name = ParamGet(params, "d");
  const std::optional<std::string> format = ParamGet(params, "ofmt");
  return LibInterfReadLib(run, *file, name ? name->c_str() : nullptr, format ? format->c_str() : nullptr,
                          nullptr);
}

int Simplify(KitScript& script, const ParamList* params) {
  return Replace(script.run, params, [&](Fct& fct) { return FctSimplify(script.run, fct); });
}

// Mode 1 and the run's product-term cap, as the fitter calls it.
int MinimizeLocal(KitScript& script, const ParamList* params) {
  KitRun& run = script.run;
  return Replace(run, params, [&](Fct& fct) { return FctMinimizeLocal(run, fct, 1, run.TermCap); });
}

int CollapseCheap(KitScript& script, const ParamList* params) {
  KitRun& run = script.run;
  const std::optional<long> threshold =
      Number(run, params, "i", -1000000, 1000000, "collapse_cheap <threshold>");
  if (!threshold) return 0;
  return Change(run, params,
                [&](Fct& fct) { FctCollapseCheapLocals(run, fct, static_cast<int>(*threshold)); });
}

// Product terms and inputs of a cell; 0 or absent: the defaults.
int CollapseDevice(KitScript& script, const ParamList* params) {
  KitRun& run = script.run;
  constexpr std::string_view usage = "collapse_device [terms] [inputs]";
  std::optional<long> limits[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const char* key = k == 0 ? "i" : "o";
    if (ParamGet(params, key)) limits[k] = Number(run, params, key, 0, 1000000, usage);
    if (!limits[k]) return 0;
  }
  return Replace(run, params, [&](Fct& fct) {
    return FctCollapseForDevice(run, fct, static_cast<int>(*limits[0]), static_cast<int>(*limits[1]));
  });
}

int Complement(KitScript& script, const ParamList* params) {
  KitRun& run = script.run;
  return Replace(run, params, [&](Fct& fct) { return FctComplement(run, fct); });
}

int MinimizeTrees(KitScript& script, const ParamList* params) {
  return Change(script.run, params, [&](Fct& fct) { FctMinimizeTrees(script.run, fct); });
}

// Checks the target system against the system of the named entity, on copies (the check
// collapses cheap locals and reorders outputs), with the check's messages shown and
// "Equivalent systems." when it proves them equal; fails when they are not equivalent, and
// with the error number kNotProven when the check could not prove them equal.
int Equiv(KitScript& script, const ParamList* params) {
  KitRun& run = script.run;
  const std::optional<std::string> other_name = Required(run, params, "equiv <entity>");
  if (!other_name) return 0;
  const FctPtr* fct = TargetFct(run, params);
  if (fct == nullptr) return 0;
  int type = 0;
  int slot = 0;
  EntityObject* object = nullptr;
  if (EntityGet(run, other_name->c_str(), kEntityFct, type, object, slot) == 0) return 0;
  const FctPtr* other = std::get_if<FctPtr>(object);
  if (other == nullptr || !*other) return 0;
  FctPtr a = FctCopy(run, fct->get());
  FctPtr b = FctCopy(run, other->get());
  const int verbose = run.EquivVerbose;
  run.EquivVerbose = 1;
  const EquivResult result = EquivFct(run, *a, *b, 1);
  run.EquivVerbose = verbose;
  if (result == EquivResult::NotProven) run.error_number = kit_error::kNotProven;
  // The check names what differs and what it could not check; the verdict of a proof is
  // the command's own.
  if (result == EquivResult::Equivalent) MsgPrint(run, "Equivalent systems.\n");
  return result == EquivResult::Equivalent ? 1 : 0;
}

// factor <target> <criterion> [-mode m] [-limit l]: the factorisation (silent), mode 0 and
// the limit -1 (6000) unless given.
int Factor(KitScript& script, const ParamList* params) {
  KitRun& run = script.run;
  constexpr std::string_view usage = "factor <target> <criterion> [-mode 0|1] [-limit n]";
  const std::optional<long> target = Number(run, params, "i", -1000000, 1000000, usage);
  if (!target) return 0;
  const std::optional<long> criterion = Number(run, params, "o", 0, 1, usage);
  if (!criterion) return 0;
  std::optional<long> mode = 0, limit = -1;
  if (ParamGet(params, "mode")) mode = Number(run, params, "mode", 0, 1, usage);
  if (!mode) return 0;
  if (ParamGet(params, "limit")) limit = Number(run, params, "limit", -1, 1000000, usage);
  if (!limit) return 0;
  return Replace(run, params, [&](Fct& fct) {
    return FactorCommand(run, {&fct, static_cast<int>(*target), static_cast<int>(*criterion),
                               static_cast<int>(*mode), static_cast<int>(*limit), 0});
  });
}

int Xor(KitScript& script, const ParamList* params) {
  FctPtr* fct = TargetFct(script.run, params);
  if (fct == nullptr) return 0;
  XorDetect(script.run, *fct);
  return 1;
}

// Test commands: each failure path of the command runner, and the run's temporary files.

int Abort(KitScript& script, const ParamList* params) {
  const std::optional<long> code = Number(script.run, params, "i", -2147483647, 2147483647, "abort <number>");
  if (!code) return 0;
  KitAbort(script.run, static_cast<int>(*code));
}

int MemoryFull(KitScript&, const ParamList*) { throw std::bad_alloc(); }

// Opens a file that must open; it stays on the open-file list until the run ends.
int Open(KitScript& script, const ParamList* params) {
  const std::optional<std::string> name = Required(script.run, params, "open <file>");
  if (!name) return 0;
  FileOpen(script.run, *name, "r");
  return 1;
}

std::string ProcessIdText() { return std::to_string(static_cast<long>(::getpid())) + "\n"; }

// Makes n temporary files, by turns through FileTempName and FileTempNameExt, and writes
// this process's id into each.
int Temp(KitScript& script, const ParamList* params) {
  KitRun& run = script.run;
  const std::optional<long> count = Number(run, params, "i", 1, 1000, "temp <count from 1 to 1000>");
  if (!count) return 0;
  for (long k = 0; k < *count; ++k) {
    const std::string name = k % 2 == 0 ? FileTempName(run) : FileTempNameExt(run, "pid");
    script.temp_files.push_back(name);
    KitFile* file = FileOpen(run, name, "a");
    const std::string id = ProcessIdText();
    std::fwrite(id.data(), 1, id.size(), file->stream());
    if (FileClose(run, file) != 0) return 0;
  }
  return 1;
}

// Every temporary file of the temp command still holds this process's id.
int Check(KitScript& script, const ParamList*) {
  const std::string id = ProcessIdText();
  for (const std::string& name : script.temp_files) {
    if (platform::read_regular_file(name) != id) {
      MsgPrintCode(script.run, 0, "temporary file " + name + " does not hold this run's process id");
      return 0;
    }
  }
  return 1;
}

struct NamedCommand {
  std::string_view name;
  ScriptCommandFn command;
};

constexpr std::array kCommands{
    NamedCommand{"read", Read},
    NamedCommand{"write_eqn", WriteEqn},
    NamedCommand{"read_lib", ReadLib},
    NamedCommand{"abort", Abort},
    NamedCommand{"memfull", MemoryFull},
    NamedCommand{"open", Open},
    NamedCommand{"temp", Temp},
    NamedCommand{"check", Check},
    NamedCommand{"simplify", Simplify},
    NamedCommand{"minimize_local", MinimizeLocal},
    NamedCommand{"collapse_cheap", CollapseCheap},
    NamedCommand{"collapse_device", CollapseDevice},
    NamedCommand{"minimize_trees", MinimizeTrees},
    NamedCommand{"factor", Factor},
    NamedCommand{"xor_detect", Xor},
    NamedCommand{"equiv", Equiv},
    NamedCommand{"complement", Complement},
    NamedCommand{"simout", SimOut},
    NamedCommand{"techmap", TechMap},
};

}  // namespace

ScriptCommandFn FindScriptCommand(std::string_view name) {
  for (const NamedCommand& entry : kCommands) {
    if (StrEqual(std::string(entry.name).c_str(), std::string(name).c_str())) return entry.command;
  }
  return nullptr;
}

}  // namespace drom::fitkit

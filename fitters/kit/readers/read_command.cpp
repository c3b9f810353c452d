#include "fitters/kit/readers/read_command.hpp"

#include <cstdio>
#include <optional>
#include <string>

#include "fitters/kit/core/files.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/entity_table.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/xor_expand.hpp"
#include "fitters/kit/readers/edif_reader.hpp"
#include "fitters/kit/readers/eqn_reader.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"
#include "fitters/kit/simplify/cycles.hpp"

namespace drom::fitkit {
namespace {

// The formats in the order StrIndexInArgs numbers them.
enum InputFormat { kEqn = 1, kPalasm, kEdif, kTt, kAbel, kLdf, kNsr };

int FormatOf(const std::optional<std::string>& ifmt) {
  if (!ifmt) return kEqn;
  return StrIndexInArgs(ifmt->c_str(), {"EQN", "PALASM", "EDIF", "TT", "ABEL", "LDF", "NSR"});
}

// The whole stream; none after a read error.
std::optional<std::string> ReadAll(std::FILE* stream) {
  std::string text;
  char chunk[8192];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, stream)) > 0) text.append(chunk, n);
  if (std::ferror(stream) != 0) return std::nullopt;
  return text;
}

int NotRead(KitRun& run) {
  run.error_number = kit_error::kInputNotRead;
  return 0;
}

// Reads the input text with the reader of the format; null (after the reader's messages or
// the no-reader message) when no Fct comes of it.
FctPtr ReadDesign(KitRun& run, const ParamList* params, int format, const std::string& ifmt,
                  std::string text) {
  FctPtr fct;
  if (format == kEdif) {
    EdifReadCommand(run, std::move(text), ParamGet(params, "lib").value_or("aprim.lib"), fct);
  } else if (format == kEqn) {
    if (EqnReadSpec(run, std::move(text), fct) == 1) EqnPinSignals(*fct);
  } else if (format == kTt) {
    Tt2Read(run, std::move(text), fct);
  } else {
    MsgPrintCode(run, 0, "input format " + ifmt + " has no reader");
  }
  return fct;
}

}  // namespace

int ReadCommand(KitRun& run, const ParamList* params) {
  const std::optional<std::string> ifmt = ParamGet(params, "ifmt");
  const int format = FormatOf(ifmt);
  if (format == 0) {
    MsgPrintCode(run, 8, "allowed values for -ifmt are EQN/PALASM/TTF/ABEL/LDF");
    run.error_number = kit_error::kBadFormat;
    return 0;
  }

  const bool named = params != nullptr && params->count() > 0;
  const std::string file_name = named ? params->at(1).value : std::string();
  std::unique_ptr<KitFile> input = FileOpenRead(named ? file_name.c_str() : nullptr);
  if (!input) {
    MsgPrintCode(run, 4, file_name);
    run.error_number = kit_error::kInputNotFound;
    return 0;
  }
  std::optional<std::string> text = ReadAll(input->stream());
  FileClose(run, std::move(input));
  if (!text) {
    MsgPrintCode(run, 0, "can not read " + file_name);
    return NotRead(run);
  }

  FctPtr fct = ReadDesign(run, params, format, ifmt.value_or("EQN"), std::move(*text));
  if (!fct) return NotRead(run);

  // The later steps know no exclusive OR node (the EQN reader keeps '^' as read).
  FctExpandXor(run, *fct);
  FctCompactAll(run, *fct);
  // Every format, the PLA included: a loop of nodes that an output reads (the PLA reader
  // drops only loops that nothing reads) would otherwise reach the fitter and be cut there.
  // A PLA's output leaf reads the pin, so a loop through a pin is a latch written as
  // feedback (y = !g & y # g & d), which the mapping finds: only loops of nodes count there.
  std::string cycle;
  if (FctCheckCycles(run, fct.get(), cycle, format == kTt) == 0) {
    // A structure error has printed its own lines; only a cycle has a text.
    if (!cycle.empty()) {
      MsgPrint(run, "Illegal Specification, The following cycle exists in your specification :\n");
      MsgPrint(run, "   " + cycle + ".\n");
    }
    return 0;
  }

  const std::optional<std::string> d = ParamGet(params, "d");
  int slot = kCurrentFctSlot;
  if (d) {
    int type = kEntityEmpty;
    slot = EntityFindByName(run, d->c_str(), type);
    if (slot < 0 && EntityFindFree(run, slot) == 0) return 0;
  }
  const Fct& stored = *fct;
  EntitySet(run, slot, d.value_or(std::string()), file_name, kEntityFct, std::move(fct));
  FctPrintStats(run, *run.console, stored);
  return 1;
}

}  // namespace drom::fitkit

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

bool IsHeadBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The first word of the text past blanks and '#' comment lines, up to a blank or a bracket.
std::string_view FirstWord(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (IsHeadBlank(text[at])) {
      ++at;
    } else if (text[at] == '#') {
      at = text.find('\n', at);
      if (at == std::string_view::npos) return {};
    } else {
      break;
    }
  }
  std::size_t end = at;
  const auto stops = [](char c) { return IsHeadBlank(c) || c == '(' || c == ';' || c == '='; };
  while (end < text.size() && (end == at || !stops(text[end]))) ++end;
  return text.substr(at, end - at);
}

bool WordIs(std::string_view word, const char* keyword) {
  return StrEqual(std::string(word).c_str(), keyword) == 1;
}

// The PLA reader would only say that .i and .o are missing: a text of another format is named
// for what it is, with the option that reads it. Message 30, error number 101.
void NotAPla(KitRun& run, const std::string& file_name, const std::string& first_word, PlaGuess guess) {
  const std::string edif = run.host->FormatOption("edif");
  const std::string eqn = run.host->FormatOption("eqn");
  std::string why;
  if (guess == PlaGuess::Edif) {
    why = file_name + " is an EDIF netlist: give its format with " + edif;
  } else if (guess == PlaGuess::Eqn) {
    why = file_name + " is an equation (EQN) file: give its format with " + eqn;
  } else {
    why = file_name + " begins with \"" + first_word + "\": give the format of an EDIF netlist with " + edif +
          ", of an equation (EQN) file with " + eqn;
  }
  MsgPrintCode(run, 30, why);
  run.error_number = kit_error::kBadFormat;
}

int NotRead(KitRun& run) {
  run.error_number = kit_error::kInputNotRead;
  return 0;
}

// Reads the input text with the reader of the format; null (after the reader's messages or
// the no-reader message) when no Fct comes of it, with `refused` set when the text is not in
// the format at all.
FctPtr ReadDesign(KitRun& run, const ParamList* params, int format, const std::string& ifmt,
                  const std::string& file_name, std::string text, bool& refused) {
  FctPtr fct;
  if (format == kEdif) {
    EdifReadCommand(run, std::move(text), ParamGet(params, "lib").value_or("aprim.lib"), fct);
  } else if (format == kEqn) {
    if (EqnReadSpec(run, std::move(text), fct) == 1) EqnPinSignals(*fct);
  } else if (format == kTt) {
    // A netlist or an equation file is known by its head and not read at all. Any other
    // text is read (a directive line of a PLA may run on over lines that are no comment),
    // and named only when the PLA reader fails on it.
    const PlaGuess guess = GuessPlaText(text);
    const std::string first_word(FirstWord(text).substr(0, 40));
    refused = guess == PlaGuess::Edif || guess == PlaGuess::Eqn;
    if (refused) {
      NotAPla(run, file_name, first_word, guess);
      return fct;
    }
    if (Tt2Read(run, std::move(text), fct) == 1 || guess == PlaGuess::Pla) return fct;
    fct.reset();
    NotAPla(run, file_name, first_word, guess);
    refused = true;
  } else {
    MsgPrintCode(run, 0, "input format " + ifmt + " has no reader");
  }
  return fct;
}

}  // namespace

PlaGuess GuessPlaText(std::string_view text) {
  const std::string_view word = FirstWord(text);
  if (word.empty() || word.front() == '.') return PlaGuess::Pla;
  if (word == "(") {
    const std::string_view next = FirstWord(text.substr(text.find('(') + 1));
    return WordIs(next, "edif") ? PlaGuess::Edif : PlaGuess::Other;
  }
  if (word.front() == '(' && WordIs(word.substr(1), "edif")) return PlaGuess::Edif;
  if (WordIs(word, "INORDER") || WordIs(word, "NAME")) return PlaGuess::Eqn;
  return PlaGuess::Other;
}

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

  bool refused = false;
  FctPtr fct = ReadDesign(run, params, format, ifmt.value_or("EQN"), file_name, std::move(*text), refused);
  if (!fct) return refused ? 0 : NotRead(run);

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

// "#$ PROPERTY QUARN key [=] value ..." lines: the fitter's strategy switches and signal lists.
#include <ostream>

#include "fitters/kit/core/str.hpp"
#include "fitters/kit/readers/tt2_reader_state.hpp"

namespace drom::fitkit {
namespace {

bool Is(const std::string& text, const char* word) { return StrEqual(text.c_str(), word) == 1; }

bool Contains(const List<std::string>& list, const std::string& word) {
  for (const std::string& w : list) {
    if (Is(w, word.c_str())) return true;
  }
  return false;
}

// The value and every further word of the line (up to the next directive keyword).
void AddWords(Lexer& lex, const std::string& value, List<std::string>& list) {
  // The lexer still stands on the value's own token here, so the value is stored first and the
  // lexer moves on afterwards; the other way round, the value would be lost or the next word
  // skipped.
  list.add(value);
  lex.LexNextToken();
  // Stops on the directive token without consuming it, so it is still current for the caller.
  // Tokens that are not words are passed over.
  while (lex.token_type() != lex_token::kEnd && !tt2::IsDirective(lex.token_type())) {
    if (lex.token_type() == lex_token::kWord) list.add(lex.token_text());
    lex.LexNextToken();
  }
}

// A switch that takes off, on or signal names; a later line either replaces or extends the list.
void SetSignalOption(Lexer& lex, const std::string& value, SignalOption& option, bool replace) {
  // "off" changes nothing, so an option that an earlier line turned on stays on with its signals.
  if (Is(value, "off")) return;
  option.on = true;
  if (Is(value, "on")) return;
  // The old list is dropped only once names have arrived; a plain "on" keeps it. After lines with
  // "a b" and then "c", a replacing option holds c, an extending one a, b, c.
  if (replace) option.signals = List<std::string>();
  AddWords(lex, value, option.signals);
}

}  // namespace

// Expects the lexer on the token after the PROPERTY keyword and leaves it on the next directive or
// the end, whichever way it returns.
void Tt2Reader::Tt2ReadProperty() {
  const auto skip = [this] {
    while (lex.token_type() != lex_token::kEnd && !tt2::IsDirective(lex.token_type())) lex.LexNextToken();
  };
  if (lex.token_type() != lex_token::kWord || !Is(lex.token_text(), "QUARN")) return skip();
  lex.LexNextToken();
  if (lex.token_type() == lex_token::kEnd || tt2::IsDirective(lex.token_type())) return;
  const std::string key = lex.token_text();
  lex.LexNextToken();
  if (lex.token_type() == lex_token::kEqual) lex.LexNextToken();
  // The value is the next word, whatever other tokens come before it. A key without a value
  // returns here, before the key is looked at, so it gets no warning either.
  while (lex.token_type() != lex_token::kWord) {
    if (lex.token_type() == lex_token::kEnd || tt2::IsDirective(lex.token_type())) return;
    lex.LexNextToken();
  }
  const std::string value = lex.token_text();
  FitRunSettings& s = settings;
  const auto k = [&key](const char* name) { return Is(key, name); };
  const auto v = [&value](const char* word) { return Is(value, word); };
  // The plain switches react to one word only; any other value leaves the setting as it was,
  // without a message.
  if (k("security")) {
    if (v("ON")) s.security = true;
  } else if (k("logic_doubling")) {
    if (v("ON")) s.logic_doubling = true;
  } else if (k("pin_keep")) {
    if (v("OFF")) s.pin_keep = false;
  } else if (k("JTAG")) {
    if (v("OFF")) s.jtag = false;
  } else if (k("power_reset")) {
    if (v("ON")) s.power_reset = true;
  } else if (k("pd1") || k("pd2")) {
    if (v("on")) (k("pd1") ? s.pd1 : s.pd2) = true;
  } else if (k("TDI_pullup") || k("TMS_pullup")) {
    if (v("on")) (k("TDI_pullup") ? s.tdi_pullup : s.tms_pullup) = true;
  } else if (k("GCK_ITD")) {
    // The index counts from 1, with 0 for no match. "GCK1" gives 2, so entries 0 and 2 are cleared
    // and entry 1 is left alone; "OFF" gives 0, which no g + 1 equals, so all three are cleared.
    const int chosen = StrIndexInArgs(value.c_str(), {"GCK0", "GCK1", "GCK2"});
    if (v("OFF") || chosen != 0) {
      for (int g = 0; g < 3; ++g) {
        if (g + 1 != chosen) s.gck_itd[g] = false;
      }
    }
  } else if (k("output_fast") || k("mc_power")) {
    SetSignalOption(lex, value, k("output_fast") ? s.output_fast : s.mc_power, true);
  } else if (k("open_collector") || k("cascade_logic") || k("foldback_Logic") || k("FOLD") ||
             k("fast_inlatch")) {
    SignalOption& option = k("open_collector")  ? s.open_collector
                           : k("cascade_logic") ? s.cascade_logic
                           : k("fast_inlatch")  ? s.fast_inlatch
                                                : s.foldback_logic;
    SetSignalOption(lex, value, option, false);
  } else if (k("xor_synthesis")) {
    if (v("on")) {
      s.xor_synthesis.on = true;
    } else if (v("off")) {
      s.xor_synthesis_off = true;
    } else {
      // Names are collected without setting the on flag, unlike in SetSignalOption.
      AddWords(lex, value, s.xor_synthesis.signals);
    }
  } else if (k("soft_buffer") || k("global_fold") || k("Global_OE")) {
    List<std::string>& list = k("soft_buffer")   ? s.soft_buffer
                              : k("global_fold") ? s.global_fold
                                                 : s.global_oe;
    if (!v("off") && !v("on")) AddWords(lex, value, list);
  } else if (k("preassign")) {
    const int mode = StrIndexInArgs(value.c_str(), {"ignore", "keep", "try"});
    if (mode != 0)
      s.preassign_mode = mode == 1 ? kPreassignIgnore : mode == 2 ? kPreassignKeep : kPreassignTry;
  } else if (k("twoclock")) {
    // Takes one value per line, and a repeated one is not added again.
    if (!Contains(s.twoclock, value)) s.twoclock.add(value);
  } else if (k("push_gate") || k("optimize")) {
    if (v("off")) (k("push_gate") ? s.push_gate : s.optimize) = false;
  } else {
    *run.host->Report().stream << "Warning : PROPERTY " << key << " is invalid and ignored\n";
  }
  // Passes the value and the rest of the line where a branch read only the value; after AddWords
  // the lexer is already at the stop and this does nothing.
  skip();
}

}  // namespace drom::fitkit

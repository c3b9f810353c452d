// ParseStrategy and AddStrategyName: one strategy text at one priority.
#include <cstring>
#include <vector>

#include "fitters/small/strategy.hpp"
#include "fitters/small/text_helpers.hpp"

namespace drom::small {
namespace {

// Applies one strategy text, such as "soft_buffer on" or "soft_buffer = a, b", to the settings.
// ParseStrategy cuts it into tokens, takes the first as the keyword and the rest as values,
// bundles them in a Call and passes that to the apply function the keyword selects. The shared
// state is governing_priority, the lowest priority number met so far: a text at that priority may
// overwrite most settings, a weaker one mainly fills those still open. Sources can therefore
// arrive in different orders.
std::vector<std::string> tokens_of(std::string_view text) {
  // '=' separates like a blank, so the tokens no longer show whether it was there; ParseStrategy
  // looks for it in the raw text.
  static constexpr std::string_view kSeparators = " \t\r\n=,;";
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    i = text.find_first_not_of(kSeparators, i);
    if (i == std::string_view::npos) break;
    std::size_t end = text.find_first_of(kSeparators, i);
    if (end == std::string_view::npos) end = text.size();
    tokens.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return tokens;
}

// The keyword's first n characters are `word`'s.
bool starts(const std::string& key, const char* word, std::size_t n) {
  // With n = 3 and "xor", both "xor" and "xor_synthesis" match; whatever follows the first n
  // characters is not looked at.
  return key.size() >= n && key.compare(0, n, word, n) == 0;
}

// Lives for one ParseStrategy call and refers to that call's locals. Functions that read values[0]
// or values.back() rely on ParseStrategy having returned already when there are no values;
// apply_flag runs before that test and must not read them.
struct Call {
  FitterSettings& s;
  Log& log;
  const std::vector<std::string>& values;
  int priority;
  bool list_form;
  // ParseStrategy has lowered governing_priority before this is asked, so true means that no text
  // with a smaller number has come yet.
  bool governing() const { return priority == s.governing_priority; }
};

// A tri-state that already has a value changes only at the governing priority.
bool may_change(const Call& c, int value) { return value == kUnset || c.governing(); }

int apply_switch_list(Call& c, SwitchList& sw, const char* name) {
  if (c.list_form) {
    // While the switch has no value, names of every priority are let in by passing the governing
    // one. Once it has a value, the text's own priority counts: with 1 governing, names at 3 are
    // then refused.
    const int effective = sw.value == kUnset ? c.s.governing_priority : c.priority;
    for (const std::string& value : c.values) {
      // The priority is the same for the whole list, so one refusal settles the rest, and a full
      // table warns once instead of for each name.
      if (AddStrategyName(c.s, c.log, sw.names, name, value, effective) != 0) break;
    }
    return 0;
  }
  if (may_change(c, sw.value)) sw.value = c.values[0] == "on" ? 1 : 0;
  return 0;
}

// "on" or "off" decides: exactly "on" gives 1 (on_word true), or anything but "off" gives 1.
int apply_word_switch(Call& c, int& setting, bool on_word) {
  if (!may_change(c, setting)) return 0;
  const std::string& value = c.values[0];
  // Other words depend on on_word: "yes" gives 0 for security and 1 for the swap and pin settings.
  setting = on_word ? (value == "on" ? 1 : 0) : (value == "off" ? 0 : 1);
  return 0;
}

int apply_text(Call& c, std::string& setting) {
  if (!setting.empty() && !c.governing()) return 0;
  // The last value wins: "jedec_file a.jed b.jed" stores "b.jed".
  setting = c.values.back();
  return 0;
}

int apply_optimize(Call& c) {
  for (const std::string& value : c.values) {
    // kOff stands for "still open" here and is tested again for each value. For "speed density", a
    // weaker text starting from kOff stops at speed, while a governing one ends at density.
    if (c.s.optimize != optimize::kOff && !c.governing()) continue;
    if (value == "speed" || value == "on") c.s.optimize = optimize::kSpeed;
    if (value == "density") c.s.optimize = optimize::kDensity;
    if (value == "off") c.s.optimize = optimize::kOff;
  }
  return 0;
}

int apply_preassign(Call& c) {
  // Priority plays no part: the first text to choose keep or ignore settles it. The test is
  // outside the loop, so within one text the last known word wins.
  if (c.s.preassign != preassign::kTry) return 0;
  for (const std::string& value : c.values) {
    if (value == "try") c.s.preassign = preassign::kTry;
    if (value == "keep") c.s.preassign = preassign::kKeep;
    if (value == "ignore") c.s.preassign = preassign::kIgnore;
  }
  return 0;
}

int apply_sleep(Call& c) {
  if (!may_change(c, c.s.sleep)) return 0;
  // With '=' the value names the pin and also turns sleep on; without it only the switch changes
  // and sleep_pin stays.
  if (c.list_form) {
    c.s.sleep = 1;
    c.s.sleep_pin = c.values[0];
  } else {
    c.s.sleep = c.values[0] == "on" ? 1 : 0;
  }
  return 0;
}

// The keywords without a value.
std::optional<int> apply_flag(Call& c, const std::string& key) {
  FitterSettings& s = c.s;
  if (starts(key, "all", 3)) {
    s.all_jedec = true;
    return 0;
  }
  if (starts(key, "tes", 3)) {
    s.test_vector_only = true;
    return 0;
  }
  int* pin_flag = nullptr;
  if (starts(key, "clo", 3)) pin_flag = &s.dedicated_input_clock;
  if (starts(key, "res", 3)) pin_flag = &s.dedicated_input_reset;
  if (starts(key, "oe_", 3)) pin_flag = &s.dedicated_input_oe;
  if (key == "p7100dip48") pin_flag = &s.p7100dip48;
  // An empty result sends ParseStrategy on to the keywords that take values.
  if (pin_flag == nullptr) return std::nullopt;
  // A weaker text cannot set the flag even when it is still unset, but the keyword counts as
  // recognised and gives 0.
  if (c.governing()) *pin_flag = 1;
  return 0;
}

}  // namespace

int AddStrategyName(FitterSettings& settings, Log& log, std::optional<NameTable>& list, const char* list_name,
                    std::string_view name, int effective_priority) {
  // Refused before the table is allocated, so the list stays absent and PrintStrategyList still
  // shows the switch instead.
  if (effective_priority != settings.governing_priority || name.empty()) return 1;
  AllocNameTable(list);
  if (list->Add(name)) return 0;
  // The name is a string_view without a promised terminator, hence the explicit length.
  log.log_printf(channel::kStderr | channel::kReport,
                 "*** WARNING, the %s list holds %zu names already: %.*s is dropped\n", list_name,
                 list->capacity(), static_cast<int>(name.size()), name.data());
  return 1;
}

int ParseStrategy(FitterSettings& settings, Log& log, std::string_view text, int priority) {
  int& governing = settings.governing_priority;
  // Zero means no text yet. Texts at 3, 1 and 2 leave 3, 1 and 1. This happens even when the text
  // turns out empty or unknown.
  if (governing == 0 || priority < governing) governing = priority;
  const std::vector<std::string> tokens = tokens_of(text);
  if (tokens.empty()) return 0;
  const std::string key = ToLower(tokens[0]);
  // Only the keyword is lower-cased; a file name is stored as written, and words such as "on" must
  // arrive in lower case.
  const std::vector<std::string> values(tokens.begin() + 1, tokens.end());
  Call c{settings, log, values, priority, text.find('=') != std::string_view::npos};
  if (const std::optional<int> flag = apply_flag(c, key)) return *flag;
  if (values.empty()) return 1;

  FitterSettings& s = settings;
  if (starts(key, "xor", 3)) return apply_switch_list(c, s.xor_synthesis, "xor_synthesis");
  if (starts(key, "sof", 3)) return apply_switch_list(c, s.soft_buffer, "soft_buffer");
  if (starts(key, "fol", 3) || starts(key, "sha", 3))
    return apply_switch_list(c, s.foldback_logic, "foldback_logic");
  if (starts(key, "cas", 3) || starts(key, "par", 3))
    return apply_switch_list(c, s.cascade_logic, "cascade_logic");
  if (starts(key, "out", 3)) return apply_switch_list(c, s.output_fast, "output_fast");
  if (starts(key, "ded", 3)) return apply_switch_list(c, s.dedicated_input, "dedicated_input");
  if (starts(key, "sle", 3)) return apply_sleep(c);
  if (starts(key, "exp", 3)) {
    // The expander list has no switch of its own, so foldback_logic's value decides whether weaker
    // texts may add names. The values are names with or without '='.
    const int effective = s.foldback_logic.value == kUnset ? governing : priority;
    for (const std::string& value : values) {
      if (AddStrategyName(s, log, s.expander, "expander", value, effective) != 0) break;
    }
    return 0;
  }
  // Both swap keywords share "swap_", so it takes six characters to tell them apart.
  if (starts(key, "swap_c", 6)) return apply_word_switch(c, s.swap_clk_ce, false);
  if (starts(key, "swap_p", 6)) return apply_word_switch(c, s.swap_preset_reset, false);
  if (starts(key, "sec", 3)) return apply_word_switch(c, s.security, true);
  if (starts(key, "pin", 3)) return apply_word_switch(c, s.pin_keep, false);
  // Must come before the "pre" test below, which would take "preassign_file" for the preassign
  // setting.
  if (key == "preassign_file") return apply_text(c, s.preassign_file);
  if (key == "property_file") return apply_text(c, s.property_file);
  if (starts(key, "jed", 3)) return apply_text(c, s.jedec_file);
  if (starts(key, "vec", 3)) return apply_text(c, s.vector_file);
  if (starts(key, "ver", 3)) return apply_text(c, s.verilog_file);
  if (starts(key, "tpd", 3)) return apply_text(c, s.tpd);
  if (starts(key, "tim", 3)) return apply_text(c, s.time_file);
  if (starts(key, "dev", 3)) return apply_text(c, s.device_name);
  if (starts(key, "opt", 3)) return apply_optimize(c);
  if (starts(key, "pre", 3)) return apply_preassign(c);
  return 1;
}

}  // namespace drom::small

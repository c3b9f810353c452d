// The strategy's other sources and its defaults: the PLA's directives and properties, the
// environment (and "duzada.env"), ApplyDefaults and the per-pass reset.
#include <cstdlib>
#include <sstream>

#include "fitters/small/fitter_paths.hpp"
#include "fitters/small/pla_base.hpp"
#include "fitters/small/strategy.hpp"
#include "fitters/small/text_helpers.hpp"
#include "platform/regular_file.hpp"

namespace drom::small {
namespace {

// Fills in what the strategy texts leave open in a FitterSettings. An empty string or kUnset marks
// a setting nobody has given yet, and the fill-in steps touch only such settings, so a source read
// earlier wins. ReadPlaProperties hands the PLA's property lines to ParseStrategy, which applies
// its own priorities. ApplyDefaults belongs after every other source, since a default it has
// filled in looks like a given value. ResetStrategyForPass returns some switches to kUnset, so
// they can be given or defaulted again.
void take_with_extension(std::string& setting, const std::string& value, const char* extension) {
  if (!setting.empty() || value.empty()) return;
  setting = value;
  // A value without an extension gets one, so "top" becomes "top.jed".
  if (!HasExtension(setting)) setting += extension;
}

// An explicit "off" is stored as 0, not kUnset, and so survives a fallback of 1.
void default_switch(int& value, int fallback) {
  if (value == kUnset) value = fallback;
}

}  // namespace

void ReadPlaProperties(FitterSettings& settings, Log& log, const PlaBase& pla) {
  take_with_extension(settings.jedec_file, pla.jedecfile, ".jed");
  take_with_extension(settings.vector_file, pla.vectorfile, ".tmv");
  if (settings.device_name.empty()) settings.device_name = pla.device;

  // Each property line is stored as " PROPERTY <rest>\n": one ParseStrategy call per line
  // whose second word is "quarn", with the rest of the line in lower case.
  std::istringstream words(pla.property);
  std::string word;
  std::string collected;
  bool first = true;
  bool after_property = false;
  bool own = false;
  while (words >> word) {
    StrToLower(word);
    // Extraction with >> drops the line ends, so the word "property" itself marks where the next
    // line starts. The very first word is taken as that marker whatever it is.
    if (first || word == "property") {
      if (!first) ParseStrategy(settings, log, collected, priority::kProperty);
      first = false;
      collected.clear();
      after_property = true;
      own = false;
      continue;
    }
    // Only the word right after the marker is tested; a later "quarn" in an own line is collected
    // like any other word.
    if (after_property && word == "quarn") {
      own = true;
    } else if (own) {
      collected += " " + word;
    }
    after_property = false;
  }
  // No marker follows the last line, so it is parsed here. The call is made even with nothing
  // collected, and can then still change the governing priority.
  ParseStrategy(settings, log, collected, priority::kProperty);
}

void ApplyDefaults(FitterSettings& s) {
  if (s.device_name.empty()) {
    s.device_name = "QZV7100";
    s.package = package::kPlcc;
  } else {
    // "7100AT" does not contain "7100T", so it needs a test of its own.
    const bool tqfp = StrCaseFind(s.device_name, "7100T") || StrCaseFind(s.device_name, "7100AT");
    s.package = tqfp ? package::kTqfp : package::kPlcc;
  }
  if (s.jedec_file.empty()) s.jedec_file = ReplaceExtension(s.output_pla, ".jed");
  if (s.vector_file.empty()) s.vector_file = ReplaceExtension(s.input_pla, ".tmv");
  // A module name gives "<module>.vt" without the directory of output_pla.
  if (s.verilog_file.empty())
    s.verilog_file = s.module_name.empty() ? ReplaceExtension(s.output_pla, ".vt") : s.module_name + ".vt";
  if (s.tpd.empty()) s.tpd = "15";
  // The environment's directory goes before the program's own; with neither, time_file stays
  // empty.
  if (s.time_file.empty()) {
    const std::string directory = GetEnvSetting("QUARNPLD");
    if (!directory.empty())
      s.time_file = TimingFilePath(directory);
    else if (!s.program_dir.empty())
      s.time_file = TimingFilePath(s.program_dir);
  }
  default_switch(s.xor_synthesis.value, 0);
  default_switch(s.soft_buffer.value, 0);
  default_switch(s.foldback_logic.value, 1);
  default_switch(s.cascade_logic.value, 1);
  default_switch(s.output_fast.value, 0);
  default_switch(s.dedicated_input.value, 1);
  default_switch(s.sleep, 0);
  default_switch(s.security, 0);
  default_switch(s.pin_keep, 1);
  // StrategyIsDefault repeats this choice by supporter, so the two must change together.
  default_switch(s.swap_clk_ce, s.supporter == Supporter::Abel ? 1 : 0);
  default_switch(s.swap_preset_reset, 1);
  default_switch(s.p7100dip48, 0);
}

void ResetStrategyForPass(FitterSettings& s) {
  s.preassign_file.clear();
  s.property_file.clear();
  // Only the values are reset: the name lists stay, and so does output_fast entirely.
  for (SwitchList* sw :
       {&s.soft_buffer, &s.xor_synthesis, &s.foldback_logic, &s.cascade_logic, &s.dedicated_input})
    sw->value = kUnset;
  s.dedicated_input_clock = kUnset;
  s.dedicated_input_reset = kUnset;
  s.dedicated_input_oe = kUnset;
}

int StrategyIsDefault(const FitterSettings& s) {
  const int swap_default = s.supporter == Supporter::Abel ? 1 : 0;
  // The != tests let kUnset pass as default, but swap_clk_ce must match exactly, so ApplyDefaults
  // has to run first.
  const bool ok = s.swap_clk_ce == swap_default && s.soft_buffer.value != 1 && s.xor_synthesis.value != 1 &&
                  s.foldback_logic.value != 0 && s.cascade_logic.value != 0 && s.dedicated_input.value != 0 &&
                  s.optimize == optimize::kSpeed && s.dedicated_input_clock == kUnset &&
                  s.dedicated_input_reset == kUnset && s.dedicated_input_oe == kUnset;
  return ok ? 1 : 0;
}

std::string GetEnvSetting(std::string_view name) {
  // getenv needs a terminating null, which a string_view does not promise.
  const std::string key(name);
  // A variable that is set but empty also ends the search here, before the file is read.
  if (const char* value = std::getenv(key.c_str())) return value;
  // A "duzada.env" that is not a regular file holds no settings, as one that is missing.
  std::istringstream file(platform::read_regular_file("duzada.env").value_or(""));
  std::string line;
  while (std::getline(file, line)) {
    const std::size_t equal = line.find('=');
    if (line.find(key) == std::string::npos || equal == std::string::npos) continue;
    // The value is the first word after the '=': "QUARNPLD = /opt/q x" gives "/opt/q".
    const std::size_t start = line.find_first_not_of(" \t\r", equal + 1);
    if (start == std::string::npos) return {};
    const std::size_t end = line.find_first_of(" \t\r", start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  }
  return {};
}

}  // namespace drom::small

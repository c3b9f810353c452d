#pragma once
// Strategy settings: the words after -strategy (priority 1) and the "#$ PROPERTY QUARN"
// lines of the input PLA (priority 3), the defaults of every setting still unset, the
// environment lookup of QUARNPLD (then "duzada.env"), and the strategy block of the report.
//
// A setting that already has a value changes only at the governing priority, the lowest
// priority seen so far: with any -strategy on the command line the PLA's properties only
// fill what is still unset; without one, the properties decide.
#include <optional>
#include <string>
#include <string_view>

#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/log.hpp"

namespace drom::small {

class PlaBase;

namespace priority {
inline constexpr int kCommandLine = 1;
inline constexpr int kProperty = 3;
}  // namespace priority

// Applies one strategy text ("xor_synthesis on", "xor_synthesis = a, b"): its first word
// is the keyword, every later word a value. Words are separated by blanks, tabs, line ends,
// '=', ',' and ';' (the compiler ends the last value of a property line with ';'). Returns
// 0 when the keyword was applied, 1 when it is unknown or lacks a value.
int ParseStrategy(FitterSettings& settings, Log& log, std::string_view text, int priority);

// Appends name to the list (created on the first name) when the effective priority is the
// governing one: 0 when added, 1 when not (another priority, no name, or a full list, which
// is reported on standard error and in the report).
int AddStrategyName(FitterSettings& settings, Log& log, std::optional<NameTable>& list, const char* list_name,
                    std::string_view name, int effective_priority);

// Takes the PLA's JEDECFILE, VECTORFILE and DEVICE texts for names still empty, then applies
// every "#$ PROPERTY QUARN" line at priority 3.
void ReadPlaProperties(FitterSettings& settings, Log& log, const PlaBase& pla);

// Fills every setting still unset and derives the remaining file names.
void ApplyDefaults(FitterSettings& settings);

// Empties preassign_file and property_file and unsets the tunable switches (their name
// lists stay), for the passes that vary the strategy.
void ResetStrategyForPass(FitterSettings& settings);

// 1 when every tunable setting is at its default, else 0.
int StrategyIsDefault(const FitterSettings& settings);

// The value of an environment variable, else of the first line of "duzada.env" in the
// current directory that holds the name and a '=': the first blank-free word after the
// '='. Empty when nothing is found.
std::string GetEnvSetting(std::string_view name);

// The strategy block of the report: kind 1 initial, 2 final.
void PrintStrategy(const FitterSettings& settings, Log& log, int kind);
void PrintStrategyList(Log& log, const std::optional<NameTable>& list, int value, const char* name);

}  // namespace drom::small

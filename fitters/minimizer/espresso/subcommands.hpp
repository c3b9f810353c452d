#pragma once
// The tables of the minimizer's command line (subcommands, -e options, -v debug types) and
// the subcommands' actions.
#include <array>
#include <istream>
#include <memory>
#include <ostream>
#include <string_view>

#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/espresso/pla_record.hpp"

namespace drom::espresso {

// The text printed at the head of the usage and of the -s/-t summaries.
inline constexpr std::string_view kBannerText = "DROM espresso, two-level logic minimizer";

// Keys of the subcommand table: they select the action of a row.
namespace subcommand_key {
inline constexpr int kEspresso = 0, kPlaVerify = 1, kCheck = 2, kContain = 3, kD1merge = 4, kDisjoint = 5,
                     kDsharp = 6, kEcho = 7, kEssen = 8, kExact = 9, kExpand = 10, kGasp = 11,
                     kIntersect = 12, kIrred = 13, kLexsort = 14, kMakeSparse = 15, kMap = 16, kMapdc = 17,
                     kMincov = 18, kMinterms = 19, kOpo = 20, kOpoall = 21, kPair = 22, kPairall = 23,
                     kPrimes = 24, kQm = 25, kReduce = 26, kSharp = 27, kSimplify = 28, kSo = 29,
                     kSoBoth = 30, kStats = 31, kSuperGasp = 32, kTaut = 33, kTest = 34, kEquiv = 35,
                     kUnion = 36, kVerify = 37, kMany = 38, kSeparate = 39, kXor = 40, kD1mergeIn = 41,
                     kFsm = 42;
}  // namespace subcommand_key

// One subcommand: keyword of -D and "-do", action key, number of PLAs it reads and whether
// the reader must build the OFF-set and the DC-set.
struct SubcommandRow {
  std::string_view keyword;
  int key;
  int plas;
  bool needs_offset;
  bool needs_dc;
};

inline constexpr std::size_t kSubcommandCount = 44;
extern const std::array<SubcommandRow, kSubcommandCount> subcommand_table;

// One row of the -e table: the keyword sets a setting of the run to the value.
struct EspressoOptionRow {
  std::string_view keyword;
  bool EspressoSettings::*setting;
  bool value;
};
extern const std::array<EspressoOptionRow, 12> espresso_option_table;

// One row of the -v table (the first row is what -d sets).
struct DebugTypeRow {
  std::string_view keyword;
  unsigned bits;
};
extern const std::array<DebugTypeRow, 16> debug_type_table;

// The row index of a subcommand keyword (exact, case-sensitive), or -1.
int find_subcommand(std::string_view keyword);
// The row of an -e keyword, or null.
const EspressoOptionRow* find_espresso_option(std::string_view keyword);
// The row of a -v keyword, or null.
const DebugTypeRow* find_debug_type(std::string_view keyword);

// The usage text on out.
void print_usage(std::ostream& out);
// The subcommand keywords in table order as a wrapped, comma-separated list.
void print_option_names(std::ostream& out);

// What a subcommand's action leaves for the end of the run.
struct SubcommandOutcome {
  // The run ends here with this result (verify, many, mincov); -1: go on to the output.
  int result = -1;
  // The output type may be changed by the action (mapdc, fsm).
  int output_type = 0;
  // The check after ESPRESSO, exact or qm found the result wrong.
  bool verification_failed = false;
};

// Performs the action of subcommand row `index` on the PLAs read (pla1 only for the
// subcommands that read two). `input` is the stream of the last PLA (subcommand many reads
// on from it); std_in is the run's standard input (subcommand mincov reads it).
SubcommandOutcome run_subcommand(EspressoRun& run, int index, std::unique_ptr<PlaRecord>& pla,
                                 std::unique_ptr<PlaRecord>& pla1, int output_type, std::istream* input,
                                 std::istream& std_in);

// The cover operations among the subcommands (contain, d1merge, disjoint, dsharp, ...):
// true when `key` is one of them and it was performed.
bool run_cover_subcommand(EspressoRun& run, int key, PlaRecord& pla, PlaRecord* pla1);

}  // namespace drom::espresso

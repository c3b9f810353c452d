// The fixed tables of the command line: subcommands, -e options and -v debug types.
#include "fitters/minimizer/espresso/subcommands.hpp"

namespace drom::espresso {

namespace k = subcommand_key;

// keyword, key, PLAs read, OFF-set needed, DC-set needed. The row index is the subcommand
// number.
const std::array<SubcommandRow, kSubcommandCount> subcommand_table = {{
    {"ESPRESSO", k::kEspresso, 1, true, true},
    {"many", k::kMany, 1, true, true},
    {"exact", k::kExact, 1, true, true},
    {"qm", k::kQm, 1, true, true},
    {"single_output", k::kSo, 1, true, true},
    {"so", k::kSo, 1, true, true},
    {"so_both", k::kSoBoth, 1, true, true},
    {"simplify", k::kSimplify, 1, false, false},
    {"echo", k::kEcho, 1, false, false},
    {"opo", k::kOpo, 1, true, true},
    {"opoall", k::kOpoall, 1, true, true},
    {"pair", k::kPair, 1, true, true},
    {"pairall", k::kPairall, 1, true, true},
    {"check", k::kCheck, 1, true, true},
    {"stats", k::kStats, 1, false, false},
    {"verify", k::kVerify, 2, false, true},
    {"PLAverify", k::kPlaVerify, 2, false, true},
    {"equiv", k::kEquiv, 1, true, true},
    {"map", k::kMap, 1, false, false},
    {"mapdc", k::kMapdc, 1, false, false},
    {"fsm", k::kFsm, 1, false, true},
    {"contain", k::kContain, 1, false, false},
    {"d1merge", k::kD1merge, 1, false, false},
    {"d1merge_in", k::kD1mergeIn, 1, false, false},
    {"disjoint", k::kDisjoint, 1, true, false},
    {"dsharp", k::kDsharp, 2, false, false},
    {"intersect", k::kIntersect, 2, false, false},
    {"minterms", k::kMinterms, 1, false, false},
    {"primes", k::kPrimes, 1, true, false},
    {"separate", k::kSeparate, 1, true, true},
    {"sharp", k::kSharp, 2, false, false},
    {"union", k::kUnion, 2, false, false},
    {"xor", k::kXor, 2, true, true},
    {"essen", k::kEssen, 1, false, true},
    {"expand", k::kExpand, 1, true, false},
    {"gasp", k::kGasp, 1, true, true},
    {"irred", k::kIrred, 1, false, true},
    {"make_sparse", k::kMakeSparse, 1, true, true},
    {"mincov", k::kMincov, 0, false, false},
    {"reduce", k::kReduce, 1, false, true},
    {"taut", k::kTaut, 1, false, false},
    {"super_gasp", k::kSuperGasp, 1, true, true},
    {"lexsort", k::kLexsort, 1, false, false},
    {"test", k::kTest, 1, true, true},
}};

// Each row names a keyword, the setting it changes and the value stored when the option is given,
// so a false row switches something off: "ness" clears extract_essentials. The pointers to members
// let the one table serve whichever settings object the caller holds. The array size is written
// out, so it has to change together with the rows.
const std::array<EspressoOptionRow, 12> espresso_option_table = {{
    {"eat", &EspressoSettings::copy_comments, false},
    {"eatdots", &EspressoSettings::copy_dot_lines, false},
    {"fast", &EspressoSettings::fast_expand, true},
    {"kiss", &EspressoSettings::kiss_mode, true},
    {"ness", &EspressoSettings::extract_essentials, false},
    {"nirr", &EspressoSettings::repeat_sparse, false},
    {"nunwrap", &EspressoSettings::unravel_outputs, false},
    {"onset", &EspressoSettings::simplify_onset, true},
    {"pi", &EspressoSettings::write_prime_files, true},
    {"pos", &EspressoSettings::minimize_offset, true},
    {"random", &EspressoSettings::shuffle_cubes, true},
    {"strong", &EspressoSettings::strong_gasp, true},
}};

// Each row maps a keyword to a bit mask. The names ending in 1 contain the bit of their plain form
// plus one more: expand1 is 0x4 | 0x8 = 0xC, and irred1 is 0x20 | 0x4000 = 0x4020. Keep that
// inclusion when changing a value, or the detailed form loses the plain form's output.
const std::array<DebugTypeRow, 16> debug_type_table = {{
    {"", debug::kAll},
    {"compl", 0x1},
    {"essen", 0x2},
    {"expand", 0x4},
    {"expand1", 0xC},
    {"irred", 0x20},
    {"irred1", 0x4020},
    {"reduce", 0x40},
    {"reduce1", 0xC0},
    {"mincov", 0x800},
    {"mincov1", 0x1800},
    {"sparse", 0x100},
    {"sharp", 0x2000},
    {"taut", 0x200},
    {"ftaut", 0x400},
    {"gasp", 0x10},
}};

// Compares whole keywords, case included, and returns the row index, which is the subcommand
// number: "verify" gives 15. Two spellings of one subcommand, such as "single_output" and "so",
// share a key but have different numbers. A row inserted in the middle shifts all later numbers.
int find_subcommand(std::string_view keyword) {
  for (std::size_t i = 0; i < subcommand_table.size(); ++i)
    if (subcommand_table[i].keyword == keyword) return static_cast<int>(i);
  // Test for -1 before indexing subcommand_table with the result.
  return -1;
}

// Returns a pointer into the constant table, which the caller doesn't own and must not free.
const EspressoOptionRow* find_espresso_option(std::string_view keyword) {
  // The loop variable has to be a reference: with a copy, the returned address would point at a
  // local that is gone after the return.
  for (const auto& row : espresso_option_table)
    if (row.keyword == keyword) return &row;
  return nullptr;
}

// Same contract as find_espresso_option: an exact match yields a pointer into the table, an
// unknown keyword null.
const DebugTypeRow* find_debug_type(std::string_view keyword) {
  for (const auto& row : debug_type_table)
    if (row.keyword == keyword) return &row;
  return nullptr;
}

}  // namespace drom::espresso

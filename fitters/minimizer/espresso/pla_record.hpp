#pragma once
// The PLA record the minimizer works on: the ON-set F, the DC-set D and the OFF-set R of a
// function, where it came from, its type, output phase, input pairs, labels and symbolic
// groups. The covers live in the run's cube space (EspressoRun::ctx).
#include <memory>
#include <string>
#include <vector>

#include "fitters/minimizer/cube/part_set.hpp"
#include "fitters/minimizer/cube/set_family.hpp"

namespace drom::espresso {

// PLA type bits (also the output types of -o, "-out" and ".type").
namespace pla_type {
inline constexpr int kF = 0x1;  // ON-set
inline constexpr int kD = 0x2;  // DC-set
inline constexpr int kR = 0x4;  // OFF-set
inline constexpr int kFD = 0x3;
inline constexpr int kFR = 0x5;
inline constexpr int kDR = 0x6;
inline constexpr int kFDR = 0x7;
inline constexpr int kPleasure = 0x8;  // unmerged output
inline constexpr int kEqntott = 0x10;  // equations
inline constexpr int kKiss = 0x80;
inline constexpr int kConstraints = 0x100;          // symbolic constraints, numeric form
inline constexpr int kSymbolicConstraints = 0x200;  // symbolic constraints, symbolic form
}  // namespace pla_type

// Two-bit decoder pairs: var1[i] and var2[i] are input variables stored plus 1.
struct PairRecord {
  int count = 0;
  std::vector<int> var1;
  std::vector<int> var2;
};

// One (variable, part) of a symbolic group.
struct SymbolicEntry {
  int variable = 0;
  int part = 0;
};

// A symbolic group: the entries in order and the optional label texts of the new variable.
struct SymbolicGroup {
  std::vector<SymbolicEntry> entries;
  std::vector<std::string> labels;
};

struct PlaRecord {
  cube::Family F;  // ON-set (null until built)
  cube::Family D;  // DC-set
  cube::Family R;  // OFF-set
  std::string filename;
  int pla_type = 0;  // bits of pla_type::
  // Output phase: output parts present are positive, missing ones negative. Empty: none.
  cube::PartSetBuffer phase;
  // Two-bit decoder pairs (filled by the pairing step or by ".pair"); null: none.
  std::unique_ptr<PairRecord> pair;
  // Label of every part of the cube space; an empty vector is no label array, an empty
  // string a missing label.
  std::vector<std::string> labels;
  std::vector<SymbolicGroup> symbolic;         // input groups (".symbolic")
  std::vector<SymbolicGroup> symbolic_output;  // output groups (".symbolic-output")
  // The OFF-set was asked for but its complement exceeded the run's budget
  // (offset_budget.hpp): R is null, and only the unate minimization may go on.
  bool offset_over_budget = false;

  // F, D and R handed back to the context's pool (null ones are skipped).
  void release_covers(cube::CubeContext& ctx);
  // release_covers, then the given covers moved in.
  void replace_covers(cube::CubeContext& ctx, cube::Family on, cube::Family dc, cube::Family off);

  bool has_phase() const { return !phase.empty(); }
  bool has_labels() const { return !labels.empty(); }
  // The label of part i, or "" when there is none.
  const std::string& label(int i) const;
};

}  // namespace drom::espresso

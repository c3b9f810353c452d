// The actions of the subcommands: the minimizations, the checks, the printed reports and the
// two subcommands that read on their own (many, mincov). Cover operations are in
// subcommands_covers.cpp.
#include "fitters/minimizer/espresso/subcommands.hpp"

#include <utility>

#include "fitters/minimizer/cube/cube_space.hpp"
#include "fitters/minimizer/cube/part_set.hpp"
#include "fitters/minimizer/espresso/cover_text.hpp"
#include "fitters/minimizer/espresso/drivers.hpp"
#include "fitters/minimizer/espresso/each_output.hpp"
#include "fitters/minimizer/espresso/equivalent_outputs.hpp"
#include "fitters/minimizer/espresso/expand_steps.hpp"
#include "fitters/minimizer/espresso/fsm_split.hpp"
#include "fitters/minimizer/espresso/gasp_steps.hpp"
#include "fitters/minimizer/espresso/hex_io.hpp"
#include "fitters/minimizer/espresso/irredundant_steps.hpp"
#include "fitters/minimizer/espresso/mincov_cover.hpp"
#include "fitters/minimizer/espresso/minterm_map.hpp"
#include "fitters/minimizer/espresso/offset_budget.hpp"
#include "fitters/minimizer/espresso/output_phase.hpp"
#include "fitters/minimizer/espresso/pairing.hpp"
#include "fitters/minimizer/espresso/pla_read.hpp"
#include "fitters/minimizer/espresso/pla_summary.hpp"
#include "fitters/minimizer/espresso/pla_write.hpp"
#include "fitters/minimizer/espresso/reduce_steps.hpp"
#include "fitters/minimizer/espresso/sparse_steps.hpp"
#include "fitters/minimizer/espresso/statistics.hpp"
#include "fitters/minimizer/espresso/symbolic_vars.hpp"
#include "fitters/minimizer/espresso/verify.hpp"
#include "fitters/minimizer/unate/complement.hpp"
#include "fitters/minimizer/unate/cube_list.hpp"
#include "fitters/minimizer/unate/tautology.hpp"

namespace drom::espresso {
namespace {

namespace k = subcommand_key;
using cube::Family;

// Runs a step and records it in a statistics category (under -t its trace line).
template <typename Step>
void recorded(EspressoRun& run, int category, Family& F, Step&& step) {
  // The step may move F out and return it, as the expand and irredundant callers do, so F is
  // usable again only after the assignment. The cost is needed for the trace line and then
  // dropped.
  const long start = cpu_time_now();
  F = step();
  cube::CoverCost cost;
  statistics_record(run, start, category, *F, cost);
}

// ESPRESSO, exact and qm: minimize F, then check the result against a copy of F. A wrong
// result leaves the copy as F and no solution is written.
// A record whose OFF-set was over budget is minimized as a unate function (offset_budget.hpp)
// and checked the same way.
SubcommandOutcome minimize_and_verify(EspressoRun& run, PlaRecord& pla, bool exact, int output_type) {
  SubcommandOutcome outcome;
  cube::CubeContext& ctx = run.ctx;
  // The copy has to be made first, because the minimizers take pla.F by move and verification
  // needs the original function.
  Family Fold = cube::sf_duplicate(ctx, *pla.F);
  // This branch must come first: the regular minimizers dereference R, which a record over budget
  // may not have.
  if (pla.offset_over_budget)
    pla.F = unate_minimum_cover(run, pla, output_type);
  else
    pla.F = exact ? exact_minimize(run, std::move(pla.F), *pla.D, *pla.R)
                  : espresso_minimize(run, std::move(pla.F), *pla.D, *pla.R);
  const long start = cpu_time_now();
  const bool failed = verify_cover(run, *pla.F, *Fold, *pla.D);
  cube::CoverCost cost;
  statistics_record(run, start, kStatVerify, *pla.F, cost);
  if (failed) {
    // Turning off write_solution keeps the wrong cover from being written, and F goes back to the
    // copy so that the consistency check below examines the input. That check is skipped when
    // there is no R.
    run.settings.write_solution = false;
    pla.F = std::move(Fold);
    if (pla.R) check_set_consistency(run, pla);
    outcome.verification_failed = true;
  }
  return outcome;
}

// Subcommand many: every PLA of the input minimized and written to standard output.
int minimize_many(EspressoRun& run, std::unique_ptr<PlaRecord>& pla, int output_type, std::istream* input) {
  for (;;) {
    // The caller has done this for the first PLA only; those read at the bottom of the loop get
    // their OFF-set checked here, before *pla->R is used.
    require_offset(run, *pla);
    pla->F = espresso_minimize(run, std::move(pla->F), *pla->D, *pla->R);
    if (run.settings.trace_mode) print_time_and_cost(run, *pla->F, "ESPRESSO   ", 0);
    if (run.settings.write_solution) {
      run.out << run.copied_lines;
      pla_write(run, run.out, *pla, output_type);
      run.out.flush();
    }
    // Saved before the record is destroyed, because the next read is given this type.
    const int type = pla->pla_type;
    // The next PLA declares its own sizes: the record and the cube space go first.
    pla.reset();
    // The order matters: the record gives up its families first, then the pool is released, and
    // the cube structure that describes them goes last.
    cube::sf_release_pool(run.ctx);
    cube::cube_structure_free(run.ctx);
    run.copied_lines.clear();
    // Without a stream to read on from, the loop ends after the first PLA. A read result of -1
    // also ends it, and any other result goes round again with the new record.
    if (input == nullptr || pla_read_and_setup(run, *input, true, true, type, pla) == -1) return 0;
  }
}

// Subcommand mincov: a covering table in hexadecimal from standard input, its minimum cover.
int minimum_cover_of_input(EspressoRun& run, std::istream& std_in) {
  Family A = sf_read_hex(run, std_in);
  // Set before minimum_cover is called, and it stays set for the rest of the run.
  run.settings.exact_cover_mode = true;
  int bound = 0;
  const cube::PartSetBuffer cover = minimum_cover(run, *A, bound);
  // The cover is a set of column numbers, so its bit count is the number of elements chosen.
  // minimum_cover fills in bound through its reference argument.
  run.out << "Minimal cover has " << cube::set_count_bits(cover.data()) << " elements with a bound of "
          << bound << '\n';
  set_write_hex(run.out, cover.data());
  run.out << set_to_text(cover.data()) << '\n';
  run.out.flush();
  return 0;
}

// Subcommand test: F from the complement of D and R, D expanded against F and R.
void complement_and_expand(EspressoRun& run, PlaRecord& pla) {
  cube::CubeContext& ctx = run.ctx;
  Family X = cube::sf_join(ctx, *pla.D, *pla.R);
  // A family without cubes, used as the DC-set of both irredundant steps, so that a cube can be
  // dropped only because of the other cubes in its own cover.
  Family E = cube::sf_create(ctx, 0, ctx.cube.size);
  recorded(run, kStatCompl, pla.F, [&] {
    return complement_or_fatal(run, cube::cube_list_from_cover(ctx, *X), "ON-set", "OFF-set and DC-set");
  });
  // X, the join of D and R, serves as the OFF-set here, so F cannot grow into the don't-cares.
  recorded(run, kStatExpand, pla.F, [&] { return expand_cover(run, std::move(pla.F), *X, false); });
  recorded(run, kStatIrred, pla.F, [&] { return irredundant_cover(run, std::move(pla.F), *E); });
  X.reset();
  // Must be built after F has reached its final form, since D is then expanded against exactly
  // these cubes. X is no longer needed and was freed just before.
  Family Y = cube::sf_join(ctx, *pla.F, *pla.R);
  recorded(run, kStatExpand, pla.D, [&] { return expand_cover(run, std::move(pla.D), *Y, false); });
  recorded(run, kStatIrred, pla.D, [&] { return irredundant_cover(run, std::move(pla.D), *E); });
}

// A subcommand whose routine this build does not have.
[[noreturn]] void not_available(EspressoRun& run, std::string_view keyword) {
  run.fatal("subcommand not available: " + std::string(keyword));
}

// Strategies 0 and 1 only; anything else counts as 0.
int zero_or_one(int strategy) { return strategy == 1 ? 1 : 0; }

}  // namespace

SubcommandOutcome run_subcommand(EspressoRun& run, int index, std::unique_ptr<PlaRecord>& pla_owner,
                                 std::unique_ptr<PlaRecord>& pla1, int output_type, std::istream* input,
                                 std::istream& std_in) {
  // The index is used unchecked, so the -1 that find_subcommand returns for an unknown keyword
  // must be caught by the caller.
  const SubcommandRow& row = subcommand_table[static_cast<std::size_t>(index)];
  EspressoSettings& s = run.settings;
  bind_step_rules(run);
  SubcommandOutcome outcome;
  // Handled ahead of the PLA check because mincov reads its own table from std_in and works
  // without a PLA record.
  if (row.key == k::kMincov) {
    outcome.result = minimum_cover_of_input(run, std_in);
    return outcome;
  }
  if (!pla_owner) run.fatal("no PLA read");
  PlaRecord& pla = *pla_owner;
  cube::CubeContext& ctx = run.ctx;
  // Without the OFF-set only ESPRESSO, exact and qm go on (as the unate minimization).
  if (row.key != k::kEspresso && row.key != k::kExact && row.key != k::kQm) {
    // From here on the actions may dereference R. The three exempt subcommands go through
    // minimize_and_verify, which tests offset_over_budget itself.
    require_offset(run, pla);
    if (pla1) require_offset(run, *pla1);
  }
  // The cover operations are tried first, so their keys need no case in the switch. A key that
  // neither place handles ends in the fatal default.
  if (run_cover_subcommand(run, row.key, pla, pla1.get())) return outcome;
  switch (row.key) {
    case k::kEspresso:
      return minimize_and_verify(run, pla, false, output_type);
    case k::kMany:
      // Takes the owner and not the reference, because minimize_many destroys the record. After
      // this call pla is dangling, so the case has to return at once.
      outcome.result = minimize_many(run, pla_owner, output_type, input);
      return outcome;
    case k::kExact:
      s.exact_cover_mode = true;
      return minimize_and_verify(run, pla, true, output_type);
    // Same path as exact, except that exact_cover_mode keeps whatever value the settings already
    // have.
    case k::kQm:
      return minimize_and_verify(run, pla, true, output_type);
    case k::kSo: {
      const int strategy = zero_or_one(s.strategy_number);
      // Strategy 1 is the exact one and needs the exact covering mode as well. A strategy number
      // such as 5 has already become 0 and leaves the mode alone.
      if (strategy == 1) s.exact_cover_mode = true;
      minimize_each_output(run, pla, strategy);
      return outcome;
    }
    case k::kSoBoth: {
      const int strategy = zero_or_one(s.strategy_number);
      if (strategy == 1) s.exact_cover_mode = true;
      minimize_each_output_both_phases(run, pla, strategy);
      return outcome;
    }
    case k::kEcho:
      return outcome;
    case k::kOpo:
      optimize_output_phase(run, pla, s.strategy_number);
      return outcome;
    case k::kOpoall: {
      // The outputs are taken to be the parts of the last variable.
      const int outputs = ctx.cube.num_vars > 0 ? ctx.cube.part_size[ctx.cube.num_vars - 1] : 0;
      int first = s.range_first;
      int last = s.range_last;
      // Each end is corrected on its own. With 8 outputs, a range of -1 to 20 becomes 0 to 7, and
      // 2 to 20 becomes 2 to 7. The two ends are not compared with each other.
      if (first < 0 || first >= outputs) first = 0;
      if (last < 0 || last >= outputs) last = outputs - 1;
      opo_repeated(run, pla, first, last, s.strategy_number);
      return outcome;
    }
    case k::kPair:
      pair_search(run, pla, s.strategy_number);
      return outcome;
    case k::kPairall:
      pair_find_best(run, pla, s.strategy_number);
      return outcome;
    case k::kEquiv:
      find_equivalent_outputs(run, pla);
      // This subcommand and the other report-only ones turn off write_solution, so that no PLA is
      // written after the report.
      s.write_solution = false;
      return outcome;
    case k::kCheck:
      check_set_consistency(run, pla);
      s.write_solution = false;
      return outcome;
    case k::kStats:
      if (!s.summary_mode && !s.trace_mode) pla_print_summary(run, pla);
      s.write_solution = false;
      return outcome;
    case k::kVerify:
    case k::kPlaVerify: {
      if (!pla1) run.fatal("this subcommand needs two PLAs");
      const long start = cpu_time_now();
      // The two checks report differently: verify_cover returns true on failure, PLA_verify a
      // nonzero number. verify compares the F covers under the first PLA's D, while the other
      // check takes both whole records.
      const bool failed = row.key == k::kVerify ? verify_cover(run, *pla1->F, *pla.F, *pla.D)
                                                : PLA_verify(run, pla, *pla1) != 0;
      cube::CoverCost cost;
      statistics_record(run, start, kStatVerify, *pla.F, cost);
      run.out << (failed ? "PLA comparison failed; the PLA's are not equivalent\n"
                         : "PLA's compared equal\n");
      run.out.flush();
      // A result other than -1 ends the run here, with 1 for a mismatch and 0 for equality.
      outcome.result = failed ? 1 : 0;
      return outcome;
    }
    case k::kMap:
      print_minterm_map(run, *pla.F);
      s.write_solution = false;
      return outcome;
    case k::kMapdc:
      map_dont_care_input(run, pla);
      outcome.output_type = pla_type::kFD;
      return outcome;
    case k::kFsm:
      disassemble_pla(run, pla);
      outcome.output_type = pla_type::kKiss;
      return outcome;
    case k::kEssen: {
      // Puts each cube in a known state before the search: marked relatively essential and not
      // marked nonessential, whatever flags earlier steps left.
      for (int i = 0; i < pla.F->count; ++i) {
        cube::Word* p = pla.F->set_at(i);
        cube::set_put_flag(p, cube::kRelEssentialFlag);
        cube::set_clear_flag(p, cube::kNonessentialFlag);
      }
      const long start = cpu_time_now();
      Family essentials = find_essential_primes(run, *pla.F, pla.D);
      cube::CoverCost cost;
      statistics_record(run, start, kStatEssen, *pla.F, cost);
      return outcome;
    }
    case k::kExpand:
      // The lambda moves pla.F out while recorded holds a reference to the same member; the
      // returned family is assigned back before the cost is computed.
      recorded(run, kStatExpand, pla.F, [&] { return expand_cover(run, std::move(pla.F), *pla.R, false); });
      return outcome;
    case k::kGasp: {
      cube::CoverCost cost;
      pla.F = last_gasp(run, std::move(pla.F), *pla.D, *pla.R, cost);
      return outcome;
    }
    case k::kSuperGasp: {
      cube::CoverCost cost;
      pla.F = super_gasp(run, std::move(pla.F), *pla.D, *pla.R, cost);
      return outcome;
    }
    case k::kIrred:
      recorded(run, kStatIrred, pla.F, [&] { return irredundant_cover(run, std::move(pla.F), *pla.D); });
      return outcome;
    case k::kMakeSparse:
      pla.F = make_sparse(run, std::move(pla.F), *pla.D, *pla.R);
      return outcome;
    case k::kReduce:
      recorded(run, kStatReduce, pla.F, [&] { return reduce_cover(run, std::move(pla.F), *pla.D); });
      return outcome;
    case k::kTaut: {
      // Tests F alone, without D, so a function that is complete only with its don't-cares is
      // reported as not a tautology.
      const bool taut = cube::tautology_check(ctx, run.min.unate, cube::cube_list_from_cover(ctx, *pla.F));
      run.out << "ON-set is" << (taut ? " " : " not ") << "a tautology\n";
      s.write_solution = false;
      return outcome;
    }
    case k::kTest:
      complement_and_expand(run, pla);
      return outcome;
    default:
      not_available(run, row.keyword);
  }
}

}  // namespace drom::espresso

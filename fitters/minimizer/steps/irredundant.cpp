// Irredundant cover by classification and a minimum covering table.
#include "fitters/minimizer/steps/irredundant.hpp"

#include "fitters/minimizer/steps/mincov.hpp"
#include "fitters/minimizer/unate/tautology.hpp"
#include "platform/interruption.hpp"

namespace drom::cube {

namespace {

// The flag that marks the cubes the classification found covered by the others (logic
// minimizer), or the relatively essential ones (Espresso rule), and its sense.
struct Marking {
  Word flag;
  // With true, a set flag means essential; with false, a set flag means not essential, so a cube
  // with kNonessentialFlag clear counts as essential.
  bool essential_when_set;

  bool essential(const Word* p) const { return set_has_flag(p, flag) == essential_when_set; }
  void mark(Word* p, bool essential) const {
    if (essential == essential_when_set)
      set_put_flag(p, flag);
    else
      set_clear_flag(p, flag);
  }
};

// Both irredundant_classify and find_cover ask for the marking, so the rule must stay the same
// between them or the marks are read with the wrong sense.
Marking marking(const MinState& st) {
  return st.rules.irredundant_rel_essential ? Marking{kRelEssentialFlag, true}
                                            : Marking{kNonessentialFlag, false};
}

// The classification of the primes on the report's prime stream (written once to a file).
void write_prime_classes(const MinState& st, const CubeList& f_list) {
  IrredundantReport* report = st.rules.report;
  if (report == nullptr || report->primes == nullptr) return;
  std::ostream& out = *report->primes;
  out << report->primes_header;
  auto section = [&](const char* title, auto wanted) {
    out << title;
    for (int i = 0; i < f_list.length(); ++i)
      if (wanted(f_list.cube(i))) out << st.cube_text(f_list.cube(i)) << "\n";
  };
  section("# Essential primes are\n", [](const Word* p) { return set_has_flag(p, kRelEssentialFlag); });
  section("# Totally redundant primes are\n",
          [](const Word* p) { return !set_has_flag(p, kActiveFlag) && !set_has_flag(p, kRelEssentialFlag); });
  section("# Partially redundant primes are\n",
          [](const Word* p) { return set_has_flag(p, kActiveFlag) && !set_has_flag(p, kRelEssentialFlag); });
  out.flush();
  // With the pointer gone, later calls return at the top: a file keeps its first classification,
  // while standard output gets one per call.
  if (!report->primes_is_stdout) report->primes = nullptr;
}

}  // namespace

void irredundant_cover(MinState& st, Family& F, SetFamily& D) {
  CubeList f_list = cube_list_from_cover(st.ctx, *F);
  CubeList d_list = cube_list_from_cover(st.ctx, D);
  irredundant_classify(st, f_list, d_list);
  // Classification only changes flags; the cubes left without kActiveFlag leave F here.
  sf_drop_inactive(*F);
}

void irredundant_classify(MinState& st, const CubeList& f_list, const CubeList& d_list) {
  const Marking m = marking(st);
  const bool trace1 = st.rules.tracing(step_trace::kIrred1);
  int zr = 0;
  int ze = 0;
  int zrt = 0;
  CubeList e_list = cube_list_concat(st.ctx, f_list, d_list);
  // Each cube is tested against the whole list and none is taken out between tests, so the order
  // of the cubes does not matter.
  for (int i = 0; i < f_list.length(); ++i) {
    Word* p = f_list.cube(i);
    const bool covered = cover_contains_cube(st.ctx, st.unate, e_list, p);
    if (covered) {
      ++zr;
      // Until find_cover ends, kActiveFlag means undecided: redundant cubes carry it, and
      // essential ones are without it until the last loop there gives it back.
      set_put_flag(p, kActiveFlag);
    } else {
      ++ze;
      set_clear_flag(p, kActiveFlag);
    }
    m.mark(p, !covered);
    if (trace1)
      st.trace(step_trace::kIrred1, "test_redundant: zr=" + std::to_string(zr) + " ze=" + std::to_string(ze) +
                                        " tested=" + std::to_string(zr + ze) + " time=0.00 sec\n");
  }
  // E can be rebuilt only now, because the selection reads the mark that the loop above has put on
  // each cube of F.
  e_list = cube_list_select_flagged(st.ctx, f_list, d_list, m.flag, m.essential_when_set);
  for (int i = 0; i < f_list.length(); ++i) {
    Word* p = f_list.cube(i);
    // A redundant cube that the essential cubes and D already cover can go whatever else is kept,
    // so it loses kActiveFlag and gets no column in the table.
    if (!set_has_flag(p, kActiveFlag) || !cover_contains_cube(st.ctx, st.unate, e_list, p)) continue;
    ++zrt;
    set_clear_flag(p, kActiveFlag);
    if (trace1)
      st.trace(step_trace::kIrred1, "test_totally_redundant: zr=" + std::to_string(zr) +
                                        " zrt=" + std::to_string(zrt) + " time=0.00 sec\n");
  }
  // The classes are read from kActiveFlag, which find_cover overwrites, so the report has to come
  // first.
  write_prime_classes(st, f_list);
  int kept = 0;
  int bound = 0;
  find_cover(st, f_list, e_list, kept, &bound);
  // With 10 cubes, 6 essential and 4 redundant, 1 of them totally, the line shows E=6, R=4, Rt=1,
  // Rp=3; keeping 2 of the 3 gives Rc=2 and Final=8.
  if (st.rules.tracing(step_trace::kIrred))
    st.trace(step_trace::kIrred, "# IRRED: F=" + std::to_string(f_list.length()) +
                                     ", E=" + std::to_string(ze) + ", R=" + std::to_string(zr) +
                                     ", Rt=" + std::to_string(zrt) + ", Rp=" + std::to_string(zr - zrt) +
                                     ", Rc=" + std::to_string(kept) + ", Final=" + std::to_string(ze + kept) +
                                     ", Bound=" + std::to_string(bound + ze) + "\n");
}

// Each undecided cube becomes a column and each witness a row naming the cubes of which at least
// one must stay; a cover of the rows then decides which cubes are kept. e_list is extended with
// the candidates and stays so for the caller.
void find_cover(MinState& st, const CubeList& f_list, CubeList& e_list, int& lower_bound, int* cover_bound) {
  platform::poll_interruption();
  CubeContext& ctx = st.ctx;
  const Marking m = marking(st);
  for (int i = 0; i < e_list.length(); ++i) set_clear_flag(e_list.cube(i), kRedundantFlag);

  std::vector<Word*> candidates;
  // The list ends in a nullptr entry, which comes off before the candidates are appended and goes
  // back on after them.
  e_list.cubes.pop_back();
  for (int i = 0; i < f_list.length(); ++i) {
    Word* p = f_list.cube(i);
    if (!set_has_flag(p, kActiveFlag)) continue;
    // The size key is overwritten with the column number, which the last loop uses to look the
    // cube up in the chosen set.
    set_put_size_key(p, static_cast<int>(candidates.size()));
    set_put_flag(p, kRedundantFlag);
    candidates.push_back(p);
    e_list.cubes.push_back(p);
  }
  e_list.cubes.push_back(nullptr);
  const int n = static_cast<int>(candidates.size());
  // Column numbers live in the 16-bit size key.
  if (n > 65535)
    ctx.policy.fail(kFatalText, "irredundant: too many partially redundant primes (more than 65535)");

  Family table = sf_create(ctx, 0, n);
  WitnessTemplate tmpl{set_new(n), n};
  for (int j = 0; j < n; ++j) {
    Word* q = candidates[static_cast<std::size_t>(j)];
    // Rows are built inverted, with a missing part standing for a usable column. For n = 4 and j =
    // 1 the template is {0, 2, 3}, which the subtraction below turns into {1}: only q itself would
    // do.
    set_make_full(tmpl.row.data(), n);
    set_remove_part(tmpl.row.data(), j);
    sf_append(ctx, table, cube_cover_witness(ctx, e_list, q, tmpl));
    // Later candidates are tested with q no longer marked, so the table depends on the order of
    // the candidates.
    set_clear_flag(q, kRedundantFlag);
    if (st.rules.tracing(step_trace::kIrred1))
      st.trace(step_trace::kIrred1, "find_cover: " + std::to_string(j) + " of " + std::to_string(n) +
                                        ", table=" + std::to_string(table->count) + " time=0.00 sec\n");
  }
  // The Espresso rule keeps the table as built (the report shows every row).
  if (!st.rules.irredundant_rel_essential) table = sf_drop_contained(ctx, std::move(table));
  // Inverting must follow the containment drop. For n = 4, {0, 2} lies inside {0, 2, 3} and is
  // dropped; the survivor becomes {3}... wait, it becomes {1}, the stricter row, and covering it
  // also covers {1, 3}.
  PartSetBuffer all = set_new(n);
  set_make_full(all.data(), n);
  for (int i = 0; i < table->count; ++i) {
    Word* row = table->set_at(i);
    set_subtract(row, all.data(), row);
  }
  IrredundantReport* report = st.rules.report;
  if (report != nullptr && report->table != nullptr) {
    *report->table << sf_write_hex(*table);
    report->table->flush();
    if (!report->table_is_stdout) report->table = nullptr;
  }

  int bound = 0;
  PartSetBuffer chosen =
      st.rules.minimum_cover ? st.rules.minimum_cover(*table, bound) : minimum_cover(ctx, *table, bound);
  sf_release(ctx, std::move(table));

  // Essential cubes become active again and candidates whose column was not chosen become
  // inactive. Totally redundant cubes match neither branch and stay inactive; kActiveFlag is
  // tested before the size key because only candidates hold a column number.
  for (int i = 0; i < f_list.length(); ++i) {
    Word* p = f_list.cube(i);
    if (m.essential(p)) {
      set_put_flag(p, kActiveFlag);
    } else if (set_has_flag(p, kActiveFlag) && !set_has_part(chosen.data(), set_size_key(p))) {
      set_clear_flag(p, kActiveFlag);
    }
  }
  lower_bound = set_count_bits(chosen.data());
  if (cover_bound != nullptr) *cover_bound = bound;
}

}  // namespace drom::cube

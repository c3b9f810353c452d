/*
 * Runs one minimization on a cube context of its own, with a guard in the context's allocation
 * hook that stops the work by throwing when a limit is passed. run_level builds the space and then
 * the sets, computes R where the level needs it, minimizes under the clock and verifies the result
 * against a copy of F taken beforehand. The catch clauses turn each way of stopping into a status.
 */
#include "bench/level_run.hpp"

#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/steps/levels.hpp"
#include "fitters/minimizer/unate/complement.hpp"
#include "fitters/minimizer/unate/cube_list.hpp"

namespace drom::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Thrown from the allocation hook; nothing outside this file sees them.
struct RunTimedOut {};
struct RunOutOfMemory {};

// The second field of statm is the resident size in pages, hence the multiplication by the page
// size.
std::size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Called on every allocation of the cube calculus: the clock every 64 calls, the resident
// size every 4096.
class RunGuard {
 public:
  explicit RunGuard(const RunLimits& limits) : limits_(limits) { restart(); }
  void restart() { deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(limits_.time); }
  void check() {
    ++calls_;
    // The memory test sits behind the clock test and is still reached, since 4096 is a multiple of
    // 64: call 4096 passes both masks, call 64 only the first.
    if ((calls_ & 63u) != 0) return;
    if (Clock::now() > deadline_) throw RunTimedOut{};
    if ((calls_ & 4095u) == 0 && resident_bytes() > limits_.memory_bytes) throw RunOutOfMemory{};
  }

 private:
  // Held by reference, so the limits must outlive the guard; in run_level they are the caller's.
  const RunLimits& limits_;
  Clock::time_point deadline_;
  unsigned calls_ = 0;
};

}  // namespace

RunResult run_level(const PlaText& pla, int level, const RunLimits& limits) {
  RunResult result;
  RunGuard guard(limits);
  cube::CubeContext ctx(cube::logic_minimizer_policy(
      [&guard] { guard.check(); },
      [](int code, std::string_view item) { throw cube::CubeFatal(code, std::string(item)); }));
  const cube::UnatePolicy unate = cube::logic_minimizer_unate_policy();
  std::string reported;
  // Minimization and check throw the same RunTimedOut; this flag tells the handler which of them
  // ran out of time.
  bool checking = false;
  try {
    build_cube_space(ctx, pla);
    PlaSets sets = build_sets(ctx, unate, pla);
    // The levels change or replace sets.F, so the check needs its own copy of the cover as read.
    cube::Family original = cube::sf_duplicate(ctx, *sets.F);
    cube::MinState st(ctx, unate);
    st.report_error = [&reported](int code, std::string_view item) {
      reported += " error " + std::to_string(code);
      if (!item.empty()) reported += " (" + std::string(item) + ")";
    };

    // Building the space and the sets is not charged to the minimization's time limit.
    guard.restart();
    const Clock::time_point start = Clock::now();
    st.start_minimization();
    if (!sets.R && level != 3)
      sets.R = cube::complement_cover(ctx, unate, cube::cube_list_from_two_covers(ctx, *sets.F, *sets.D));
    switch (level) {
      case 2:
        cube::minimize_level2(st, sets.F, *sets.D, sets.R);
        break;
      case 3:
        cube::minimize_level3(st, sets.F, *sets.D);
        break;
      case 4:
        sets.F = cube::espresso_minimize(st, std::move(sets.F), *sets.D, *sets.R);
        break;
      default:
        throw std::invalid_argument("level " + std::to_string(level));
    }
    // Cubes and seconds are stored before the check starts, so a check that times out still leaves
    // them in the result.
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.cubes = sets.F->count;
    if (!reported.empty()) {
      result.status = RunStatus::VerifyFailed;
      result.message = "minimization reported" + reported;
      return result;
    }

    if (limits.drop_one_cube && sets.F->count > 0) cube::sf_remove_set_at(*sets.F, 0);
    guard.restart();
    checking = true;
    if (cube::verify_cover(st, *sets.F, *original, *sets.D)) {
      result.status = RunStatus::VerifyFailed;
      result.message = "result differs from the PLA:" + reported;
    }
  } catch (const RunTimedOut&) {
    result.status = checking ? RunStatus::CheckTimeout : RunStatus::Timeout;
  } catch (const RunOutOfMemory&) {
    result.status = RunStatus::Memout;
  } catch (const cube::CubeFatal& e) {
    result.status = RunStatus::Fatal;
    result.message = e.what();
  } catch (const std::exception& e) {
    result.status = RunStatus::Fatal;
    result.message = e.what();
  }
  return result;
}

}  // namespace drom::bench

/*
 * Turns a request into parameter sets, runs one or two pass loops over the source system and hands
 * back a new system. FactorCommand picks a set from the target and the criterion through RunParams
 * and completes it with the request's own settings; FactorPasses then works with that set. The
 * loop holds on to the smallest literal count so far and the system that gave it. The source is
 * read through a const reference, so a second run starts from the same equations as the first.
 */
#include "fitters/kit/synth/factor_command.hpp"

#include <string>
#include <utility>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/simplify/minimize_local.hpp"
#include "fitters/kit/synth/factor_graph.hpp"
#include "fitters/kit/synth/factor_pass.hpp"

namespace drom::fitkit {
namespace {

void Say(KitRun& run, const FactorParams& params, const std::string& text) {
  if (params.verbose) MsgPrint(run, text);
}

void SayResult(KitRun& run, const FactorParams& params, int pass, int literals) {
  // Both flags are needed for a result line, since Say tests verbose as well.
  if (params.print_results)
    Say(run, params,
        "Result of PASS " + std::to_string(pass) + " : " + std::to_string(literals) + " LITERALS.\n");
}

FactorParams RunParams(int model, bool area, bool all_cubes, int min_literals, int first, int last,
                       KernelValueFn kernel_value, CubeValueFn cube_value) {
  FactorParams params;
  params.cost_model = model;
  params.area = area;
  params.all_cubes = all_cubes;
  params.min_cube_literals = min_literals;
  params.first_pass = first;
  params.last_pass = last;
  params.kernel_value = kernel_value;
  params.cube_value = cube_value;
  return params;
}

const char* TargetName(int target) {
  switch (target) {
    case kFactorXilinx:
      return "XILINX";
    case kFactorActel:
      return "ACTEL";
    case kFactorQuicklogic:
      return "QUICKLOGIC";
    case kFactorAltera:
      return "ALTERA";
    default:
      return "GENERIC";
  }
}

constexpr const char* kCriterionIndent = "                   : Criterion = ";

}  // namespace

FctPtr FactorPasses(KitRun& run, const Fct& x, const FactorParams& params) {
  const int a = FctNbLeaves(x);
  FctPtr y = FctPropagateInvCopy(run, x);
  // The count is y's, not x's: should the propagation leave more literals than x had, the
  // comparison with a at the end catches it.
  int best = FctNbLeaves(*y);
  // Only the count of the graph system is kept here, and the system is built again if it wins. For
  // speed, 1000000 stands in as a count that no smaller system loses to.
  const int g = params.area ? FctNbLeaves(*FactorByGraph(run, x)) : 1000000;

  int pass = params.first_pass;
  for (; pass <= params.last_pass; ++pass) {
    // The copy precedes the minimisation, so a pass that fails gives back y as it was before
    // either step.
    FctPtr kept = FctCopy(run, y.get());
    if (pass != params.first_pass) y = FctMinimizeLocal(run, *y, 1, 50);
    Say(run, params, "PASS " + std::to_string(pass) + " ...\n");
    // The outputs added to y's inputs serve FactorPass alone; they come off again before the
    // literals of z are counted.
    FctAddUsedOutputsToInputs(*y);
    FctPtr z = FactorPass(run, *y, params);
    FctRemoveInputsNamedAsOutputs(*z);
    FctRemoveInputsNamedAsOutputs(*y);
    z = FctPropagateInvCopy(run, *z);
    const int e = FctNbLeaves(*z);
    // A tie counts as a failure: the loop ends, and the earlier system is restored and reported
    // with its own count.
    if (e >= best) {
      y = std::move(kept);
      SayResult(run, params, pass, best);
      ++pass;
      break;
    }
    SayResult(run, params, pass, e);
    y = std::move(z);
    // Another pass needs a gain of about one percent. From 1000 literals, 990 gives 999.9 and the
    // loop may go on; 995 gives 1004.95, so that result is kept but is the last.
    const bool improving = best >= 1.01 * e;
    best = e;
    if (!improving || e > 3000) {
      ++pass;
      break;
    }
  }
  // However the loop ended, pass is one past the last pass run, so the graph system is reported
  // under the next number.
  if (g < best) {
    Say(run, params, "PASS " + std::to_string(pass) + " ...\n");
    y = FactorByGraph(run, x);
    SayResult(run, params, pass, g);
    best = g;
  }
  if (best <= a) return y;
  return FctCopy(run, &x);
}

FctPtr FactorCommand(KitRun& run, const FactorRequest& request) {
  const Fct& x = *request.fct;
  const bool area = request.criterion != 0;
  const bool verbose = request.verbose != 0 && run.KitMessageWord == 1;
  auto say = [&](const std::string& text) {
    if (verbose) MsgPrint(run, text);
  };
  // Adds what depends on the request rather than on the target; one limit serves both kernels and
  // cubes.
  auto finish = [&](FactorParams params) {
    params.mode = request.mode;
    params.kernel_limit = request.limit == -1 ? 6000 : request.limit;
    params.cube_limit = params.kernel_limit;
    params.all_kernels = request.mode != 1;
    params.verbose = verbose;
    return params;
  };
  const FactorParams speed = finish(RunParams(3, false, true, 1, 1, 3, KernelValueFn::V15, CubeValueFn::V23));
  FctPtr result;

  switch (request.target) {
    case kFactorStandardCells: {
      say("Factorization for : STANDARD CELLS.\n");
      if (area) {
        say(std::string(kCriterionIndent) + "AREA (after place and route)\n");
        FactorParams first = finish(RunParams(1, true, false, 3, 0, 0, KernelValueFn::V14, CubeValueFn::V17));
        first.print_results = false;
        result = FactorPasses(run, x, first);
        const int a_literals = FctNbLeaves(*result);
        if (a_literals < 500) {
          FactorParams second =
              finish(RunParams(1, true, true, 1, 1, 10, KernelValueFn::V14, CubeValueFn::V17));
          second.print_results = false;
          FctPtr b = FactorPasses(run, x, second);
          const int b_literals = FctNbLeaves(*b);
          // The second result wins by saving more than 90 literals or by being under 300. From
          // 450, 350 wins (100 saved) and 380 loses (70 saved); 299 wins whatever the first run
          // gave.
          if (a_literals - b_literals > 90 || b_literals < 300) result = std::move(b);
        }
      } else {
        say(std::string(kCriterionIndent) + "SPEED.\n");
        if (FctNbLeaves(x) >= 2000) {
          result = FactorPasses(
              run, x, finish(RunParams(1, false, false, 3, 1, 3, KernelValueFn::V15, CubeValueFn::V18)));
        } else {
          FactorParams small = speed;
          small.min_cube_literals = 0;
          result = FactorPasses(run, x, small);
        }
      }
      break;
    }
    case kFactorXilinx:
      say("Factorization for : XILINX.\n");
      say(std::string(kCriterionIndent) + (area ? "#CLBs.\n" : "SPEED.\n"));
      result = FactorPasses(
          run, x,
          area ? finish(RunParams(3, true, true, 1, 1, 10, KernelValueFn::V14, CubeValueFn::V22)) : speed);
      break;
    case kFactorLiterals:
      say("Factorization for : LITERALS.\n");
      result = FactorPasses(
          run, x, finish(RunParams(10, area, true, 1, 1, 10, KernelValueFn::V14, CubeValueFn::V17)));
      break;
    default:
      say(std::string("Factorization for : ") + TargetName(request.target) + ".\n");
      say(std::string(kCriterionIndent) + (area ? "AREA.\n" : "SPEED.\n"));
      result = FactorPasses(
          run, x,
          area ? finish(RunParams(4, true, true, 1, 1, 10, KernelValueFn::V14, CubeValueFn::V17)) : speed);
      break;
  }
  // Set once for every target, after the runs, so the wiring comes from x whichever system was
  // chosen.
  result->Wiring = WiringCopy(x.Wiring.get());
  return result;
}

}  // namespace drom::fitkit

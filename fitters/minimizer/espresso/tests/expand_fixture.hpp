#pragma once
// Small functions for the tests of expand, reduce, irredundant, the gasps and the sparse
// reduction: a run with its cube space, covers from text, and brute-force facts (every
// prime of a function) to check the steps against.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fitters/minimizer/espresso/cover_text.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/steps/tests/brute_force.hpp"

namespace drom::espresso::testing {

using cube::Family;
using cube::SetFamily;
using cube::Word;
using cube::testing::Function;
using cube::testing::Value;

// A run with a binary cube space of `inputs` inputs and `outputs` outputs.
struct StepRun {
  std::ostringstream out;
  std::ostringstream err;
  std::unique_ptr<EspressoRun> run;

  StepRun(int inputs, int outputs) : run(std::make_unique<EspressoRun>(out, err)) {
    cube::testing::init_space(run->ctx, inputs, outputs);
    run->input_name = "(stdin)";
  }
  EspressoRun& r() { return *run; }
  const cube::CubeStructure& cs() const { return run->ctx.cube; }
  Family cover(const std::vector<std::pair<std::string, std::string>>& cubes) {
    return cube::testing::family_of(run->ctx, cubes);
  }
};

// The cube's text: inputs as '0', '1', '-', then the output parts as '0'/'1'.
inline std::string text_of(const cube::CubeStructure& cs, const Word* c) { return cube_to_string(cs, c); }

inline std::vector<std::string> texts_of(const cube::CubeStructure& cs, const SetFamily& F) {
  std::vector<std::string> t;
  for (int i = 0; i < F.count; ++i) t.push_back(text_of(cs, F.set_at(i)));
  return t;
}

inline bool covers_point(const cube::CubeStructure& cs, const Word* c, int m, int o) {
  return cube::testing::cube_has_point(cs, c, m, o);
}

// Every cube of the space (inputs 0/1/- and a non-empty output set) that meets no OFF
// point and has no single-part raising that stays off the OFF-set.
inline Family all_primes(cube::CubeContext& ctx, const Function& fn) {
  const cube::CubeStructure& cs = ctx.cube;
  Family P = cube::sf_create(ctx, 16, cs.size);
  int in_codes = 1;
  for (int v = 0; v < fn.inputs; ++v) in_codes *= 3;
  cube::PartSetBuffer c = cube::set_new(cs.size);
  const int first_out = cs.first_part[static_cast<std::size_t>(cs.num_vars - 1)];
  for (int code = 0; code < in_codes; ++code)
    for (int outs = 1; outs < (1 << fn.outputs); ++outs) {
      cube::set_make_empty(c.data(), cs.size);
      int k = code;
      for (int v = 0; v < fn.inputs; ++v, k /= 3) {
        if (k % 3 != 1) cube::set_insert_part(c.data(), 2 * v);
        if (k % 3 != 0) cube::set_insert_part(c.data(), 2 * v + 1);
      }
      for (int o = 0; o < fn.outputs; ++o)
        if ((outs >> o) & 1) cube::set_insert_part(c.data(), first_out + o);
      if (cube::testing::cube_meets_off(cs, fn, c.data())) continue;
      bool prime = true;
      cube::PartSetBuffer r = c;
      for (int p = 0; p < cs.size && prime; ++p) {
        if (cube::set_has_part(c.data(), p)) continue;
        cube::set_assign(r.data(), c.data());
        cube::set_insert_part(r.data(), p);
        prime = cube::testing::cube_meets_off(cs, fn, r.data());
      }
      if (prime) cube::sf_add_set(ctx, P, c.data());
    }
  return P;
}

// The ON points of F's cubes all lie in the care ON-set or DC-set, and every ON point is
// covered (the function is kept).
inline ::testing::AssertionResult keeps_function(const cube::CubeStructure& cs, const Function& fn,
                                                 const SetFamily& F) {
  return cube::testing::equivalent(cs, fn, F);
}

// Random functions of a few small shapes, each in a run of its own: run(step_run, fn, F, D, R).
template <class Body>
void for_small_functions(unsigned seed, int rounds, Body body, int max_inputs = 6) {
  struct Shape {
    int inputs, outputs, on, dc;
  };
  const Shape shapes[] = {{2, 1, 50, 0},  {3, 1, 40, 20}, {4, 2, 35, 15},
                          {5, 1, 50, 10}, {5, 3, 30, 20}, {6, 2, 40, 15}};
  std::mt19937 rng(seed);
  for (const Shape& s : shapes)
    for (int round = 0; round < rounds && s.inputs <= max_inputs; ++round) {
      SCOPED_TRACE(::testing::Message()
                   << s.inputs << " inputs, " << s.outputs << " outputs, round " << round);
      Function fn = cube::testing::random_function(rng, s.inputs, s.outputs, s.on, s.dc);
      StepRun sr(s.inputs, s.outputs);
      cube::CubeContext& ctx = sr.r().ctx;
      Family F, D;
      cube::testing::function_covers(ctx, fn, F, D);
      if (round % 2 == 1) {
        cube::sf_release(ctx, std::move(F));
        F = cube::testing::merged_on_set(ctx, fn);
      }
      Family R = cube::testing::off_set(ctx, fn);
      body(sr, fn, F, D, R);
    }
}

}  // namespace drom::espresso::testing

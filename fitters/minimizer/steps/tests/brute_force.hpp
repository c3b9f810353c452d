#pragma once
// Random multiple-output functions with don't-cares and brute-force checks of covers.
#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <vector>

#include "fitters/minimizer/steps/min_state.hpp"
#include "fitters/minimizer/unate/complement.hpp"

namespace drom::cube::testing {

enum class Value : char { Off, On, Dc };

// A function of n binary inputs and k outputs; value[m * k + o].
struct Function {
  int inputs = 0;
  int outputs = 0;
  std::vector<Value> value;
  Value at(int m, int o) const { return value[static_cast<std::size_t>(m * outputs + o)]; }
};

inline Function random_function(std::mt19937& rng, int inputs, int outputs, int on_percent, int dc_percent) {
  Function f{inputs, outputs, {}};
  std::uniform_int_distribution<int> pct(0, 99);
  for (int m = 0; m < (1 << inputs); ++m)
    for (int o = 0; o < outputs; ++o) {
      int x = pct(rng);
      f.value.push_back(x < on_percent ? Value::On : x < on_percent + dc_percent ? Value::Dc : Value::Off);
    }
  return f;
}

inline void init_space(CubeContext& ctx, int inputs, int outputs) {
  std::vector<int> sizes(static_cast<std::size_t>(inputs), 2);
  sizes.push_back(outputs);
  cube_structure_init(ctx, inputs + 1, inputs, sizes);
}

// The cube of minterm m with the output parts listed.
inline PartSetBuffer minterm_cube(const CubeStructure& cs, int m, const std::vector<int>& outs) {
  PartSetBuffer c = set_new(cs.size);
  for (int v = 0; v < cs.num_binary_vars; ++v) set_insert_part(c.data(), 2 * v + ((m >> v) & 1));
  for (int o : outs) set_insert_part(c.data(), cs.first_part[static_cast<std::size_t>(cs.num_vars - 1)] + o);
  return c;
}

// A cube from text: one character per input ('0', '1', '-'), then the output bits.
inline PartSetBuffer cube_from_text(const CubeStructure& cs, const std::string& in, const std::string& out) {
  PartSetBuffer c = set_new(cs.size);
  for (int v = 0; v < cs.num_binary_vars; ++v) {
    char ch = in[static_cast<std::size_t>(v)];
    if (ch != '1') set_insert_part(c.data(), 2 * v);
    if (ch != '0') set_insert_part(c.data(), 2 * v + 1);
  }
  int first = cs.first_part[static_cast<std::size_t>(cs.num_vars - 1)];
  for (std::size_t o = 0; o < out.size(); ++o)
    if (out[o] == '1') set_insert_part(c.data(), first + static_cast<int>(o));
  return c;
}

inline Family family_of(CubeContext& ctx, const std::vector<std::pair<std::string, std::string>>& cubes) {
  Family f = sf_create(ctx, 4, ctx.cube.size);
  for (const auto& [in, out] : cubes) sf_add_set(ctx, f, cube_from_text(ctx.cube, in, out).data());
  return f;
}

// F: one cube per ON minterm and output, as frames give them; D likewise for don't-cares.
inline void function_covers(CubeContext& ctx, const Function& fn, Family& F, Family& D) {
  F = sf_create(ctx, 4, ctx.cube.size);
  D = sf_create(ctx, 4, ctx.cube.size);
  for (int m = 0; m < (1 << fn.inputs); ++m)
    for (int o = 0; o < fn.outputs; ++o) {
      if (fn.at(m, o) == Value::On) sf_add_set(ctx, F, minterm_cube(ctx.cube, m, {o}).data());
      if (fn.at(m, o) == Value::Dc) sf_add_set(ctx, D, minterm_cube(ctx.cube, m, {o}).data());
    }
}

// The OFF-set as one cube per OFF point (built point by point, independent of the
// complement routine).
// F with one cube per ON minterm holding all its ON outputs (as shared terms give them).
inline Family merged_on_set(CubeContext& ctx, const Function& fn) {
  Family F = sf_create(ctx, 4, ctx.cube.size);
  for (int m = 0; m < (1 << fn.inputs); ++m) {
    std::vector<int> outs;
    for (int o = 0; o < fn.outputs; ++o)
      if (fn.at(m, o) == Value::On) outs.push_back(o);
    if (!outs.empty()) sf_add_set(ctx, F, minterm_cube(ctx.cube, m, outs).data());
  }
  return F;
}

inline Family off_set(CubeContext& ctx, const Function& fn) {
  Family R = sf_create(ctx, 4, ctx.cube.size);
  for (int m = 0; m < (1 << fn.inputs); ++m)
    for (int o = 0; o < fn.outputs; ++o)
      if (fn.at(m, o) == Value::Off) sf_add_set(ctx, R, minterm_cube(ctx.cube, m, {o}).data());
  return R;
}

inline bool cube_has_point(const CubeStructure& cs, const Word* c, int m, int o) {
  for (int v = 0; v < cs.num_binary_vars; ++v)
    if (!set_has_part(c, 2 * v + ((m >> v) & 1))) return false;
  return set_has_part(c, cs.first_part[static_cast<std::size_t>(cs.num_vars - 1)] + o);
}

inline bool covered_by(const CubeStructure& cs, const SetFamily& F, int m, int o, int skip = -1) {
  for (int i = 0; i < F.count; ++i)
    if (i != skip && cube_has_point(cs, F.set_at(i), m, o)) return true;
  return false;
}

// Every ON point covered, no OFF point covered.
inline ::testing::AssertionResult equivalent(const CubeStructure& cs, const Function& fn,
                                             const SetFamily& F) {
  for (int m = 0; m < (1 << fn.inputs); ++m)
    for (int o = 0; o < fn.outputs; ++o) {
      bool c = covered_by(cs, F, m, o);
      if (fn.at(m, o) == Value::On && !c)
        return ::testing::AssertionFailure() << "ON point " << m << "/" << o << " lost";
      if (fn.at(m, o) == Value::Off && c)
        return ::testing::AssertionFailure() << "OFF point " << m << "/" << o << " covered";
    }
  return ::testing::AssertionSuccess();
}

inline bool cube_meets_off(const CubeStructure& cs, const Function& fn, const Word* c) {
  for (int m = 0; m < (1 << fn.inputs); ++m)
    for (int o = 0; o < fn.outputs; ++o)
      if (fn.at(m, o) == Value::Off && cube_has_point(cs, c, m, o)) return true;
  return false;
}

// No part of any cube can be raised without meeting the OFF-set (with inputs_only, no
// input part: the output parts may have been lowered on purpose, to keep the outputs sparse).
inline ::testing::AssertionResult all_prime(const CubeStructure& cs, const Function& fn, const SetFamily& F,
                                            bool inputs_only = false) {
  PartSetBuffer r = set_new(cs.size);
  const int parts = inputs_only && cs.num_binary_vars > 0
                        ? cs.last_part[static_cast<std::size_t>(cs.num_binary_vars - 1)] + 1
                        : cs.size;
  for (int i = 0; i < F.count; ++i)
    for (int p = 0; p < parts; ++p) {
      if (set_has_part(F.set_at(i), p)) continue;
      set_assign(r.data(), F.set_at(i));
      set_insert_part(r.data(), p);
      if (!cube_meets_off(cs, fn, r.data()))
        return ::testing::AssertionFailure()
               << "cube " << i << " " << set_to_text(F.set_at(i)) << " not prime at part " << p;
    }
  return ::testing::AssertionSuccess();
}

// Every cube covers an ON point no other cube covers.
inline ::testing::AssertionResult irredundant(const CubeStructure& cs, const Function& fn,
                                              const SetFamily& F) {
  for (int i = 0; i < F.count; ++i) {
    bool needed = false;
    for (int m = 0; m < (1 << fn.inputs) && !needed; ++m)
      for (int o = 0; o < fn.outputs && !needed; ++o)
        needed =
            fn.at(m, o) == Value::On && cube_has_point(cs, F.set_at(i), m, o) && !covered_by(cs, F, m, o, i);
    if (!needed) return ::testing::AssertionFailure() << "cube " << i << " redundant";
  }
  return ::testing::AssertionSuccess();
}

// A context whose fatal hook throws CubeFatal.
inline CubePolicy throwing_policy() {
  return logic_minimizer_policy(
      {}, [](int code, std::string_view item) { throw CubeFatal(code, std::string(item)); });
}

// A family of random functions: inputs, outputs, the share of ON and don't-care points, and
// how many functions of the shape a test runs.
struct Shape {
  int inputs;
  int outputs;
  int on_percent;
  int dc_percent;
  int rounds;
};

// Calls run(st, fn, round) for every function of every shape, each in a cube space and a
// minimization state of its own.
template <class Run>
void for_shapes(std::span<const Shape> shapes, unsigned seed, Run run) {
  std::mt19937 rng(seed);
  for (const Shape& shape : shapes)
    for (int round = 0; round < shape.rounds; ++round) {
      SCOPED_TRACE(::testing::Message()
                   << shape.inputs << " inputs, " << shape.outputs << " outputs, round " << round);
      Function fn = random_function(rng, shape.inputs, shape.outputs, shape.on_percent, shape.dc_percent);
      CubeContext ctx(throwing_policy());
      init_space(ctx, shape.inputs, shape.outputs);
      MinState st(ctx, logic_minimizer_unate_policy());
      st.start_minimization();
      run(st, fn, round);
    }
}

// The logic minimizer's policy with a fatal handler that records the code in `seen` and
// throws, so that a test can check which fatal error a step raised.
inline CubePolicy recording_fatal_policy(int& seen) {
  return logic_minimizer_policy({}, [&seen](int code, std::string_view) {
    seen = code;
    throw CubeFatal(code, "");
  });
}

}  // namespace drom::cube::testing

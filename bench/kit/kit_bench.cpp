// kit_bench: times the synthesis kit's FctSimplify and FctMinimizeLocal on a generated
// system of 10,000 equations (see bench/README.md). Never run by the tests.
//   kit_bench [--equations N] [--repeat R] [--seed S]
// The system: 64 inputs; the equations, a fifth of them outputs, each a random expression
// of depth up to 3 over the inputs and the earlier locals (so the system has no cycle), with
// NOT, AND, OR, XOR and the odd constant. It is written as EQN and read by the kit's reader,
// as kit_run would read it. Each pass runs on a fresh copy; the median of R runs is printed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/kit/kit_steps.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/readers/eqn_reader.hpp"
#include "fitters/kit/simplify/compact.hpp"
#include "fitters/kit/simplify/minimize_local.hpp"
#include "fitters/kit/simplify/simplify.hpp"

namespace {

using namespace drom::fitkit;

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  std::string System(int equations) {
    constexpr int kInputs = 64;
    std::string text = "INORDER =";
    for (int i = 0; i < kInputs; ++i) {
      names_.push_back("i" + std::to_string(i));
      text += " " + names_.back();
    }
    std::string outputs = "OUTORDER =";
    std::string body;
    for (int k = 0; k < equations; ++k) {
      const bool output = k % 5 == 4;
      const std::string name = (output ? "o" : "t") + std::to_string(k);
      body += name + " = " + Expr(3) + ";\n";
      if (output) {
        outputs += " " + name;
      } else {
        names_.push_back(name);
      }
    }
    return text + ";\n" + outputs + ";\n" + body;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::string Expr(int depth) {
    const int choice = depth == 0 ? Pick(0, 20) : Pick(0, 26);
    if (choice < 20) {
      // Mostly recent signals, so that the locals form chains of some length.
      const int n = static_cast<int>(names_.size());
      const int pick = Pick(0, 3) == 0 ? Pick(0, n - 1) : std::max(0, n - 1 - Pick(0, 200));
      return names_[static_cast<std::size_t>(pick)];
    }
    if (choice == 20) return Pick(0, 1) == 0 ? "0" : "1";
    if (choice == 21) return "!(" + Expr(depth - 1) + ")";
    const char* op = choice <= 23 ? " * " : choice <= 25 ? " + " : " ^ ";
    std::string text = "(" + Expr(depth - 1);
    const int sons = *op == '^' ? 2 : Pick(2, 4);
    for (int i = 1; i < sons; ++i) text += op + Expr(depth - 1);
    return text + ")";
  }

  std::mt19937 random_;
  std::vector<std::string> names_;
};

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

template <class Pass>
double Time(KitRun& run, const Fct& system, const Pass& pass) {
  FctPtr copy = FctCopy(run, &system);
  const auto start = std::chrono::steady_clock::now();
  FctPtr result = pass(*copy);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (!result) {
    std::cerr << "kit_bench: the pass gave no system\n";
    std::exit(1);
  }
  return elapsed.count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--steps") return KitSteps(argv[2]);
  int equations = 10000;
  int repeat = 3;
  unsigned seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const long value = std::strtol(argv[i + 1], nullptr, 10);
    if (option == "--equations" && value > 0) {
      equations = static_cast<int>(value);
    } else if (option == "--repeat" && value > 0) {
      repeat = static_cast<int>(value);
    } else if (option == "--seed" && value >= 0) {
      seed = static_cast<unsigned>(value);
    } else {
      std::cerr << "usage: kit_bench [--equations N] [--repeat R] [--seed S]\n";
      return 2;
    }
  }
  if (argc % 2 == 0) {
    std::cerr << "usage: kit_bench [--equations N] [--repeat R] [--seed S]\n";
    return 2;
  }

  std::ostringstream console;  // the passes' messages are not part of the figures
  KitRun run(console);
  FctPtr system;
  if (EqnReadSpec(run, Generator(seed).System(equations), system) == 0) {
    std::cerr << "kit_bench: the generated system does not read:\n" << console.str();
    return 1;
  }
  for (SingleFctPtr& eq : system->Eqs) FctCompactFctTree(run, eq->On);

  std::vector<double> simplify;
  std::vector<double> minimize;
  for (int r = 0; r < repeat; ++r) {
    simplify.push_back(Time(run, *system, [&](Fct& fct) { return FctSimplify(run, fct); }));
    minimize.push_back(
        Time(run, *system, [&](Fct& fct) { return FctMinimizeLocal(run, fct, 1, run.TermCap); }));
  }
  std::printf("| pass | equations | median of %d runs (s) |\n|---|---|---|\n", repeat);
  std::printf("| FctSimplify | %d | %.3f |\n", system->Eqs.count(), Median(simplify));
  std::printf("| FctMinimizeLocal | %d | %.3f |\n", system->Eqs.count(), Median(minimize));
  return 0;
}

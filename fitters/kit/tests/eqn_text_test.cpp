// The EQN writer: its text for each operator, constant and set (a table), the systems it
// refuses, and its meaning, checked by berkeley-abc on systems with double negations and on
// random expression systems that kit_run reads, transforms (or not) and writes.
#include "fitters/kit/writers/eqn_text.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/readers/eqn_reader.hpp"
#include "fitters/kit/tests/fct_build.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace eqn_text_test {

namespace fs = std::filesystem;
using drom::fitkit::EqnReadSpec;
using drom::fitkit::EqnText;
using drom::fitkit::FctPtr;
using drom::fitkit::KitRun;

constexpr const char* kHeader = "INORDER = a b c;\nOUTORDER = y;\n";

FctPtr Read(const std::string& text) { return fct_build::FromEqn(text); }

struct TextCase {
  const char* equations;  // read after kHeader
  const char* written;    // the writer's equations after kHeader
};

class KitEqnText : public ::testing::TestWithParam<TextCase> {};

// Each case's text is also read back and written again unchanged.
TEST_P(KitEqnText, WritesTheSubsetBothReadersTake) {
  const TextCase& c = GetParam();
  const FctPtr fct = Read(std::string(kHeader) + c.equations);
  ASSERT_TRUE(fct);
  const std::optional<std::string> text = EqnText(*fct);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, std::string(kHeader) + c.written);
  const FctPtr again = Read(*text);
  ASSERT_TRUE(again);
  EXPECT_EQ(EqnText(*again), text);
}

INSTANTIATE_TEST_SUITE_P(
    Kit, KitEqnText,
    ::testing::Values(
        // Brackets only where '!' binds before '*' and '*' before '+'.
        TextCase{"y = (a + b) . !c + !(a * b) + !(!a);", "y = (a + b) * !c + !(a * b) + a;\n"},
        TextCase{"y = ((a * b)) + (c);", "y = a * b + c;\n"},
        // Constants fold away; a constant equation is written as 0 or 1.
        TextCase{"y = a * 1 + 0;", "y = a;\n"}, TextCase{"y = a * 0;", "y = 0;\n"},
        TextCase{"y = !(a + 1) + b . 0;", "y = 0;\n"}, TextCase{"y = 1;", "y = 1;\n"},
        // XOR as a sum of products; an operand that is more than a name gets a local.
        TextCase{"y = a ^ !b;", "y = a * b + !a * !b;\n"}, TextCase{"y = a ^ 1;", "y = !a;\n"},
        TextCase{"y = a ^ b . c;", "y = (a * !b + !a * b) * c;\n"},
        TextCase{"y = a ^ (b + c);", "y = a * !xor_1 + !a * xor_1;\nxor_1 = b + c;\n"},
        TextCase{"y = XOR_1 ^ (b * c); xor_1 = a;",
                 "y = XOR_1 * !xor_2 + !XOR_1 * xor_2;\nXOR_1 = a;\nxor_2 = b * c;\n"},
        // Locals keep their equations; OFF alone is written as its complement; DC is left out.
        TextCase{"y = t + c; t = a . b;", "y = t + c;\nt = a * b;\n"},
        TextCase{"y = {FALSE} a * b;", "y = !(a * b);\n"}, TextCase{"y = {DC} c; y = a;", "y = a;\n"},
        // A complement of a complement folds away, brackets and all.
        TextCase{"y = !(!(a + b)) * c + !(!(!(a * b)));", "y = (a + b) * c + !(a * b);\n"},
        TextCase{"y = {FALSE} !(a + b);", "y = a + b;\n"}, TextCase{"y = !(b + c) ^ 1;", "y = b + c;\n"}));

// A leaf of an undeclared variable or a structured leaf has no EQN form.
TEST(KitEqnTextRefuses, TreesWithoutAnEqnForm) {
  for (const char selector : {drom::fitkit::kVarLeaf, drom::fitkit::kStructured}) {
    SCOPED_TRACE(selector);
    FctPtr fct = Read(std::string(kHeader) + "y = a;");
    ASSERT_TRUE(fct);
    drom::fitkit::FctTree& leaf = *fct->Eqs.at(1)->On;
    leaf.selector = selector;
    leaf.value = 99;
    EXPECT_FALSE(EqnText(*fct));
  }
}

// Random expression systems, printed twice: in the kit's EQN with the fewest brackets
// (every operator, constants, locals, complements of complements) for kit_run, and fully
// bracketed in berkeley-abc's subset as the reference.
struct Expr {
  char op = 'I';  // 'I' name, 'C' constant, '!', '^', '.', '*', '+'
  std::string name;
  int constant = 0;
  std::vector<Expr> sons;
};

class SystemMaker {
 public:
  explicit SystemMaker(unsigned seed) : random_(seed) {}

  // A system of 3 to 5 inputs, up to 3 locals and 1 to 3 outputs, in both prints.
  void Make(std::string& kit, std::string& reference) {
    const int inputs = Pick(3, 5);
    const int locals = Pick(0, 3);
    const int outputs = Pick(1, 3);
    names_.clear();
    std::string in_list;
    for (int i = 0; i < inputs; ++i) {
      names_.push_back(std::string(1, static_cast<char>('a' + i)));
      in_list += " " + names_.back();
    }
    std::string out_list;
    for (int i = 1; i <= outputs; ++i) out_list += " y" + std::to_string(i);
    kit = "INORDER =" + in_list + ";\nOUTORDER =" + out_list + ";\n";
    reference = kit;
    std::vector<std::pair<std::string, Expr>> equations;
    for (int i = 1; i <= locals; ++i) {
      equations.emplace_back("t" + std::to_string(i), Make(3));
      names_.push_back(equations.back().first);  // later equations may use it
    }
    for (int i = 1; i <= outputs; ++i) equations.emplace_back("y" + std::to_string(i), Make(4));
    for (const auto& [name, expr] : equations) {
      kit += name + " = " + Kit(expr).first + ";\n";
      reference += name + " = " + Reference(expr) + ";\n";
    }
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  Expr Make(int depth) {
    Expr e;
    const int choice = depth == 0 ? Pick(0, 9) : Pick(0, 14);
    if (choice <= 8) {
      e.name = names_[static_cast<std::size_t>(Pick(0, static_cast<int>(names_.size()) - 1))];
      return e;
    }
    if (choice == 9) {
      e.op = 'C';
      e.constant = Pick(0, 1);
      return e;
    }
    e.op = "!^.*+"[choice - 10];
    const int sons = e.op == '!' ? 1 : e.op == '^' ? 2 : Pick(2, 3);
    for (int i = 0; i < sons; ++i) e.sons.push_back(Make(depth - 1));
    if (e.op == '!' || Pick(0, 3) != 0) return e;
    // One operation in four under a complement of its complement, which the writer folds.
    Expr inner;
    inner.op = '!';
    inner.sons.push_back(std::move(e));
    Expr outer;
    outer.op = '!';
    outer.sons.push_back(std::move(inner));
    return outer;
  }

  // Text and binding (1 OR, 2 AND, 3 XOR, 4 atom) in the kit's EQN: '!' before '^' (which
  // groups to the right) before '.' and '*' before '+'.
  static std::pair<std::string, int> Kit(const Expr& e) {
    auto at_least = [](const Expr& son, int binding) {
      const auto [text, level] = Kit(son);
      return level < binding ? "(" + text + ")" : text;
    };
    switch (e.op) {
      case 'I':
        return {e.name, 4};
      case 'C':
        return {std::to_string(e.constant), 4};
      case '!':
        return {"!" + at_least(e.sons[0], 4), 4};
      case '^':
        return {at_least(e.sons[0], 4) + " ^ " + at_least(e.sons[1], 3), 3};
      default: {
        const bool is_and = e.op != '+';
        std::string text;
        for (const Expr& son : e.sons) {
          if (!text.empty()) text += std::string(" ") + e.op + " ";
          text += at_least(son, is_and ? 2 : 1);
        }
        return {text, is_and ? 2 : 1};
      }
    }
  }

  // Every operation in brackets, XOR written out and constants as a + !a or a * !a: the
  // subset berkeley-abc's read_eqn takes.
  static std::string Reference(const Expr& e) {
    switch (e.op) {
      case 'I':
        return e.name;
      case 'C':
        return e.constant == 1 ? "(a + !a)" : "(a * !a)";
      case '!':
        return "(!" + Reference(e.sons[0]) + ")";
      case '^': {
        const std::string x = Reference(e.sons[0]);
        const std::string y = Reference(e.sons[1]);
        return "((" + x + " * (!" + y + ")) + ((!" + x + ") * " + y + "))";
      }
      default: {
        std::string text;
        for (const Expr& son : e.sons)
          text += (text.empty() ? "" : e.op == '+' ? " + " : " * ") + Reference(son);
        return "(" + text + ")";
      }
    }
  }

  std::mt19937 random_;
  std::vector<std::string> names_;
};

// The passes kit_run applies between reading a system and writing it.
constexpr const char* kPasses =
    "simplify\nminimize_local\ncollapse_cheap 1\ncollapse_device\nminimize_trees\n";

// Writes `systems` random systems (seeds first_seed + 1 on) into dir, runs kit_run with the
// passes(k) between reading and writing system k, and asks berkeley-abc about each result;
// false when berkeley-abc is not installed.
bool KitRunKeepsTheirMeaning(const std::filesystem::path& dir, const std::filesystem::path& capture,
                             int systems, unsigned first_seed,
                             const std::function<std::string(int)>& passes) {
  std::string script;
  for (int k = 1; k <= systems; ++k) {
    std::string kit;
    std::string reference;
    SystemMaker(first_seed + static_cast<unsigned>(k)).Make(kit, reference);
    const std::string n = std::to_string(k);
    std::ofstream(dir / ("s" + n + ".eqn")) << kit;
    std::ofstream(dir / ("r" + n + ".eqn")) << reference;
    script += "read s" + n + ".eqn\n" + passes(k) + "write_eqn o" + n + ".eqn\n";
  }
  std::ofstream(dir / "script.txt") << script;
  const drom::test_support::ProgramRun run =
      drom::test_support::run_captured_in(dir, DROM_KIT_RUN, {"script.txt"}, capture);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  for (int k = 1; k <= systems; ++k) {
    const std::string n = std::to_string(k);
    SCOPED_TRACE(passes(k) + drom::test_support::read_text(dir / ("s" + n + ".eqn")));
    const int same =
        drom::test_support::abc_equivalent(dir / ("o" + n + ".eqn"), dir / ("r" + n + ".eqn"), capture);
    if (same == 77) return false;
    EXPECT_EQ(same, 0) << drom::test_support::read_text(dir / ("o" + n + ".eqn"));
  }
  return true;
}

// Every third system is written as read, so that the writer meets the trees of the text,
// double negations among them.
TEST(KitEqnAbc, KitRunKeepsTheMeaningOfRandomSystems) {
  drom::test_support::ScratchDir dir;
  drom::test_support::ScratchDir capture;
  const auto passes = [](int k) { return std::string(k % 3 == 0 ? "" : kPasses); };
  if (!KitRunKeepsTheirMeaning(dir.path(), capture.path(), 30, 0, passes))
    GTEST_SKIP() << "berkeley-abc is not installed";
  int written_as_read = 0;
  for (int k = 3; k <= 30; k += 3) {
    const std::string kit = drom::test_support::read_text(dir / ("s" + std::to_string(k) + ".eqn"));
    written_as_read += kit.find("!!(") != std::string::npos ? 1 : 0;
  }
  EXPECT_GE(written_as_read, 3) << "too few systems with a double negation written as read";
  // The check sees a difference: the reference with its first output inverted.
  std::string inverted = drom::test_support::read_text(dir / "r1.eqn");
  const std::size_t y1 = inverted.find("\ny1 = ");
  ASSERT_NE(y1, std::string::npos);
  inverted.insert(y1 + 6, "!");
  std::ofstream(dir / "inverted.eqn") << inverted;
  EXPECT_EQ(drom::test_support::abc_equivalent(dir / "o1.eqn", dir / "inverted.eqn", capture.path()), 1);
}

// Systems with complements of complements, read and written by kit_run, are what their
// equations mean, as berkeley-abc reads the text.
TEST(KitEqnAbc, DoubleNegationsFoldAway) {
  const struct {
    const char* kit;      // equations after kHeader
    const char* meaning;  // the same function written by hand
  } cases[] = {
      {"y = a * !!(a + b);", "y = a;"},
      {"y = {FALSE} !(a * b + c);", "y = a * b + c;"},
      {"y = !(b + c) ^ 1;", "y = b + c;"},
      {"y = !(!(!(a * b)) * c) * !(!(a + b));", "y = (!a + !b + !c) * (a + b);"},
  };
  drom::test_support::ScratchDir dir;
  std::string script;
  int n = 0;
  for (const auto& c : cases) {
    const std::string k = std::to_string(++n);
    std::ofstream(dir.path() / ("s" + k + ".eqn")) << kHeader << c.kit << "\n";
    std::ofstream(dir.path() / ("m" + k + ".eqn")) << kHeader << c.meaning << "\n";
    script += "read s" + k + ".eqn\nwrite_eqn o" + k + ".eqn\n";
  }
  std::ofstream(dir.path() / "script.txt") << script;
  const drom::test_support::ProgramRun run =
      drom::test_support::run_captured_in(dir.path(), DROM_KIT_RUN, {"script.txt"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  n = 0;
  for (const auto& c : cases) {
    const std::string k = std::to_string(++n);
    SCOPED_TRACE(c.kit);
    const int same = drom::test_support::abc_equivalent(dir.path() / ("o" + k + ".eqn"),
                                                        dir.path() / ("m" + k + ".eqn"), dir.path());
    if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(same, 0) << drom::test_support::read_text(dir.path() / ("o" + k + ".eqn"));
  }
}

// The factorisation through kit_run, a target, criterion and mode per system, against
// berkeley-abc.
TEST(KitEqnAbc, FactorKeepsTheMeaningOfRandomSystems) {
  constexpr const char* kFactor[] = {"factor 1 1",         "factor 1 0",          "factor 3 1",
                                     "factor 3 0 -mode 1", "factor 10 1 -mode 1", "factor 4 1",
                                     "factor 9 0",         "factor 2 1 -limit 3"};
  drom::test_support::ScratchDir dir;
  drom::test_support::ScratchDir capture;
  if (!KitRunKeepsTheirMeaning(dir.path(), capture.path(), 16, 100, [&](int k) {
        return std::string("simplify\nminimize_local\n") + kFactor[k % 8] + "\n";
      }))
    GTEST_SKIP() << "berkeley-abc is not installed";
}

// The EQN file of a system with extra wiring: its equations, then every gate entry and alias
// pair in the reader's forms (kind and clock words in capitals, '*' for no signal, '!' before
// an inverted control); read back, it is written again unchanged. A system without gate
// entries is written as EqnText writes it, its alias pairs left to its names.
TEST(KitEqnFileText, WritesTheWiringAsTheReaderReadsIt) {
  const std::string d_register =
      "INORDER = CLK A R XQ;\nOUTORDER = X XD;\nX = XQ;\nXD = A;\nEXTRA_WIRING =\n"
      "D_GATE r X CLK RECK !R * * * XD * * * * * XQ * *\nCONNECTORS =\nXQ X\nXD *\n";
  const std::string drivers =
      "INORDER = A E yo c;\nOUTORDER = Y U W;\nY = A;\nU = c;\nEXTRA_WIRING =\n"
      "BUF_GATE bt t TS_BUF Y !E ypad yo\nITH_GATE r i * NULL * * * E Y * * * * * W * *\n"
      "UNKNOWN_GATE XOR XOR_1 I I_1 A I I_2 E O O c\n";
  const struct {
    const char* name;
    std::string read;
    std::string written;
  } cases[] = {
      {"register", d_register, d_register},
      {"drivers_and_black_box", drivers, drivers},
      {"words_in_any_case",
       "INORDER = c d q;\nOUTORDER = o;\no = q;\nEXTRA_WIRING =\n"
       "t_gate  r o  c feck  * !d * * o * * * * * q * *\nconnectors =\nq o\n",
       "INORDER = c d q;\nOUTORDER = o;\no = q;\nEXTRA_WIRING =\n"
       "T_GATE r o c FECK * !d * * o * * * * * q * *\nCONNECTORS =\nq o\n"},
      {"aliases_alone", "INORDER = a;\nOUTORDER = y;\ny = a;\nEXTRA_WIRING =\nCONNECTORS =\na a_pin\n",
       "INORDER = a;\nOUTORDER = y;\ny = a;\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FctPtr fct = Read(c.read);
    ASSERT_TRUE(fct);
    std::vector<std::string> left_out{"stale"};
    const std::optional<std::string> text = drom::fitkit::EqnFileText(*fct, left_out);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, c.written);
    EXPECT_EQ(left_out, std::vector<std::string>());
    const FctPtr again = Read(*text);
    ASSERT_TRUE(again);
    EXPECT_EQ(drom::fitkit::EqnFileText(*again, left_out), text);
  }
}

// What an EQN file does not hold is named: the don't-care set of an equation, an entry whose
// kind the reader has no word for; the rest is written. kit_run's write_eqn says so.
TEST(KitEqnFileText, NamesWhatTheFileLeavesOut) {
  const std::string system =
      "INORDER = a b c q;\nOUTORDER = y d;\ny = a;\ny = {DC} b;\nd = a * b;\nEXTRA_WIRING =\n"
      "FLIP_FLOP f r c RECK * * * * d * * * * * q * *\nD_GATE g g c RECK * * * * d * * * * * q * *\n"
      "CONNECTORS =\nq *\n";
  const FctPtr fct = Read(system);
  ASSERT_TRUE(fct);
  std::vector<std::string> left_out;
  const std::optional<std::string> text = drom::fitkit::EqnFileText(*fct, left_out);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "INORDER = a b c q;\nOUTORDER = y d;\ny = a;\nd = a * b;\nEXTRA_WIRING =\n"
            "D_GATE g g c RECK * * * * d * * * * * q * *\nCONNECTORS =\nq *\n");
  EXPECT_EQ(left_out, (std::vector<std::string>{"the don't-care set of y", "a wiring entry of kind 0 (r)"}));

  drom::test_support::ScratchDir dir;
  std::ofstream(dir / "s.eqn") << system;
  const drom::test_support::ProgramRun run = drom::test_support::run_captured_in(
      dir.path(), DROM_KIT_RUN, {"-c", "read s.eqn; write_eqn o.eqn"}, dir.path());
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Warning : o.eqn leaves out the don't-care set of y\n"
                         "Warning : o.eqn leaves out a wiring entry of kind 0 (r)\n"),
            std::string::npos)
      << run.out;
}

}  // namespace eqn_text_test

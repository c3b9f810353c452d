// The read command: the format list and its failures (101, 201, 301), inputs that are not
// regular files, the rejection of cycles, compaction of what is stored, and the entity slot
// that receives the design.
#include "fitters/kit/readers/read_command.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "fitters/kit/fct/entity_table.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/tests/fct_truth.hpp"
#include "tests/support/scratch_dir_test.hpp"
#include "tree_text.hpp"

namespace drom::fitkit {
namespace read_command_test {

using test_support::ScratchDir;

constexpr const char* kAnd3 = "INORDER = a b c;\nOUTORDER = y;\ny = a * (b * c);\n";

// A run with its console captured and a scratch directory for its inputs.
struct TestRun {
  ScratchDir dir;
  std::ostringstream console;
  KitRun run{console};

  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }

  // Runs the read command on the parameters of a command line.
  int Read(const std::string& line) {
    std::optional<ParamList> params;
    EXPECT_EQ(ParamListFromString(run, line, params), 1) << line;
    return ReadCommand(run, params ? &*params : nullptr);
  }

  const EntitySlot& Slot(int slot) const { return run.entities[static_cast<std::size_t>(slot)]; }
  const Fct* StoredFct(int slot) const {
    const FctPtr* fct = std::get_if<FctPtr>(&Slot(slot).object);
    return fct != nullptr ? fct->get() : nullptr;
  }
};

std::string NoReader(const std::string& format) {
  return "Error -  input format " + format + " has no reader\n";
}
const std::string kBadFormat =
    "Error - Unknown parameter value : allowed values for -ifmt are EQN/PALASM/TTF/ABEL/LDF\n";

struct FormatCase {
  const char* option;
  int result;
  int error_number;
  std::string console;
};

// Every format without a reader fails like an input that cannot be read; ABEL among them,
// which reads nothing and so must not report success. An equation file read as EDIF fails in
// that format's reader; read as TT it is named for what it is, with the option that reads it
// ({input} stands for the file's path).
TEST(KitReadCommand, FormatList) {
  const FormatCase cases[] = {
      {"", 1, 0, ""},
      {"-ifmt eqn", 1, 0, ""},
      {"-ifmt EqN", 1, 0, ""},
      {"-ifmt PALASM", 0, 301, NoReader("PALASM")},
      {"-ifmt edif", 0, 301, "Line 1. ( expected.\n"},
      {"-ifmt TT", 0, 101,
       "Error - Not a PLA file : {input} is an equation (EQN) file: give its format with -ifmt eqn\n"},
      {"-ifmt ABEL", 0, 301, NoReader("ABEL")},
      {"-ifmt abel", 0, 301, NoReader("abel")},
      {"-ifmt LDF", 0, 301, NoReader("LDF")},
      {"-ifmt nsr", 0, 301, NoReader("nsr")},
      {"-ifmt VHDL", 0, 101, kBadFormat},
      {"-ifmt TTF", 0, 101, kBadFormat},
      {"-ifmt", 0, 101, kBadFormat},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.option);
    TestRun t;
    const std::string input = t.Write("and3.eqn", kAnd3);
    EXPECT_EQ(t.Read(input + " " + c.option), c.result);
    EXPECT_EQ(t.run.error_number, c.error_number);
    std::string console = c.console;
    if (const std::size_t at = console.find("{input}"); at != std::string::npos)
      console.replace(at, 7, input);
    EXPECT_EQ(t.console.str(), console);
    EXPECT_EQ(t.StoredFct(kCurrentFctSlot) != nullptr, c.result == 1);
  }
}

// A text the PLA reader is given is judged by its first word past blanks and comments.
TEST(KitReadCommand, TextsThatAreNoPla) {
  const std::pair<const char*, PlaGuess> cases[] = {
      {".i 2\n.o 1\n", PlaGuess::Pla},
      {"# made by hand\n#$ PINS 2 a y\n\n  .i 1\n", PlaGuess::Pla},
      {"", PlaGuess::Pla},
      {"# only a comment", PlaGuess::Pla},
      {"(edif top (edifVersion 2 0 0)", PlaGuess::Edif},
      {"\n ( EDIF top", PlaGuess::Edif},
      {"# Equations\nINORDER = a b;\n", PlaGuess::Eqn},
      {"inorder=a;", PlaGuess::Eqn},
      {"NAME = x;\nINORDER = a;", PlaGuess::Eqn},
      {"module top(a, y);", PlaGuess::Other},
      {"(module", PlaGuess::Other},
      {"1- 1\n.e\n", PlaGuess::Other},
  };
  for (const auto& [text, guess] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(GuessPlaText(text), guess);
  }
  // A text of no known format is read: where the PLA reader fails, the text is named by its
  // first word after the reader's message; a PLA whose directive line runs on over the next
  // line reads as before.
  TestRun t;
  const std::string input = t.Write("top.v", "module top(a, y);\n");
  EXPECT_EQ(t.Read(input + " -ifmt tt"), 0);
  EXPECT_EQ(t.run.error_number, 101);
  EXPECT_EQ(t.console.str(), "Error on line 1 : .i and .o sections are required\n"
                             "Error - Not a PLA file : " +
                                 input +
                                 " begins with \"module\": give the format of an EDIF netlist with -ifmt edif"
                                 ", of an equation (EQN) file with -ifmt eqn\n");
  EXPECT_EQ(t.StoredFct(kCurrentFctSlot), nullptr);
  TestRun wrapped;
  const std::string text = "#$ PINS 3 a\n  b y\n.i 2\n.o 1\n.ilb a b\n.ob y\n.p 1\n11 1\n.e\n";
  ASSERT_EQ(GuessPlaText(text), PlaGuess::Other);
  EXPECT_EQ(wrapped.Read(wrapped.Write("wrapped.tt2", text) + " -ifmt tt"), 1) << wrapped.console.str();
  EXPECT_EQ(wrapped.console.str(), "");
}

// The format is checked before the input, and the input before the reader.
TEST(KitReadCommand, InputThatIsNoRegularFileIsRefused) {
  TestRun t;
  ASSERT_EQ(::mkfifo((t.dir / "pipe").c_str(), 0600), 0);
  std::filesystem::create_directory(t.dir / "folder");
  const std::string missing = (t.dir / "missing.eqn").string();
  const std::string cases[] = {missing, (t.dir / "folder").string(), (t.dir / "pipe").string(),
                               missing + " -ifmt PALASM"};
  for (const std::string& line : cases) {
    SCOPED_TRACE(line);
    TestRun r;
    EXPECT_EQ(r.Read(line), 0);
    EXPECT_EQ(r.run.error_number, 201);
    EXPECT_EQ(r.console.str(), "Error - File not found : " + line.substr(0, line.find(' ')) + "\n");
  }
  TestRun bad;
  EXPECT_EQ(bad.Read(missing + " -ifmt VHDL"), 0);
  EXPECT_EQ(bad.run.error_number, 101);
  TestRun none;
  EXPECT_EQ(ReadCommand(none.run, nullptr), 0);
  EXPECT_EQ(none.run.error_number, 201);
  EXPECT_EQ(none.console.str(), "Error - File not found : \n");
}

TEST(KitReadCommand, ReaderFailureIsInputNotRead) {
  TestRun t;
  const std::string input = t.Write("bad.eqn", "INORDER = a b;\nOUTORDER = y;\ny = a = b;\n");
  EXPECT_EQ(t.Read(input), 0);
  EXPECT_EQ(t.run.error_number, 301);
  EXPECT_EQ(t.console.str(), "Error on line 4 : EQUAL operator not allowed in expressions\n");
  EXPECT_EQ(t.StoredFct(kCurrentFctSlot), nullptr);
}

// A cycle, and an equation the cycle check cannot follow, reject the design without an
// error number, in every format: in the fitter's PLA, two nodes that read each other, read by
// an output, are such a loop (the PLA reader drops only a loop of nodes that nothing reads).
TEST(KitReadCommand, CycleRejectsTheDesign) {
  struct Case {
    const char* file;
    const char* text;
    std::string console;
  } cases[] = {
      {"cycle.eqn", "INORDER = a;\nOUTORDER = y;\ny = x;\nx = z * a;\nz = x + a;\n",
       "Illegal Specification, The following cycle exists in your specification :\n"
       "   y -> x -> z -> x.\n"},
      {"cycle.eqn", "INORDER = a;\nOUTORDER = y;\ny = {DC} a;\n",
       "ERROR : Incorrect Fct structure (variable y) has no  associated equation.\n"
       "  Cycle detection aborted - Results may be incorrect.\n"},
      {"loop.tt2",
       "#$ PINS 3 a b y\n#$ NODES 2 n1 n2\n.i 4\n.o 3\n.type f\n.ilb a b n1 n2\n.ob n1 n2 y\n.p 4\n"
       "---1 100\n1--- 100\n-11- 010\n--1- 001\n.e\n",
       "Illegal Specification, The following cycle exists in your specification :\n"
       "   n1 -> n2 -> n1.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TestRun t;
    const std::string format = std::string(c.file).ends_with(".tt2") ? " -ifmt TT" : "";
    EXPECT_EQ(t.Read(t.Write(c.file, c.text) + format), 0);
    EXPECT_EQ(t.run.error_number, 0);
    EXPECT_EQ(t.console.str(), c.console);
    EXPECT_EQ(t.StoredFct(kCurrentFctSlot), nullptr);
  }
}

// An exclusive OR, which the EQN reader keeps as read, is stored as its sum of products: no
// '^' node is left for the later steps, and an operand that is more than a literal becomes a
// local xor_<n>. The outputs compute what the text says, by truth tables worked out apart
// from the kit: y = a ^ b; z = (a * b) ^ c ^ !c = !(a * b); w, a chain of 101 operands
// holding a 51 times and b 50 times, = a. Four leaves an operator, and the local a * b: a
// chain that doubled with each link would never end.
TEST(KitReadCommand, ExclusiveOrIsStoredAsItsSumOfProducts) {
  std::string chain = "a";
  for (int i = 0; i < 100; ++i) chain += i % 2 == 0 ? " ^ b" : " ^ a";
  TestRun t;
  const std::string input = t.Write(
      "xor.eqn", "INORDER = a b c;\nOUTORDER = y z w;\ny = a ^ b;\nz = (a * b) ^ c ^ !c;\nw = " + chain + ";\n");
  ASSERT_EQ(t.Read(input), 1) << t.console.str();
  EXPECT_EQ(t.console.str(), "");
  const Fct* fct = t.StoredFct(kCurrentFctSlot);
  ASSERT_NE(fct, nullptr);
  EXPECT_EQ(fct->Local.at(1)->name, "xor_1");
  EXPECT_EQ(fct->nLocal, fct->Local.count());
  int leaves = 0;
  for (const SingleFctPtr& eq : fct->Eqs) {
    EXPECT_EQ(tree_text::Text(eq->On.get()).find('^'), std::string::npos) << tree_text::Text(eq->On.get());
    leaves += FctTreeNbLeaves(eq->On.get());
  }
  EXPECT_EQ(leaves, 4 * 103 + 2);
  fct_truth::Truth truth(*fct, {"a", "b", "c"});
  EXPECT_EQ(truth.OfVar(4), fct_truth::Table{0x66});
  EXPECT_EQ(truth.OfVar(5), fct_truth::Table{0x77});
  EXPECT_EQ(truth.OfVar(6), fct_truth::Table{0xAA});
  EXPECT_EQ(truth.error(), "");
}

// The file name is the first parameter's value whatever its key; without d the design goes
// to the current-Fct slot, unnamed, with every ON tree compacted.
TEST(KitReadCommand, StoresTheCompactedDesignInTheCurrentSlot) {
  for (const char* form : {"%s", "-i %s -ifmt EQN"}) {
    SCOPED_TRACE(form);
    TestRun t;
    const std::string input = t.Write("and3.eqn", kAnd3);
    std::string line = form;
    line.replace(line.find("%s"), 2, input);
    ASSERT_EQ(t.Read(line), 1);
    const EntitySlot& slot = t.Slot(kCurrentFctSlot);
    EXPECT_EQ(slot.type, kEntityFct);
    EXPECT_EQ(slot.symbolic_name, "");
    EXPECT_EQ(slot.name, input);
    ASSERT_NE(t.StoredFct(kCurrentFctSlot), nullptr);
    EXPECT_EQ(tree_text::Text(t.StoredFct(kCurrentFctSlot)->Eqs.at(1)->On), "(a*b*c)");
  }
}

TEST(KitReadCommand, VerboseRunPrintsTheStatistics) {
  TestRun t;
  t.run.FitVerbose = true;
  ASSERT_EQ(t.Read(t.Write("and3.eqn", kAnd3)), 1);
  EXPECT_EQ(t.console.str(),
            "\tIOs        = 4   \tINodes     = 0    \tDepth      = 1  \tComplexity = 3     \n");
}

// d names a slot: the slot of that name (ignoring case), else the first free one; with the
// table full the command fails without a message.
TEST(KitReadCommand, EntitySlotOfD) {
  struct Case {
    const char* name;
    int slot;  // the slot that receives the design; 0: none
  } cases[] = {{"top", 9}, {"TOP", 9}, {"other", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRun t;
    EntitySet(t.run, 4, "first", "first.eqn", kEntityFct, std::make_unique<Fct>());
    EntitySet(t.run, 9, "top", "old.eqn", kEntityFct, std::make_unique<Fct>());
    const std::string input = t.Write("and3.eqn", kAnd3);
    ASSERT_EQ(t.Read(input + " -d " + c.name), 1);
    EXPECT_EQ(t.Slot(c.slot).symbolic_name, c.name);
    EXPECT_EQ(t.Slot(c.slot).name, input);
    ASSERT_NE(t.StoredFct(c.slot), nullptr);
    EXPECT_EQ(t.StoredFct(c.slot)->Eqs.count(), 1);
    EXPECT_EQ(t.StoredFct(kCurrentFctSlot), nullptr);
    EXPECT_EQ(t.Slot(4).name, "first.eqn");
  }
  TestRun full;
  for (int i = kFirstNamedEntity; i < kEntitySlots; ++i)
    EntitySet(full.run, i, "e" + std::to_string(i), "e.eqn", kEntityFct, std::make_unique<Fct>());
  EXPECT_EQ(full.Read(full.Write("and3.eqn", kAnd3) + " -d new"), 0);
  EXPECT_EQ(full.console.str(), "");
  EXPECT_EQ(full.run.error_number, 0);
  EXPECT_EQ(full.StoredFct(kCurrentFctSlot), nullptr);
}

}  // namespace read_command_test
}  // namespace drom::fitkit

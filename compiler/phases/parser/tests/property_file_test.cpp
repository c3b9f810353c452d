// The property file: DECLARE and PROPERTY statements read by the lexer, the grammar and
// the actors, checked against a declarations file and copied to the property text, which
// is compared with golden files; the file written beside the source.
#include "compiler/phases/parser/property_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "compiler/common/entries.h"
#include "compiler/common/text_format.hpp"
#include "compiler/phases/parser/lexer.hpp"
#include "compiler/phases/parser/parser_actors.hpp"
#include "compiler/phases/parser/parser_token_source.hpp"
#include "compiler/phases/parser/tests/parser_test_support.hpp"
#include "platform/dynamic_library.hpp"

namespace drom::parser {
namespace property_file_test {

namespace fs = std::filesystem;
using testing::CapturedOutput;

const fs::path kGolden = fs::path(DROM_SOURCE_DIR) / "tests/fixtures/parser/properties";

// Binary mode keeps line ends as they are on disk, since the tests compare bytes. A file that
// cannot be opened reads as an empty string, not as an error.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

// Gives one fixed set of facts for whichever group asks, so a parse here needs no device library.
class NoDevices : public DeviceProvider {
 public:
  const DeviceFacts& device_of(Group&) override { return facts; }
  DeviceFacts facts{.pin_count = 24, .arch_kind = 0, .cells = {}};
};

// A scratch directory holding a declarations file.
class ScratchDir {
 public:
  // The process id and the running test's name form the path, so parallel test processes stay
  // apart. Two objects alive in one test would share it, and the second would wipe the first; the
  // loops below destroy one before making the next.
  explicit ScratchDir(const std::string& declarations) {
    dir_ = fs::temp_directory_path() / ("property_file_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Empty declarations leave the file out altogether, which is how a test gets a missing
    // declare.def. The temporary stream closes at the end of the statement, so the text is written
    // before a parse looks for it.
    if (!declarations.empty()) std::ofstream(dir_ / "declare.def", std::ios::binary) << declarations;
  }
  ~ScratchDir() { fs::remove_all(dir_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return dir_; }

 private:
  fs::path dir_;
};

// The member width belongs to BUS alone; the case that asks for it under QUARN relies on that.
const char* const kDeclarations =
    "# test declarations\n"
    "QUARN : twoclock 5, Global_OE 1;\n"
    "BUS : width 3 4, names 5;\n";

// One parse of a source text with the declarations in a scratch directory.
struct Parse {
  // The properties have to be in place before the actors, which receive a pointer to them.
  explicit Parse(std::string source, const std::string& declarations = kDeclarations)
      : text(std::move(source)), dir(declarations) {
    properties.emplace(PropertyStatements{Declarations(dir.path().string(), messages, "/nowhere/"), {}, {}});
    actors.emplace(table, messages, devices, ActorOptions{"&", 1, &*properties});
    Lexer lexer(text, messages);
    LexerTokenSource tokens(lexer);
    MessagesGrammarSink sink(messages);
    GrammarInterpreter grammar(tokens, *actors, sink);
    messages.set_parsing(true);
    // A fatal error from the grammar leaves completed false and finish() uncalled. One from
    // finish() comes after completed is set, so fatal_code has to be looked at on its own.
    try {
      completed = grammar.run();
      lexer.finish();
    } catch (const common::FatalError& e) {
      fatal_code = e.code();
    }
  }

  // Declaration order matters: messages is built on the stream of out, table on messages, and the
  // actors on table, messages, devices and properties. Members are destroyed in reverse, so users
  // go before what they use.
  std::string text;
  ScratchDir dir;
  CapturedOutput out;
  ParserMessages messages{out.stream()};
  SymbolTable table{messages};
  NoDevices devices;
  std::optional<PropertyStatements> properties;
  std::optional<DeclarationActors> actors;
  bool completed = false;
  std::optional<int> fatal_code;
};

// Calls PropertyText directly, in the order in which a statement's parts arrive. In a PROPERTY
// block a semicolon ends the line and the next token opens another that repeats the name, so the
// XILINX tokens give two lines. Closing a block adds an empty line, and that is all EMPTY leaves.
TEST(PropertyText, StatementsAsWritten) {
  PropertyText text;
  EXPECT_FALSE(text.used());
  text.declare_entity("BUS");
  text.declare_member("width");
  for (const char* v : {"a", "b"}) text.declare_var(v);
  text.declare_vars_end();
  text.declare_init();
  for (const char* t : {"1", ",", "0"}) text.declare_init_token(t);
  text.declare_init_close();
  text.declare_end();
  text.property_name("XILINX");
  for (const char* t : {"a", "b", ";", "c", ";"}) text.property_token(t);
  text.property_close();
  text.property_name("EMPTY");
  text.property_close();
  EXPECT_TRUE(text.used());
  EXPECT_EQ(text.text(),
            "DECLARE BUS width :  [ a b ] INIT_TO (1 , 0 );\n"
            "PROPERTY  XILINX a b ; \n"
            "PROPERTY  XILINX c ; \n"
            "\n"
            "\n");
}

// Right-hand elements are separated only while the left vector has more to pair, so a
// longer right vector runs its extra elements together.
TEST(PropertyText, ComparisonLines) {
  struct Case {
    std::vector<std::string> left, right;
    const char* line;
  };
  // For a, b, c against d, the comma after d is written because b is still to come; the right side
  // then runs out, giving "[d, ]". For a against c, d, e no comma is due, giving "[cde]".
  const std::vector<Case> cases = {
      {{"a", "b"}, {"c", "d"}, "PROPERTY INTEL @EQ y.eq = [ a, b ] == [c, d]\n"},
      {{"a", "b", "c"}, {"d"}, "PROPERTY INTEL @EQ y.eq = [ a, b, c ] == [d, ]\n"},
      {{"a"}, {"c", "d", "e"}, "PROPERTY INTEL @EQ y.eq = [ a ] == [cde]\n"},
      {{"a", "b"}, {"1", "X"}, "PROPERTY INTEL @EQ y.eq = [ a, b ] == [1, X]\n"},
  };
  for (const Case& c : cases) {
    PropertyText text;
    text.comparison("y", "eq", c.left, c.right);
    EXPECT_TRUE(text.used());
    EXPECT_EQ(text.text(), c.line);
  }
}

TEST(PropertyFile, StatementsAgainstGoldenFiles) {
  struct Case {
    const char* golden;
    const char* source;
  };
  const std::vector<Case> cases = {
      {"declare_names.oed", "DECLARE QUARN twoclock [CLK2];\nDECLARE QUARN Global_OE [oe1, oe2, oe3];\n"},
      {"declare_init.oed", "DECLARE BUS width [a, b, c, d] = (1, 0, 1, 1);\n"},
      {"declare_range_and_field.oed", "FIELD f = [q1..q3];\nDECLARE BUS names [f, !x, y.oe];\n"},
      {"property_block.oed", "PROPERTY XILINX { a b ; c ; };\n"},
      {"property_unended_run.oed", "PROPERTY QUARN { security ON ; twoclock clk };\nPROPERTY EMPTY { };\n"},
      {"mixed.oed",
       "NAME mixed;\nPIN 2 = a;\nPROPERTY QUARN { jtag OFF ; };\nDECLARE QUARN twoclock [a];\nb = a;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    Parse p(c.source);
    ASSERT_TRUE(p.completed) << p.out.text();
    EXPECT_EQ(p.messages.error_count(), 0) << p.out.text();
    const fs::path golden = kGolden / c.golden;
    // With the variable set, the golden file is rewritten from this run's text just before the
    // comparison, which then compares the text with itself. Such a run accepts the present output,
    // so the changed files have to be read by hand.
    if (std::getenv("DROM_UPDATE_GOLDEN") != nullptr)
      std::ofstream(golden, std::ios::binary) << p.properties->text.text();
    EXPECT_EQ(p.properties->text.text(), read_file(golden));
  }
}

TEST(PropertyFile, NothingWithoutStatements) {
  Parse p("NAME x;\nPIN 2 = a;\nb = a;\n");
  ASSERT_TRUE(p.completed) << p.out.text();
  EXPECT_FALSE(p.properties->text.used());
}

// No declare.def exists here, yet PROPERTY completes; DECLARE under the same condition ends in a
// fatal kCouldNotOpen, as the next test shows.
TEST(PropertyFile, PropertyNeedsNoDeclarationsFile) {
  Parse p("PROPERTY XILINX { fast ; };\n", "");
  ASSERT_TRUE(p.completed) << p.out.text();
  EXPECT_EQ(p.properties->text.text(), "PROPERTY  XILINX fast ; \n\n");
}

TEST(PropertyFile, MessagesOfDeclareStatements) {
  struct Case {
    const char* name;
    const char* source;
    const char* declarations;
    int code;
    const char* item;
  };
  // Entity and member have to match together: width exists, but not under QUARN. The message names
  // the member even when the entity is the unknown part, hence twoclock for OTHER.
  const std::vector<Case> cases = {
      {"member not declared", "DECLARE QUARN unknown [a];\n", kDeclarations, kUnknownDeclareEntity,
       "unknown"},
      {"entity not declared", "DECLARE OTHER twoclock [a];\n", kDeclarations, kUnknownDeclareEntity,
       "twoclock"},
      {"member of another entity", "DECLARE QUARN width [a];\n", kDeclarations, kUnknownDeclareEntity,
       "width"},
      {"no declarations file", "DECLARE QUARN twoclock [a];\n", "", kCouldNotOpen, "declare.def"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parse p(c.source, c.declarations);
    // An empty optional equals no code, so this also fails when the parse raised no fatal error.
    ASSERT_EQ(p.fatal_code, c.code) << p.out.text();
    const std::string expected = common::format("[%04dda]", c.code);
    EXPECT_NE(p.out.text().find(expected), std::string::npos) << p.out.text();
    EXPECT_NE(p.out.text().find(c.item), std::string::npos) << p.out.text();
  }
}

TEST(PropertyFile, WrittenThroughATemporaryFile) {
  ScratchDir dir("");
  CapturedOutput out;
  ParserMessages messages(out.stream());
  const fs::path path = dir.path() / "x.oed";
  write_property_file(path.string(), "PROPERTY  XILINX fast ; \n\n", messages);
  EXPECT_EQ(read_file(path), "PROPERTY  XILINX fast ; \n\n");
  EXPECT_FALSE(fs::exists(path.string() + ".part"));
  EXPECT_EQ(property_file_name("000042"), "DP000042");
}

TEST(PropertyFile, FileFailuresAreFatal) {
  ScratchDir dir("");
  fs::create_directories(dir.path() / "a_directory");
  struct Case {
    const char* name;
    fs::path path;
    int code;
  };
  // The first path lies in a directory that does not exist, so no file can be opened there. The
  // second is itself a directory: the ".part" file beside it can be created, but a file cannot be
  // renamed onto a directory. Neither failure may leave the ".part" file behind.
  const std::vector<Case> cases = {
      {"cannot be created", dir.path() / "missing" / "x.oed", kCouldNotOpen},
      {"cannot be renamed", dir.path() / "a_directory", kDiskWriteError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CapturedOutput out;
    ParserMessages messages(out.stream());
    try {
      write_property_file(c.path.string(), "text\n", messages);
      FAIL() << "no fatal error";
    } catch (const common::FatalError& e) {
      EXPECT_EQ(e.code(), c.code);
    }
    EXPECT_NE(out.text().find(c.path.string()), std::string::npos) << out.text();
    EXPECT_FALSE(fs::exists(c.path.string() + ".part"));
  }
}

// Whole calls through the library's entry with the empty directory of the console
// compiler: "declare.def" comes from the installation's shared directory, and the
// property file (the run's work file) is there only after a run without errors. A
// user's file of the source's name with ".oed" is neither read nor touched.
TEST(PropertyFile, ConsoleRunUsesTheInstallationsDeclarations) {
  ScratchDir dir("");
  const fs::path old = fs::current_path();
  // The run's files, such as DA000042 and DP000042, are named relative to the current directory.
  // The old directory is restored at the end, before the scratch directory is removed.
  fs::current_path(dir.path());
  fs::create_directories("work");
  std::string error;
  auto lib = platform::DynamicLibrary::open(std::string(DROM_SHARED_DIR) + "/libdroma.so", error);
  ASSERT_NE(lib, nullptr) << error;
  auto proc = lib->entry<drom_phase_proc>("DromaProc");
  struct Case {
    const char* name;
    const char* source;
    int result;
    const char* oed;  // null: no property file
  };
  // A missing property file does not by itself mean failure: the last case succeeds without one.
  // In the third the PROPERTY statement is well formed, but the error in the equation after it is
  // enough to withhold the file.
  const std::vector<Case> cases = {
      {"declared", "NAME x;\nPIN 2 = a;\nDECLARE QUARN twoclock [a];\n", 0,
       "DECLARE QUARN twoclock :  [ a ] ;\n"},
      {"not declared", "NAME x;\nPIN 2 = a;\nDECLARE QUARN nothing [a];\n", 1, nullptr},
      {"other errors", "NAME x;\nPIN 2 = a;\nPROPERTY X { y ; };\nb = ;\n", 1, nullptr},
      {"no statements", "NAME x;\nPIN 2 = a;\n", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream("DA000042", std::ios::binary) << c.source;
    std::ofstream("work/x.oed") << "a user's file\n";
    std::vector<std::string> na = {"droma",  "",        std::string(DROM_SHARED_DIR) + "/drom.dl",
                                   "000042", "virtual", "work/x.pld",
                                   "&",      "",        "&"};
    // The pointers lead into the strings of na, which must not change while the call runs. The
    // closing null is not part of the count of 9 passed to the entry.
    std::vector<char*> argv;
    for (std::string& s : na) argv.push_back(s.data());
    argv.push_back(nullptr);
    // Text still buffered from before would otherwise be written into the capture and show up as
    // the compiler's output.
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    const int result = proc(0, 0, 9, argv.data());
    std::fflush(stdout);
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.result) << console;
    EXPECT_EQ(fs::exists("DP000042"), c.oed != nullptr) << console;
    if (c.oed != nullptr) {
      EXPECT_EQ(read_file("DP000042"), c.oed);
    }
    EXPECT_EQ(read_file("work/x.oed"), "a user's file\n");
    // Left in place, these would make the next case see the files of this one. Removing a file
    // that was not made is no error.
    fs::remove("DP000042");
    fs::remove("DB000042");
  }
  fs::current_path(old);
}

}  // namespace property_file_test
}  // namespace drom::parser

// DeMorgan twins and REGISTER_SELECT conversions as the DB writer applies them. Every
// conversion is checked by berkeley-abc: the written register inputs, fed through the
// next-state function of the new register type, must give the next state of the original
// equation (Q+ = D, T $ Q, J & !Q # !K & Q, S # !R & Q).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/common/intermediate_file.hpp"
#include "compiler/phases/parser/db_writer.hpp"
#include "compiler/phases/parser/parser_run_devices.hpp"
#include "compiler/phases/parser/tests/parser_test_support.hpp"
#include "tests/support/design_group_builder.hpp"
#include "tests/support/program_runner.hpp"

namespace drom::parser {
namespace db_writer_conversion_test {

namespace fs = std::filesystem;

const std::string kLibrary = std::string(DROM_SHARED_DIR) + "/drom.dl";

using test_support::full_name;

// A hand-filled table on one device.
class Registers {
 public:
  // "registers": the virtual device's record on an architecture that answers lookups.
  explicit Registers(const std::string& device)
      : messages_(out_.stream()),
        table_(messages_),
        devices_(kLibrary, device == "registers" ? "virtual" : device, messages_),
        with_lookups_(device == "registers") {
    table_.new_group("registers");
  }

  // Splits at the first dot, so "q.d" becomes name "q" with extension "d", and a name without a
  // dot gets an empty extension. A second call for the same name finds the existing symbol and
  // overwrites its type and pin.
  int symbol(const std::string& full, std::uint8_t type = kPinVariable, std::uint16_t pin = 0) {
    const std::size_t dot = full.find('.');
    const int index =
        table_.find_or_create(full.substr(0, dot), dot == std::string::npos ? "" : full.substr(dot + 1));
    table_.symbol(index).type = type;
    table_.symbol(index).pin = pin;
    return index;
  }

  // Right-hand side tokens: names ("!" negated), "(", ")", "&", "#", "$".
  void equation(const std::string& lhs, const std::vector<std::string>& rhs) {
    // The left-hand side and the names on the right must have been created through symbol() first,
    // because both are looked up here and never created.
    Symbol& s = table_.symbol(find(lhs));
    s.has_equation = true;
    // The writer reports an equation whose symbol lacks this flag as a program error, so
    // has_equation alone is not enough.
    s.flags |= kLhsv;
    for (const std::string& t : rhs) s.equation.push_back(token(t));
  }

  Symbol& at(const std::string& full) { return table_.symbol(find(full)); }

  // The options are taken by value because na8 is filled in here from the loaded devices; a value
  // set by the caller is overwritten.
  common::DbFile build(DbWriterOptions options = {}) {
    GroupDeviceList list;
    for (Group& g : table_.groups()) list.push_back(&devices_.require(g));
    options.na8 = devices_.na8();
    if (with_lookups_) {
      // The virtual device lists every register type but answers no lookups on its
      // architecture; the same record as an ordinary architecture answers them.
      const LoadedDevice& loaded = *list.front();
      std::vector<std::uint8_t> bytes = loaded.record().bytes();
      // The offset of the info section is the distance between two pointers into the loaded record
      // itself. It cannot be measured against the copied vector, which is a different buffer, but
      // it holds there too because the copy has the same layout.
      const std::size_t at =
          static_cast<std::size_t>(loaded.record().info().bytes().data() - loaded.record().bytes().data());
      bytes.at(at + common::info_field::kArchKind) = 0;
      // The member keeps the patched device alive while the list and the writer use plain pointers
      // to it. A later build on the same object replaces it.
      patched_ = std::make_unique<LoadedDevice>(loaded.entry(), common::DeviceRecord(std::move(bytes)));
      for (auto& device : list) device = patched_.get();
      options.na8 = false;
    }
    // The result is serialised and parsed again, so the checks see what survives in the file
    // format and not merely what the writer held in memory.
    return common::read_db_file(common::write_db_file(build_db_file(table_, list, options, messages_)));
  }

  std::string output() const { return out_.text(); }
  int errors() const { return messages_.error_count(); }
  int warnings() const { return messages_.warning_count(); }

 private:
  int find(const std::string& full) {
    const std::size_t dot = full.find('.');
    const int index = table_.find(full.substr(0, dot), dot == std::string::npos ? "" : full.substr(dot + 1));
    EXPECT_GE(index, 0) << full;
    return index;
  }

  // Negation is understood on names alone: "!b" becomes the word "b" with the negated flag and the
  // index of the symbol b. The helper has no form for numbers or for a negated parenthesis, so
  // equations in this file must do without them.
  Token token(const std::string& t) {
    Token token;
    if (t == "(") {
      token.code = kLParen;
    } else if (t == ")") {
      token.code = kRParen;
    } else if (t == "&" || t == "#" || t == "$") {
      token.code = t == "&" ? kAnd : (t == "#" ? kOr : kXor);
    } else {
      const bool negated = t[0] == '!';
      token.code = kWord;
      token.text = negated ? t.substr(1) : t;
      token.flags = static_cast<std::uint8_t>(kTokenSymbol | (negated ? kTokenNegated : 0));
      token.symbol = find(token.text);
    }
    return token;
  }

  testing::CapturedOutput out_;
  ParserMessages messages_;
  SymbolTable table_;
  GroupDevices devices_;
  bool with_lookups_;
  std::unique_ptr<LoadedDevice> patched_;
};

// Written records that are not constants, as "name.ext" with their DeMorgan and ff bytes.
struct Record {
  std::string name;
  // The numeric members are ints so that the stream operator prints them as numbers; byte-sized
  // values would come out as characters in a failure message.
  int type;
  int demorg;
  int ff;
  bool operator==(const Record&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Record& r) {
  return os << r.name << " type " << r.type << " demorg " << r.demorg << " ff " << r.ff;
}

std::vector<Record> records(const common::DbGroup& g) {
  std::vector<Record> out;
  // Positions 0 and 1 hold the two constant records, so the design's own symbols start at 2.
  for (std::size_t i = 2; i < g.symbols.size(); ++i) {
    const common::IfileSymbol& s = g.symbols[i];
    out.push_back({full_name(s), s.type, s.demorg, s.ff});
  }
  return out;
}

class Checker {
 public:
  // The process id in the directory name keeps test programs that run at the same time from
  // overwriting one another's files. The destructor removes the directory with all it holds.
  Checker() {
    dir_ = fs::temp_directory_path() / ("db_writer_conversion_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  ~Checker() { fs::remove_all(dir_); }

  // The written outputs (records a conversion replaced left out, as intermediates), as
  // dbdump reads them, with `next_state` appended: a BLIF cover computing the outputs
  // `outputs` from the written nets and the register output q.
  std::string network(common::DbFile file, const std::string& next_state, const std::string& outputs,
                      std::string& inputs) {
    auto& g = file.groups[0];
    // The file was passed by value, so the caller's copy keeps these equations. Symbol records
    // stay in place, since equations refer to them by position and removing one would shift the
    // rest.
    std::erase_if(g.equations, [&](const common::DbEquation& e) {
      return g.symbols[e.ord()].kind() == common::kSymIntermediate;
    });
    const fs::path db = dir_ / "DBconv";
    // The stream is a temporary that closes at the end of this statement, so the DB is completely
    // on disk before dbdump opens it.
    std::ofstream(db, std::ios::binary) << common::write_db_file(file);
    const test_support::ProgramRun run =
        test_support::run_captured(DROM_DBDUMP, {"--blif", db.string()}, dir_);
    EXPECT_EQ(run.status, 0) << run.err;
    std::istringstream in(run.out);
    std::ostringstream out;
    std::set<std::string> names;
    for (std::string line; std::getline(in, line);) {
      // The names go through a set, which sorts them and keeps q single when the written equations
      // already read it. The same list goes back to the caller, each name after a space, so that
      // the reference model can declare identical inputs.
      if (line.rfind(".inputs", 0) == 0) {
        std::istringstream words(line.substr(7));
        for (std::string w; words >> w;) names.insert(w);
        // The next-state covers for T, JK and SR read q even where no written equation does, so it
        // has to be declared in any case.
        names.insert("q");
        inputs.clear();
        for (const std::string& n : names) inputs += " " + n;
        out << ".inputs" << inputs << "\n";
      } else if (line.rfind(".outputs", 0) == 0) {
        // Replacing the outputs turns nets such as q.d into internal ones, so the comparison sees
        // the next state and not the register inputs, which have no counterpart in the reference.
        out << ".outputs " << outputs << "\n";
      } else if (line == ".end") {
        // The cover must stand inside the model, so it is inserted just before the line that
        // closes it.
        out << next_state << ".end\n";
      } else {
        out << line << "\n";
      }
    }
    return out.str();
  }

  // 0 equivalent, 1 not, 77 berkeley-abc missing.
  int equivalent(const std::string& written, const std::string& reference) {
    // Both files are written through temporaries that close at once, so the script reads them
    // complete. The names are reused, and a later call overwrites the earlier pair.
    std::ofstream(dir_ / "written.blif") << written;
    std::ofstream(dir_ / "reference.blif") << reference;
    const test_support::ProgramRun abc =
        test_support::run_captured("/bin/sh",
                                   {std::string(DROM_SOURCE_DIR) + "/tests/abc_equivalent.sh",
                                    (dir_ / "written.blif").string(), (dir_ / "reference.blif").string()},
                                   dir_);
    // Any other status means the script itself failed; the test then fails with its output shown
    // instead of taking the status for a verdict.
    EXPECT_TRUE(abc.status == 0 || abc.status == 1 || abc.status == 77) << abc.out << abc.err;
    return abc.status;
  }

 private:
  fs::path dir_;
};

// Next-state covers over the written nets and q, output "qn" (or "qn2").
std::string next_of_d(const std::string& d, const std::string& out = "qn") {
  // A BLIF cover lists input patterns that give 1, with the columns in the order of the names. The
  // single row "1 1" makes this one a plain copy of the D net.
  return ".names " + d + " " + out + "\n1 1\n";
}
// The rows 10 and 01 are the exclusive or of T and q: the register toggles when T is 1 and holds
// when T is 0.
std::string next_of_t(const std::string& t, const std::string& out = "qn") {
  return ".names " + t + " q " + out + "\n10 1\n01 1\n";
}
// Columns are J, K, q. Row 1-0 sets a cleared register and row -01 holds a set one while K is 0.
// With J, K and q all 1 no row matches, so the register toggles to 0.
std::string next_of_jk(const std::string& j, const std::string& k) {
  return ".names " + j + " " + k + " q qn\n1-0 1\n-01 1\n";
}
// Columns are S, R, q. Unlike J, S gives 1 whatever R and q are (row 1--), and row -01 holds a set
// register while R is 0.
std::string next_of_sr(const std::string& s, const std::string& r) {
  return ".names " + s + " " + r + " q qn\n1-- 1\n-01 1\n";
}

// The first register input in file order ("r" before "s") is converted; its partner is
// kept under the "." name.
struct Conversion {
  const char* label;
  std::vector<std::pair<std::string, std::vector<std::string>>> equations;  // register inputs of q
  // The cases use 1 for D, 2 for T, 3 for JK, 4 for SR and 5 for D and T side by side.
  int level;                                                                // REGISTER_SELECT q
  std::vector<Record> written;  // records of q after the conversion
  std::string next_state;       // cover(s) of the written inputs
  std::string outputs;          // "qn", or "qn qn2"
  std::string original;         // the original next state over a b q, output qn (and qn2)
};

constexpr int kPinOut = kPinExtension;

TEST(DbWriterConversion, EveryRegisterTypeKeepsTheNextState) {
  const std::string d_of_and = ".names a b q qn\n11- 1\n";                // D = a & b
  const std::string d_of_xor = ".names a b q qn\n10- 1\n01- 1\n";         // D = a $ b
  // For T = a & b, row 110 toggles a cleared register to 1, while 0-1 and -01 hold a set one
  // because T is 0. The pattern 111 is absent: there the register toggles to 0.
  const std::string t_of_and = ".names a b q qn\n110 1\n0-1 1\n-01 1\n";  // (a & b) $ q
  // J = a, K = b: a & !q # !b & q
  const std::string jk_ab = ".names a b q qn\n1-0 1\n-01 1\n";
  // S = a & !b, R = !a & b (never both): S # !R & q
  const std::string sr_ab = ".names a b q qn\n10- 1\n-01 1\n111 1\n";
  // At level 5 the register input given by the design keeps ff 5 and the added one carries its own
  // type number, 2 for T or 1 for D. Both references then describe the same function under qn and
  // qn2, so each of the two inputs must produce the right next state by itself.
  const std::vector<Conversion> cases = {
      {"D to T", {{"q.d", {"a", "&", "b"}}}, 2, {{"q.t", kPinOut, 0, 2}}, next_of_t("q.t"), "qn", d_of_and},
      {"D to JK",
       {{"q.d", {"a", "$", "b"}}},
       3,
       {{"q.j", kPinOut, 0, 3}, {"q.k", kPinOut, 0, 3}},
       next_of_jk("q.j", "q.k"),
       "qn",
       d_of_xor},
      {"D to SR",
       {{"q.d", {"a", "$", "b"}}},
       4,
       {{"q.s", kPinOut, 0, 4}, {"q.r", kPinOut, 0, 4}},
       next_of_sr("q.s", "q.r"),
       "qn",
       d_of_xor},
      {"T to D", {{"q.t", {"a", "&", "b"}}}, 1, {{"q.d", kPinOut, 0, 1}}, next_of_d("q.d"), "qn", t_of_and},
      {"T to JK",
       {{"q.t", {"a", "&", "b"}}},
       3,
       {{"q.j", kPinOut, 0, 3}, {"q.k", kPinOut, 0, 3}},
       next_of_jk("q.j", "q.k"),
       "qn",
       t_of_and},
      {"T to SR",
       {{"q.t", {"a", "&", "b"}}},
       4,
       {{"q.s", kPinOut, 0, 4}, {"q.r", kPinOut, 0, 4}},
       next_of_sr("q.s", "q.r"),
       "qn",
       t_of_and},
      {"JK to D",
       {{"q.j", {"a"}}, {"q.k", {"b"}}},
       1,
       {{"q.d", kPinOut, 0, 1}, {".q.k", kIntermediate, 0, 0}},
       next_of_d("q.d"),
       "qn",
       jk_ab},
      {"JK to T",
       {{"q.j", {"a"}}, {"q.k", {"b"}}},
       2,
       {{"q.t", kPinOut, 0, 2}, {".q.k", kIntermediate, 0, 0}},
       next_of_t("q.t"),
       "qn",
       jk_ab},
      {"SR to D",
       {{"q.s", {"a", "&", "!b"}}, {"q.r", {"!a", "&", "b"}}},
       1,
       {{"q.d", kPinOut, 0, 1}, {".q.s", kIntermediate, 0, 0}},
       next_of_d("q.d"),
       "qn",
       sr_ab},
      {"SR to T",
       {{"q.s", {"a", "&", "!b"}}, {"q.r", {"!a", "&", "b"}}},
       2,
       {{"q.t", kPinOut, 0, 2}, {".q.s", kIntermediate, 0, 0}},
       next_of_t("q.t"),
       "qn",
       sr_ab},
      {"D kept, T added (level 5)",
       {{"q.d", {"a", "&", "b"}}},
       5,
       {{"q.d", kPinOut, 0, 5}, {"q.t", kPinOut, 0, 2}},
       next_of_d("q.d") + next_of_t("q.t", "qn2"),
       "qn qn2",
       d_of_and + ".names a b q qn2\n11- 1\n"},
      {"T kept, D added (level 5)",
       {{"q.t", {"a", "&", "b"}}},
       5,
       {{"q.d", kPinOut, 0, 1}, {"q.t", kPinOut, 0, 5}},
       next_of_d("q.d") + next_of_t("q.t", "qn2"),
       "qn qn2",
       t_of_and + ".names a b q qn2\n110 1\n0-1 1\n-01 1\n"},
  };
  Checker checker;
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh table per case starts the error and warning counts at zero, which the exact count of
    // one warning below relies on.
    Registers r("registers");
    r.symbol("a");
    r.symbol("b");
    r.symbol("q");
    for (const auto& [lhs, rhs] : c.equations) r.symbol(lhs, kPinOut);
    for (const auto& [lhs, rhs] : c.equations) r.equation(lhs, rhs);
    // The level is requested on the base symbol q, not on its inputs; the writer has to carry it
    // over to the records it produces.
    r.at("q").ff = static_cast<std::uint16_t>(c.level);
    const common::DbFile file = r.build();
    EXPECT_EQ(r.errors(), 0) << r.output();
    EXPECT_EQ(r.warnings(), 1) << r.output();  // the missing header items only

    std::vector<Record> of_q;
    for (const Record& rec : records(file.groups[0])) {
      if (rec.name == "q") {
        EXPECT_EQ(rec.ff, 0) << "the level moves to the register input";
      } else if (rec.name.rfind("q.", 0) == 0 || rec.name.rfind(".q.", 0) == 0) {
        of_q.push_back(rec);
      }
    }
    std::vector<Record> expected = c.written;
    // Both sides are sorted because the case table lists records in reading order, S before R for
    // instance, while the file puts q.r first.
    auto by_name = [](const Record& x, const Record& y) { return x.name < y.name; };
    std::sort(of_q.begin(), of_q.end(), by_name);
    std::sort(expected.begin(), expected.end(), by_name);
    EXPECT_EQ(of_q, expected);

    std::string inputs;
    // This call has to come before the reference is built, since it fills `inputs` with the names
    // both models must declare.
    const std::string written = checker.network(file, c.next_state, c.outputs, inputs);
    const std::string reference =
        ".model ref\n.inputs" + inputs + "\n.outputs " + c.outputs + "\n" + c.original + ".end\n";
    const int result = checker.equivalent(written, reference);
    // GTEST_SKIP returns from the test function, so without berkeley-abc the loop ends at the
    // first case, after its record checks.
    if (result == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(result, 0) << written << reference;
  }
}

TEST(DbWriterConversion, UnsupportedLevelWarnsAndLeavesTheRegister) {
  Registers r("syn16a");  // "d" only
  r.symbol("a", kPinVariable, 2);
  r.symbol("q", kPinVariable, 12);
  r.symbol("q.d", kPinOut, 12);
  r.equation("q.d", {"a"});
  // Level 2 asks for a T register, which syn16a does not list. The expected records have ff 0 on
  // both q and q.d, so a refused request leaves no level behind anywhere.
  r.at("q").ff = 2;
  const common::DbFile file = r.build();
  EXPECT_NE(r.output().find("[0050da] Please note: invalid register type conversion: q\n"), std::string::npos)
      << r.output();
  const std::vector<Record> expected = {
      {"a", kPinVariable, 0, 0}, {"q", kPinVariable, 0, 0}, {"q.d", kPinOut, 0, 0}};
  EXPECT_EQ(records(file.groups[0]), expected);
}

// ---- DeMorgan levels ------------------------------------------------------------------

struct Settlement {
  const char* label;
  const char* device;
  std::string output;  // the assigned symbol, pin 12
  int level;           // DEMORGAN level given, -1: none
  int option_k;
  bool warned;
  std::vector<Record> written;  // the output and its twin
};

TEST(DbWriterDemorgan, LevelsAreSettledAgainstTheCell) {
  // A twin appears when the settled level is exactly 2: the output goes back to 0 and the twin
  // carries the 2. Level 1 together with option k 2 settles at 3 and stays on the output itself.
  // The suffix belongs to the base name, so the twin of y.d is y$demorg.d and not y.d$demorg.
  const std::vector<Settlement> cases = {
      {"level 2 on a programmable cell: a twin",
       "syn16p",
       "y",
       2,
       0,
       false,
       {{"y", kPinVariable, 0, 0}, {"y$demorg", kPinVariable, 2, 0}}},
      {"level 1 kept", "syn16p", "y", 1, 0, false, {{"y", kPinVariable, 1, 0}}},
      {"option k 2 makes a twin",
       "syn16p",
       "y",
       -1,
       2,
       false,
       {{"y", kPinVariable, 0, 0}, {"y$demorg", kPinVariable, 2, 0}}},
      {"option k 2 into level 1 is 3, no twin", "syn16p", "y", 1, 2, false, {{"y", kPinVariable, 3, 0}}},
      {"fixed polarity resets with warning 48", "syn16a", "y.d", 2, 0, true, {{"y.d", kPinOut, 0, 0}}},
      {"fixed polarity and option k warn too", "syn16a", "y.d", -1, 1, true, {{"y.d", kPinOut, 0, 0}}},
      {"no cell for the output: level 0, no warning",
       "syn16a",
       "y.oe",
       2,
       0,
       false,
       {{"y.oe", kPinOut, 0, 0}}},
      {"virtual device: no fixed polarity",
       "virtual",
       "y.d",
       2,
       0,
       false,
       {{"y.d", kPinOut, 0, 0}, {"y$demorg.d", kPinOut, 2, 0}}},
  };
  for (const Settlement& c : cases) {
    SCOPED_TRACE(c.label);
    Registers r(c.device);
    r.symbol("a", kPinVariable, 2);
    const bool plain = c.output.find('.') == std::string::npos;
    r.symbol(c.output, plain ? kPinVariable : kPinOut, 12);
    r.equation(c.output, {"a"});
    // kDemorgGiven records that the design stated a level. With -1 the field is left untouched, so
    // option k is the sole source of a level in those cases.
    if (c.level >= 0) r.at(c.output).demorg = static_cast<std::uint8_t>(kDemorgGiven | c.level);
    const common::DbFile file = r.build({.demorgan = c.option_k});
    const bool warned =
        r.output().find("[0048da] Please note: fixed polarity device, reset DeMorgan level to 0: y\n") !=
        std::string::npos;
    EXPECT_EQ(warned, c.warned) << r.output();
    EXPECT_EQ(r.errors(), 0) << r.output();
    std::vector<Record> written = records(file.groups[0]);
    std::erase_if(written, [](const Record& x) { return x.name == "a"; });
    EXPECT_EQ(written, c.written);
    // A twin shares the equation: the mapping phase rewrites it.
    const auto& g = file.groups[0];
    if (c.written.size() == 2) {
      ASSERT_EQ(g.equations.size(), 2u);
      EXPECT_EQ(g.equations[0].body, g.equations[1].body);
    }
  }
}

// The twin's equation is written as its own network: the same function as the output.
TEST(DbWriterDemorgan, TwinEquationIsTheOutputsOwn) {
  Registers r("syn16p");
  r.symbol("a", kPinVariable, 2);
  r.symbol("b", kPinVariable, 3);
  r.symbol("y", kPinVariable, 12);
  r.equation("y", {"a", "#", "!b"});
  r.at("y").demorg = kDemorgGiven | 2;
  Checker checker;
  std::string inputs;
  // No next-state cover is needed here, as the outputs themselves are compared. The network still
  // declares q as an input, and so does the reference through the shared list; neither side uses
  // it.
  const std::string written = checker.network(r.build(), "", "y y$demorg", inputs);
  const std::string reference =
      ".model ref\n.inputs" + inputs +
      "\n.outputs y y$demorg\n.names a b y\n1- 1\n-0 1\n.names a b y$demorg\n1- 1\n-0 1\n.end\n";
  const int result = checker.equivalent(written, reference);
  if (result == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(result, 0) << written;
}

// A twin name must stay whole in the file and must not be taken: else error 52 (too
// long) or 14 (taken) naming the twin, and the output keeps level 0 without a twin.
TEST(DbWriterDemorgan, TwinNamesNeverCollide) {
  struct Case {
    const char* label;
    std::string name;
    std::string other;  // another symbol of the group, or empty
    const char* message;
    std::vector<std::string> written;
  };
  // The suffix "$demorg" has 7 characters, so 24 + 7 = 31 just fits and 25 + 7 = 32 does not.
  // Cutting the 32 characters to 31 would give n25 + "$demor", which is why that very name is the
  // other symbol in the second case.
  const std::string n24(24, 'x');
  const std::string n25 = n24 + "y";
  const std::string n26 = n25 + "z";
  const std::vector<Case> cases = {
      {"24 characters: the twin has 31", n24, "", nullptr, {n24, n24 + "$demorg"}},
      {"25 characters: the twin would be cut",
       n25,
       n25 + "$demor",
       "[0052da] name longer than 31 characters:  ",
       {n25, n25 + "$demor"}},
      {"26 characters", n26, "", "[0052da] name longer than 31 characters:  ", {n26}},
      {"the twin name is taken",
       "y",
       "y$demorg",
       "[0014da] variable already declared:  y$demorg",
       {"y", "y$demorg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Registers r("syn16p");
    r.symbol("a", kPinVariable, 2);
    r.symbol(c.name, kPinVariable, 12);
    if (!c.other.empty()) r.symbol(c.other, kPinVariable, 13);
    r.equation(c.name, {"a"});
    r.at(c.name).demorg = kDemorgGiven | 2;
    const common::DbFile file = r.build();
    std::vector<std::string> written;
    for (const Record& rec : records(file.groups[0]))
      if (rec.name != "a") written.push_back(rec.name);
    std::sort(written.begin(), written.end());
    std::vector<std::string> expected = c.written;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(written, expected);
    EXPECT_EQ(r.errors(), c.message != nullptr ? 1 : 0) << r.output();
    if (c.message != nullptr) {
      // The text for error 52 ends before the name, so the uncut twin name is appended: the
      // message must show the full name that was refused. The text for error 14 already includes
      // it.
      const std::string text = std::string(c.message).find("0052") != std::string::npos
                                   ? std::string(c.message) + c.name + "$demorg"
                                   : std::string(c.message);
      EXPECT_NE(r.output().find(text), std::string::npos) << r.output();
    }
  }
}

}  // namespace db_writer_conversion_test
}  // namespace drom::parser

namespace drom::parser {
namespace db_writer_conversion_test {

// The virtual device answers 0 to every extension lookup, but its extension list is
// complete: every register type it lists can be selected.
TEST(DeviceRegisterLevels, FollowTheExtensionListOnEveryArchitecture) {
  struct Case {
    const char* device;
    std::vector<bool> levels;  // 0..5
  } cases[] = {
      {"virtual", {true, true, true, true, true, true}},
      {"syn16a", {true, true, false, false, false, false}},
      {"syn16p", {true, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    common::DeviceLibrary library;
    ASSERT_EQ(library.open(common::kDlInterface, std::string(DROM_SHARED_DIR) + "/drom.dl"),
              common::DlOpenResult::Opened);
    ASSERT_TRUE(library.find_device(c.device));
    ASSERT_TRUE(library.load_record());
    LoadedDevice device(library.found(), library.take_record());
    // Level 0 selects no register type, so it is accepted even by syn16p, which refuses all five
    // others. The fresh library per device matters because take_record() hands the loaded record
    // over to the device.
    for (int level = 0; level <= 5; ++level) {
      EXPECT_EQ(device.supports_register_level(level), c.levels[static_cast<std::size_t>(level)]) << level;
    }
  }
}

}  // namespace db_writer_conversion_test
}  // namespace drom::parser

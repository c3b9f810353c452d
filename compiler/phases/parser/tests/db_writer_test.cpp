// The design as DB records, from symbol tables filled by hand as the statements would
// fill them. Every check reads the written bytes back; equations are also handed to
// dbdump and berkeley-abc, which compare the written network with an independent one.
#include "compiler/phases/parser/db_writer.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "compiler/common/intermediate_file.hpp"
#include "compiler/phases/parser/parser_run_devices.hpp"
#include "compiler/phases/parser/tests/parser_test_support.hpp"
#include "tests/support/design_group_builder.hpp"
#include "tests/support/numbered_name.hpp"
#include "tests/support/program_runner.hpp"

namespace drom::parser {
namespace db_writer_test {

namespace fs = std::filesystem;
using common::ExprOp;
using test_support::numbered;

const std::string kLibrary = std::string(DROM_SHARED_DIR) + "/drom.dl";

// A table filled by hand, its device, and the DB it writes (read back from bytes).
class Design {
 public:
  Design() : messages_(out_.stream()), table_(messages_), devices_(kLibrary, "syn16a", messages_) {
    table_.new_group("design");
  }

  Group& group() { return table_.current_group(); }
  Group& new_group(const std::string& name) { return table_.new_group(name); }

  // "name" or "name.ext"; type and pin as a declaration gives them.
  int symbol(const std::string& full, std::uint8_t type = kPinVariable, std::uint16_t pin = 0,
             std::uint8_t flags = 0) {
    // Splits at the first dot and finds or creates the symbol. On a repeated call type and pin are
    // replaced, but flags are added to those already set.
    const std::size_t dot = full.find('.');
    const int index =
        table_.find_or_create(full.substr(0, dot), dot == std::string::npos ? "" : full.substr(dot + 1));
    Symbol& s = table_.symbol(index);
    s.type = type;
    s.pin = pin;
    s.flags |= flags;
    return index;
  }

  // An equation from tokens: names ("!" for negated), "(", "!(", ")", "&", "#", "$", "0",
  // "1". The left-hand symbol is marked assigned unless `assigned` is false.
  void equation(const std::string& lhs, const std::vector<std::string>& rhs, bool assigned = true) {
    // The symbol must exist already. Tokens are appended, so a second call for the same symbol
    // would extend its equation and not replace it.
    Symbol& s = table_.symbol(find(lhs));
    s.has_equation = true;
    if (assigned) s.flags |= kLhsv;
    for (const std::string& t : rhs) s.equation.push_back(token(t));
  }

  // Member tokens of a field or group as the statements leave them: names, each
  // optionally followed by an extension token.
  void members(const std::string& field, const std::vector<std::string>& names) {
    // Unlike equation(), this stores bare text: the tokens carry no symbol index and no symbol
    // flag, so the writer has to resolve the names itself. "b.OE" becomes the word "b" followed by
    // the extension "OE", with its case kept. The assigned flag is not set either.
    Symbol& s = table_.symbol(find(field));
    s.has_equation = true;
    for (const std::string& full : names) {
      const std::size_t dot = full.find('.');
      Token name;
      name.code = kWord;
      name.text = full.substr(0, dot);
      s.equation.push_back(name);
      if (dot != std::string::npos) {
        Token ext;
        ext.code = kExtension;
        ext.text = full.substr(dot + 1);
        s.equation.push_back(ext);
      }
    }
  }

  common::DbFile build(const DbWriterOptions& options = {}) {
    GroupDeviceList list;
    for (Group& g : table_.groups()) list.push_back(&devices_.require(g));
    return build_with(list, options);
  }

  // Kept apart from build() so that a test can hand in its own device list, such as one with a
  // null entry.
  common::DbFile build_with(const GroupDeviceList& list, const DbWriterOptions& options = {}) {
    // Writing to bytes and reading them back means the tests check the stored form, including any
    // cutting of texts or names on the way.
    return common::read_db_file(common::write_db_file(build_db_file(table_, list, options, messages_)));
  }

  std::string output() const { return out_.text(); }
  int errors() const { return messages_.error_count(); }
  int warnings() const { return messages_.warning_count(); }
  SymbolTable& table() { return table_; }

 private:
  int find(const std::string& full) {
    const std::size_t dot = full.find('.');
    const int index = table_.find(full.substr(0, dot), dot == std::string::npos ? "" : full.substr(dot + 1));
    EXPECT_GE(index, 0) << full;
    return index;
  }

  Token token(const std::string& t) {
    Token token;
    if (t == "(" || t == "!(") {
      token.code = kLParen;
      // A negated parenthesis is one token with a flag, in the same way as a negated name; there
      // is no separate token for the exclamation mark.
      token.flags = t == "!(" ? kTokenNegated : 0;
    } else if (t == ")") {
      token.code = kRParen;
    } else if (t == "&" || t == "#" || t == "$") {
      token.code = t == "&" ? kAnd : (t == "#" ? kOr : kXor);
    } else if (t == "0" || t == "1") {
      token.code = kDigits;
      token.flags = kTokenNumber;
      // Numbers are carried in the value and the number flag, with no text and no symbol lookup,
      // so "0" and "1" need not be declared.
      token.number.value = t == "1" ? 1 : 0;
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
};

using test_support::full_name;

// ---- header ----------------------------------------------------------------------------

struct HeaderCase {
  const char* label;
  std::vector<std::pair<int, std::string>> items;
  // The texts in the order the file must have them, which does not depend on the order of `items`.
  std::vector<std::string> texts;
  bool warned;
};

TEST(DbWriterHeader, RequiredItemsAreCompletedWithOneWarning) {
  const std::string x = "xxxxxx";
  // The written order is name, part number, revision, date, designer, company, assembly, location,
  // so a company given first still comes sixth. A required item that is absent becomes "xxxxxx".
  // When REV and REVISION are both given, both are written, the short form first, which makes nine
  // texts instead of eight. An item with an empty value counts as given and causes no warning.
  const std::vector<HeaderCase> cases = {
      {"no items", {}, {x, x, x, x, x, x, x, x}, true},
      {"all required",
       {{kCompany, "acme"},
        {kName, "alu"},
        {kPartno, "p1"},
        {kRevision, "2"},
        {kDate, "d"},
        {kDesigner, "me"},
        {kAssy, "a"},
        {kLocation, "l"}},
       {"alu", "p1", "2", "d", "me", "acme", "a", "l"},
       false},
      {"short forms stand in for the long ones",
       {{kName, "alu"},
        {kPartno, "p1"},
        {kRev, "3"},
        {kDate, "d"},
        {kDesigner, "me"},
        {kCompany, "c"},
        {kAssembly, "asm"},
        {kLoc, "u7"}},
       {"alu", "p1", "3", "d", "me", "c", "asm", "u7"},
       false},
      {"REV and REVISION both, REV first",
       {{kRevision, "r2"}, {kRev, "r1"}},
       {x, x, "r1", "r2", x, x, x, x, x},
       true},
      {"an empty value is an empty text",
       {{kName, ""},
        {kPartno, "p"},
        {kRevision, "1"},
        {kDate, "d"},
        {kDesigner, "e"},
        {kCompany, "c"},
        {kAssy, "a"},
        {kLocation, "l"}},
       {"", "p", "1", "d", "e", "c", "a", "l"},
       false},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.label);
    Design d;
    for (const auto& [code, value] : c.items) d.group().add_header_item(code, value);
    const common::DbFile file = d.build();
    ASSERT_EQ(file.groups.size(), 1u);
    EXPECT_EQ(file.groups[0].texts, c.texts);
    // One warning covers a group however many items it lacks: the case without items misses all
    // eight and still expects a count of 1.
    EXPECT_EQ(d.warnings(), c.warned ? 1 : 0);
    const bool printed =
        d.output().find("[0022da] Please note: missing header item(s)\n") != std::string::npos;
    EXPECT_EQ(printed, c.warned) << d.output();
    EXPECT_EQ(d.errors(), 0);
  }
}

TEST(DbWriterHeader, EachGroupIsCompletedAndWarnedOnItsOwn) {
  Design d;
  d.group().add_header_item(kName, "first");
  Group& second = d.new_group("second");
  for (int code : {kName, kPartno, kRevision, kDate, kDesigner, kCompany, kAssy, kLocation})
    second.add_header_item(code, "v");
  Group& third = d.new_group("third");
  third.add_header_item(kName, "third");
  const common::DbFile file = d.build();
  ASSERT_EQ(file.groups.size(), 3u);
  // The first and third groups have nothing but a name and are warned about once each; the
  // complete second group adds no warning.
  EXPECT_EQ(d.warnings(), 2);
  EXPECT_EQ(file.groups[0].header.name, "design");
  EXPECT_EQ(file.groups[1].header.name, "second");
  EXPECT_EQ(file.groups[1].texts, std::vector<std::string>(8, "v"));
  EXPECT_EQ(file.groups[2].texts.front(), "third");
}

struct FormatCase {
  const char* label;
  std::optional<std::string> format;
  int option_m;
  int min_statement;  // level given by MIN to one symbol, -1: none
  const char* text;
};

TEST(DbWriterHeader, FormatTextOrTheMinimizationIndicator) {
  // The indicator turns from ":" to "." once a level above 1 is in force, whether from option m or
  // from MIN on a single symbol; levels 0 and 1 keep ":". A FORMAT text replaces the indicator
  // even at level 4, and is cut to its first 15 characters, here "a" to "o".
  const std::vector<FormatCase> cases = {
      {"default level", std::nullopt, 1, -1, ":"},
      {"option m0", std::nullopt, 0, -1, ":"},
      {"option m3", std::nullopt, 3, -1, "."},
      {"MIN 2 on a symbol", std::nullopt, 1, 2, "."},
      {"MIN 1 only", std::nullopt, 0, 1, ":"},
      {"FORMAT wins", std::string("jh"), 4, -1, "jh"},
      {"FORMAT cut to 15", std::string("abcdefghijklmnopqrst"), 1, -1, "abcdefghijklmno"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.label);
    Design d;
    d.group().format = c.format;
    if (c.min_statement >= 0)
      d.symbol("a", kPinVariable, 2, static_cast<std::uint8_t>(kMinlSet | c.min_statement));
    const common::DbFile file = d.build({.default_min_level = c.option_m});
    EXPECT_EQ(file.groups[0].header.text, c.text);
  }
}

TEST(DbWriterHeader, DeviceEntryIsTheLibrarysOwnAndAMissingOneIsInternal) {
  Design d;
  const common::DbFile file = d.build();
  EXPECT_EQ(file.groups[0].header.device.name(), "syn16a");
  EXPECT_TRUE(file.groups[0].header.device.in_use());
  EXPECT_GT(file.groups[0].header.device.size(), 0u);

  Design without;
  // A group whose device pointer is null stops the writer with a fatal error. The message is
  // printed before the throw, so the output can still be read afterwards.
  EXPECT_THROW(without.build_with({nullptr}), common::FatalError);
  EXPECT_NE(without.output().find("[1042da] program error:  \n"), std::string::npos) << without.output();
}

// ---- symbols ---------------------------------------------------------------------------

TEST(DbWriterSymbols, RecordsFollowTheNameAndExtensionOrder) {
  Design d;
  // Created in an order unlike the written one.
  for (const char* name : {"q.oe", "b", "a10", "q", "a9", "a01", "a1", "A1", "q.d", "q.ar", "q1", "q$demorg"})
    d.symbol(name);
  const common::DbFile file = d.build();
  const auto& symbols = file.groups[0].symbols;
  // Twelve created symbols and the two constant records, which always take the first two positions
  // in the file.
  ASSERT_EQ(symbols.size(), 14u);
  EXPECT_EQ(symbols[0], common::constant_symbol(0));
  EXPECT_EQ(symbols[1], common::constant_symbol(1));
  std::vector<std::string> names;
  for (std::size_t i = 2; i < symbols.size(); ++i) {
    names.push_back(full_name(symbols[i]));
    // Equations name a record by its ord, so ord must equal the position after sorting, whatever
    // the order of creation was.
    EXPECT_EQ(symbols[i].ord, i);
  }
  // Indexed names by stem and number (the shorter first); otherwise as text; then the
  // empty extension, one letter, longer ones.
  EXPECT_EQ(names, (std::vector<std::string>{"A1", "a1", "a01", "a9", "a10", "b", "q", "q.d", "q.ar", "q.oe",
                                             "q$demorg", "q1"}));
}

struct MinlCase {
  const char* symbol;
  std::uint8_t type;
  // This byte holds the polarity and use marks together with the minimization level, which is why
  // the expected values combine a mark with a number.
  std::uint8_t flags;  // as the statements leave them
  std::uint8_t written;
};

TEST(DbWriterSymbols, MinimizationLevelDefaults) {
  // The default of 3 comes from option m and is merged with the marks already present: kDpol stays
  // next to the 3. A level given by MIN wins over both defaults, so MIN 4 holds on m.oe, where a
  // control extension would otherwise get 1. MIN 0 counts as given because of kMinlSet, not
  // because of its value.
  const std::vector<MinlCase> cases = {
      {"a", kPinVariable, 0, 3},  // option m
      {"p", kPinVariable, kDpol, kDpol | 3},
      {"a.oe", kPinExtension, 0, 1},  // control extensions keep 1
      {"a.ck", kPinExtension, 0, 1},
      {"a.iockmux", kPinExtension, 0, 1},
      {"a.d", kPinExtension, kLpol, kLpol | 3},
      {"m", kPinVariable, kMinlSet | 0, kMinlSet | 0},  // MIN 0 stays 0
      {"m.oe", kPinExtension, kMinlSet | 4, kMinlSet | 4},
      {"f", kFieldVariable, 0, 0},  // fields and groups have none
      {"g", kGroupVariable, 0, 0},
      {"t", kIntermediate, kRhsv, kRhsv | 3},
  };
  Design d;
  for (const MinlCase& c : cases) d.symbol(c.symbol, c.type, 0, c.flags);
  const common::DbFile file = d.build({.default_min_level = 3});
  for (const MinlCase& c : cases) {
    SCOPED_TRACE(c.symbol);
    // Records are searched by name, so without this flag a symbol missing from the file would pass
    // with none of its expectations run.
    bool seen = false;
    for (const auto& s : file.groups[0].symbols) {
      if (full_name(s) != c.symbol || s.kind() == common::kSymConstant0 || s.kind() == common::kSymConstant1)
        continue;
      seen = true;
      EXPECT_EQ(s.flags, c.written);
      EXPECT_EQ(s.type, c.type);
    }
    EXPECT_TRUE(seen);
  }
}

TEST(DbWriterSymbols, PinsAndLevelsAreCopied) {
  Design d;
  const int q = d.symbol("q", kPinVariable, 14, kDpol);
  // Level 2 would add a twin, and a REGISTER_SELECT level moves to the register inputs
  // (db_writer_conversion_test.cpp); a symbol without an equation keeps level 1.
  d.table().symbol(q).demorg = kDemorgGiven | 1;
  d.symbol("n", kNodeVariable, 17);
  const common::DbFile file = d.build();
  const auto& s = file.groups[0].symbols;
  // Two constants, then n and q. The node sorts before q although it was created after it, so its
  // record is at position 2.
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(full_name(s[2]), "n");
  EXPECT_EQ(s[2].pin, 17);
  EXPECT_EQ(s[2].type, kNodeVariable);
  EXPECT_EQ(s[3].pin, 14);
  EXPECT_EQ(s[3].demorg, 1);
}

// ---- equations -------------------------------------------------------------------------

ExprOp sym(std::uint32_t ord, bool negated = false) {
  // Builds the record for a reference to the symbol at position `ord`. Negation is the pol bit on
  // the reference itself, not a record of its own.
  return {common::kOpSymbol, static_cast<std::uint8_t>(common::kOpSym | (negated ? common::kOpPol : 0)), ord};
}
constexpr ExprOp kOpen{common::kOpOpen, 0, 0};
// A negated group carries the pol bit on its opening record; the closing record is the same for
// both kinds.
constexpr ExprOp kNotOpen{common::kOpOpen, common::kOpPol, 0};
constexpr ExprOp kClose{common::kOpClose, 0, 0};
constexpr ExprOp kAndOp{common::kOpAnd, 0, 0};
constexpr ExprOp kOrOp{common::kOpOr, 0, 0};

TEST(DbWriterEquations, RecordsInInfixOrderWithIntermediatesInParentheses) {
  Design d;
  // Ords: a 2, b 3, c 4, t 5, u 6, y 7, z 8.
  for (const char* n : {"a", "b", "c", "y", "z"}) d.symbol(n);
  d.symbol("t", kIntermediate);
  d.symbol("u", kIntermediate, 0, kLpol);
  d.equation("t", {"b", "#", "c"});
  d.equation("u", {"a", "&", "b"});  // !u = a & b
  d.equation("y", {"t", "&", "a"});
  // Covers the four ways to meet a polarity. t has no kLpol, so !t opens with pol. u is declared
  // with kLpol, so its stored expression a & b is the meaning of !u: plain u opens with pol and !u
  // opens without. The last term negates a parenthesis written in the equation, not an
  // intermediate.
  d.equation("z", {"!t", "#", "u", "#", "!u", "#", "!(", "a", ")"});
  const common::DbFile file = d.build();
  ASSERT_EQ(d.errors(), 0) << d.output();
  const auto& eqs = file.groups[0].equations;
  ASSERT_EQ(eqs.size(), 4u);  // t, u, y, z in ord order
  EXPECT_EQ(eqs[0].ord(), 5u);
  // A body is enclosed in one outer pair of parentheses even when the equation has none.
  EXPECT_EQ(eqs[0].body, (std::vector<ExprOp>{kOpen, sym(3), kOrOp, sym(4), kClose}));
  EXPECT_EQ(eqs[1].ord(), 6u);
  EXPECT_EQ(eqs[2].ord(), 7u);
  // The head names the assigned symbol in the same record form, with the own bit telling it from a
  // reference inside a body.
  EXPECT_EQ(eqs[2].head, (ExprOp{common::kOpSymbol, common::kOpSym | common::kOpOwn, 7}));
  EXPECT_EQ(eqs[2].body,
            (std::vector<ExprOp>{kOpen, kOpen, sym(3), kOrOp, sym(4), kClose, kAndOp, sym(2), kClose}));
  // A reference whose polarity differs from the intermediate's lpol opens with pol.
  EXPECT_EQ(eqs[3].body,
            (std::vector<ExprOp>{kOpen,  kNotOpen, sym(3), kOrOp,    sym(4), kClose, kOrOp,  kNotOpen,
                                 sym(2), kAndOp,   sym(3), kClose,   kOrOp,  kOpen,  sym(2), kAndOp,
                                 sym(3), kClose,   kOrOp,  kNotOpen, sym(2), kClose, kClose}));
}

TEST(DbWriterEquations, FieldMembersBecomeReferencesAndNewOnesAreCreated) {
  Design d;
  d.symbol("a", kPinVariable, 2, kDpol);
  d.symbol("b", kPinVariable, 3);
  d.symbol("f", kFieldVariable);
  // The three members take different paths: a has a record, b.OE has only its base symbol, and c
  // is unknown to the table.
  d.members("f", {"a", "b.OE", "c"});
  const common::DbFile file = d.build();
  const auto& s = file.groups[0].symbols;
  std::vector<std::string> names;
  for (std::size_t i = 2; i < s.size(); ++i) names.push_back(full_name(s[i]));
  ASSERT_EQ(names, (std::vector<std::string>{"a", "b", "b.oe", "c", "f"}));
  EXPECT_EQ(s[4].type, kPinExtension);  // b.oe takes b's pin
  EXPECT_EQ(s[4].pin, 3);
  EXPECT_EQ(s[5].type, kIntermediate);  // c is new
  ASSERT_EQ(file.groups[0].equations.size(), 1u);
  // Member references follow one another without operators between them. The kDpol on a does not
  // show in its reference, and c, created as an intermediate without an equation, is not reported
  // as error 18 because a member list does not expand it.
  EXPECT_EQ(file.groups[0].equations[0].body, (std::vector<ExprOp>{kOpen, sym(2), sym(4), sym(5), kClose}));
  EXPECT_EQ(d.errors(), 0) << d.output();
}

// Member lists resolved against the group's records and the members created for them:
// a name met again (in the same list, in another list, with another case of extension)
// is the record made the first time, and every list keeps its own order.
TEST(DbWriterEquations, MembersMetAgainAreTheRecordsMadeTheFirstTime) {
  struct Case {
    const char* label;
    std::vector<std::string> f;  // members of field f
    std::vector<std::string> g;  // members of field g
    // Field f sorts before g, so the members of f come first in the file's equations whatever they
    // contain.
    std::vector<std::string> records;
    std::vector<std::string> f_refs;  // the records f's body names, in order
    std::vector<std::string> g_refs;
  };
  // In the first case g's "c.D" must find the c.d made for f, so extensions match regardless of
  // case. A repeated member yields one record but keeps its repeated references. In the last case
  // x2 is written before x10, as numbered names sort by number, while g's body still reads x2,
  // x10, x2.
  const Case cases[] = {
      {"declared and created", {"a", "c", "c.d"}, {"c.D", "a", "e"},
       {"a", "c", "c.d", "e", "f", "g"}, {"a", "c", "c.d"}, {"c.d", "a", "e"}},
      {"repeated in one list", {"c", "c", "a.oe"}, {"a.OE", "c"},
       {"a", "a.oe", "c", "f", "g"}, {"c", "c", "a.oe"}, {"a.oe", "c"}},
      {"the second list creates", {"a"}, {"x2", "x10", "x2"},
       {"a", "f", "g", "x2", "x10"}, {"a"}, {"x2", "x10", "x2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Design d;
    d.symbol("a", kPinVariable, 2, kDpol);
    d.symbol("f", kFieldVariable);
    d.symbol("g", kFieldVariable);
    d.members("f", c.f);
    d.members("g", c.g);
    const common::DbFile file = d.build();
    const auto& s = file.groups[0].symbols;
    std::vector<std::string> names;
    for (std::size_t i = 2; i < s.size(); ++i) names.push_back(full_name(s[i]));
    ASSERT_EQ(names, c.records);
    // Turns a body back into names by looking up the symbol references in the written records,
    // leaving out the parentheses. An ord beyond the table makes at() throw instead of reading a
    // stray record.
    const auto refs = [&](const common::DbEquation& eq) {
      std::vector<std::string> out;
      for (const ExprOp& op : eq.body) {
        if (op.op == common::kOpSymbol) out.push_back(full_name(s.at(op.value)));
      }
      return out;
    };
    ASSERT_EQ(file.groups[0].equations.size(), 2u);
    EXPECT_EQ(refs(file.groups[0].equations[0]), c.f_refs);
    EXPECT_EQ(refs(file.groups[0].equations[1]), c.g_refs);
    EXPECT_EQ(d.errors(), 0) << d.output();
  }
}

struct ErrorCase {
  const char* label;
  // A plain function pointer is enough because the lambdas below capture nothing; they receive the
  // design they are to fill.
  void (*fill)(Design&);
  const char* message;
  bool fatal;
};

TEST(DbWriterEquations, FaultsOfTheTableAreReported) {
  // Several cases name the faulty symbol twice, as in x & x, to show that the second meeting adds
  // no message. The circular case is the one that must throw, since its expansion could never end;
  // the others report an error and let the build finish.
  const std::vector<ErrorCase> cases = {
      {"intermediate without equation",
       [](Design& d) {
         d.symbol("y");
         d.symbol("x", kIntermediate);
         d.equation("y", {"x", "&", "x"});
       },
       "[0018da] intermediate var not assigned an expression:  x\n", false},
      {"intermediates on each other",
       [](Design& d) {
         d.symbol("y");
         d.symbol("t1", kIntermediate);
         d.symbol("t2", kIntermediate);
         d.equation("t1", {"t2"});
         d.equation("t2", {"t1"});
         d.equation("y", {"t1"});
       },
       "[0030da] intermediate dependent on itself:  t1\n", true},
      {"a field in an equation",
       [](Design& d) {
         d.symbol("y");
         d.symbol("f", kFieldVariable);
         d.equation("y", {"f"});
       },
       "[1041da] program error:  f\n", false},
      {"a function named without its arguments",
       [](Design& d) {
         d.symbol("y");
         d.symbol("f", kUserFunction);
         d.equation("y", {"f", "&", "f"});
       },
       "[0016da] invalid number of function arguments:  f\n", false},
      {"an equation not marked assigned",
       [](Design& d) {
         d.symbol("a");
         d.symbol("y.d", kPinExtension);
         d.equation("y.d", {"a"}, false);
       },
       "[1024da] program error:  y.d\n", false},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.label);
    Design d;
    c.fill(d);
    if (c.fatal) {
      // The design outlives the exception, so its captured output and error count can be checked
      // below just as for the other cases.
      EXPECT_THROW(d.build(), common::FatalError);
    } else {
      d.build();
    }
    EXPECT_NE(d.output().find(c.message), std::string::npos) << d.output();
    // Each fault is reported once, however often it is met.
    EXPECT_EQ(d.output().find(c.message), d.output().rfind(c.message)) << d.output();
    // The fatal case counts as one error as well, so the same number holds for all cases.
    EXPECT_EQ(d.errors(), 1);
  }
}

TEST(DbWriterEquations, LongChainsOfIntermediatesAreExpandedWithoutRecursion) {
  Design d;
  d.symbol("a");
  d.symbol("y");
  // The chain runs from t0 down to t999, which is the plain a. One stack frame or more per link is
  // what a recursive expansion would need.
  const int depth = 1000;
  for (int i = 0; i < depth; ++i) d.symbol(numbered("t", i), kIntermediate);
  for (int i = 0; i + 1 < depth; ++i) d.equation(numbered("t", i), {numbered("t", i + 1)});
  d.equation(numbered("t", depth - 1), {"a"});
  d.equation("y", {"t0"});
  const common::DbFile file = d.build();
  EXPECT_EQ(d.errors(), 0);
  // Records are sorted by name and y comes after all the t names, so its equation is the last one.
  const auto& y = file.groups[0].equations.back();
  // Each of the 1000 intermediates adds an opening and a closing parenthesis, the equation has its
  // own outer pair, and the symbol a is one record: 2000 + 2 + 1 = 2003.
  EXPECT_EQ(y.body.size(), static_cast<std::size_t>(2 * depth + 3));
}

TEST(DbWriterEquations, AnExpansionThatDoublesAtEveryStepIsRefused) {
  Design d;
  d.symbol("a");
  d.symbol("y");
  // Each step uses the next intermediate twice, so t0 would contain a 2 to the 39th times. The
  // limit of 4194304 records is 2 to the 22nd, so the expansion has to be stopped while it runs;
  // it could not be built first and measured afterwards.
  const int depth = 40;
  for (int i = 0; i < depth; ++i) d.symbol(numbered("t", i), kIntermediate);
  for (int i = 0; i + 1 < depth; ++i) {
    const std::string next = numbered("t", i + 1);
    d.equation(numbered("t", i), {next, "&", next});
  }
  d.equation(numbered("t", depth - 1), {"a"});
  d.equation("y", {"t0"});
  EXPECT_THROW(d.build(), common::FatalError);
  // The compiler's own limit, named with the equation that meets it and what the source can do.
  EXPECT_NE(d.output().find("[0015da] out of memory:  expanding intermediate variables: the equations of group "
                            "design pass 4194304 expression records at t0, the compiler's limit on a group (not "
                            "the machine's memory); an intermediate declared as NODE or PINNODE stays one signal "
                            "instead of being copied into every equation that uses it\n"),
            std::string::npos)
      << d.output();
}

// ---- the written network, checked by berkeley-abc ---------------------------------------

class DbWriterNetwork : public ::testing::Test {
 protected:
  // A directory named after the process id, so that tests running at the same time do not share
  // files. It is made anew for a test and removed after it.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("db_writer_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // 0 equivalent, 1 not, 77 berkeley-abc missing.
  int compare(const common::DbFile& file, const std::string& reference) {
    const fs::path db = dir_ / "DBtest";
    // The stream closes at the end of the statement, so dbdump finds the whole file. The DB passed
    // in may have been changed by the test since it was built, which is why it is written out
    // again here.
    std::ofstream(db, std::ios::binary) << common::write_db_file(file);
    test_support::ProgramRun blif = test_support::run_captured(DROM_DBDUMP, {"--blif", db.string()}, dir_);
    EXPECT_EQ(blif.status, 0) << blif.err;
    std::ofstream(dir_ / "written.blif") << blif.out;
    std::ofstream(dir_ / "reference.blif") << reference;
    test_support::ProgramRun abc =
        test_support::run_captured("/bin/sh",
                                   {std::string(DROM_SOURCE_DIR) + "/tests/abc_equivalent.sh",
                                    (dir_ / "written.blif").string(), (dir_ / "reference.blif").string()},
                                   dir_);
    // Statuses other than these three mean that the script could not do its work, and must not be
    // read as a verdict.
    EXPECT_TRUE(abc.status == 0 || abc.status == 1 || abc.status == 77) << abc.out << abc.err;
    return abc.status;
  }

  fs::path dir_;
};

// y = (b # c) & a;  z = !(b # c) # !(a & b) # (a & b) # !a  ==  !(b # c) # 1  == 1;
// w = a $ !t with t = b # c.
TEST_F(DbWriterNetwork, ExpandedIntermediatesKeepTheirMeaning) {
  Design d;
  for (const char* n : {"a", "b", "c", "w", "y", "z"}) d.symbol(n);
  d.symbol("t", kIntermediate);
  // With kLpol the equation below defines !u, so a reference to u means !(a & b) and one to !u
  // means a & b.
  d.symbol("u", kIntermediate, 0, kLpol);
  d.equation("t", {"b", "#", "c"});
  d.equation("u", {"a", "&", "b"});
  d.equation("y", {"t", "&", "a"});
  // Uses both polarities of u and the negated t in one equation. The result is 0 for a = 1, b = 1,
  // c = 0 alone: !t is 0 because b is 1, u is 0, and !u & c is 0 because c is 0.
  d.equation("z", {"!t", "&", "a", "#", "u", "#", "!u", "&", "c"});
  // The negated reference stands under an exclusive or, where a lost polarity would invert w for
  // all inputs. With a = 0 the result is !t, so 000 is the one pattern that gives 1; with a = 1 it
  // is t.
  d.equation("w", {"a", "$", "!t"});
  common::DbFile file = d.build();
  // dbdump reads a network from the first group's outputs; the intermediates are not ones.
  auto& g = file.groups[0];
  // The bodies of w, y and z already contain the expanded expressions, so nothing refers to the
  // equations removed here. The symbol records stay, because the remaining equations address them
  // by position.
  std::erase_if(g.equations, [&](const common::DbEquation& e) {
    return g.symbols[e.ord()].kind() == common::kSymIntermediate;
  });
  // Independent reading: u is written as !(a & b) where a reference keeps its polarity.
  const std::string reference =
      ".model ref\n.inputs a b c\n.outputs w y z\n"
      ".names a b c w\n000 1\n101 1\n110 1\n111 1\n"
      ".names a b c y\n1-1 1\n11- 1\n"
      // z = (!(b#c) & a) # !(a&b) # ((a&b) & c)
      ".names a b c z\n100 1\n0-- 1\n-0- 1\n111 1\n"
      ".end\n";
  const int result = compare(file, reference);
  if (result == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(result, 0);
}

}  // namespace db_writer_test
}  // namespace drom::parser

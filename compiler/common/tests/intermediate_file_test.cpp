// The DB form of the intermediate file: round trips, the exact placement of every header,
// symbol and equation field, and malformed files, each refused with its own error.
#include "compiler/common/intermediate_file.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/common/tests/file_bytes.hpp"
#include "tests/support/design_group_builder.hpp"

namespace drom::common {
namespace intermediate_file_test {

using testing::set_u16;
using testing::u16_at;
using testing::u32_at;

// Packs a 26-byte directory entry by hand: name from byte 0, flags at 17, size at 18 and offset at
// 22. The copy has no length check, so a name must stay within 16 characters to leave byte 16 for
// its NUL; the header test below uses exactly 16.
DirectoryEntry device_entry(const std::string& name, std::uint8_t flags, std::uint32_t size,
                            std::uint32_t offset) {
  DirectoryEntry e;
  std::memcpy(e.bytes.data(), name.data(), name.size());
  e.bytes[17] = flags;
  // Shifting by 8 * i stores the lowest byte first whatever the byte order of the host: 4321 is
  // 0x10E1, so bytes 18 and 19 become 0xE1 and 0x10.
  for (int i = 0; i < 4; ++i) {
    e.bytes[18 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    e.bytes[22 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
  }
  return e;
}

using test_support::make_symbol;
using test_support::symbol_table;

// A negation lives in the flags only and the code stays kOpSymbol, which is why the negated
// operand shows up as a plain 81 in the walk over the record codes further down.
ExprOp ref(std::uint32_t ord, bool negated = false) {
  return ExprOp{kOpSymbol, static_cast<std::uint8_t>(kOpSym | (negated ? kOpPol : 0)), ord};
}
ExprOp code(std::uint8_t op, std::uint8_t flags = 0) { return ExprOp{op, flags, 0}; }

// Sets only the ord of the head. The own bit has to come from the default value of the head, since
// the writer refuses a head without it, and the closing .pend is added by the writer, which
// refuses one inside a body.
DbEquation equation(std::uint16_t ord, std::vector<ExprOp> body) {
  DbEquation eq;
  eq.head.value = ord;
  eq.body = std::move(body);
  return eq;
}

// Three groups: texts, pins, nodes, extensions, constants, a field list, negations, and a
// last group without any equation or text.
DbFile sample_db_file() {
  DbFile file;
  DbGroup g0;
  g0.header.text = ":";
  g0.header.name = "counter";
  g0.header.device = device_entry("p22v10", 1, 4321, 0x12345678);
  g0.texts = {"counter", "partno1", "", "xxxxxx", "01/02/99", "someone", "firm", "assy", "xxxxxx"};
  // ords 2 to 7
  g0.symbols = symbol_table<IfileSymbol>(
      {make_symbol<IfileSymbol>("a", kSymPin, 1, 1 | kSymRhsv),
       make_symbol<IfileSymbol>("b", kSymPin, 2, 1 | kSymRhsv | kSymDpol),
       make_symbol<IfileSymbol>("bus", kSymField, 0, 0),
       make_symbol<IfileSymbol>("q", kSymPin, 14, 0x3 | kSymMinSet | kSymRhsv),
       make_symbol<IfileSymbol>("q.d", kSymPinExtension, 14, 1 | kSymLhsv | kSymLpol),
       make_symbol<IfileSymbol>("n0", kSymNode, 0x1003, 2 | kSymLhsv)});
  // An index into symbols equals the ord, because the table starts with the fixed records of ords
  // 0 and 1; entry 6 is therefore "q.d". Nonzero values here make the round trip cover both
  // fields.
  g0.symbols[6].demorg = 2;
  g0.symbols[6].ff = 3;
  // The heads 4, 6 and 7 are "bus", "q.d" and "n0". With head and .pend the equations take 6, 13
  // and 5 records, 24 in all. The malformed-file cases address records of the first equation by
  // position, so a change here moves their targets.
  g0.equations = {
      equation(4, {code(kOpOpen), ref(2), ref(3), code(kOpClose)}),
      equation(6, {code(kOpOpen), ref(2), code(kOpAnd), ref(3, true), code(kOpOr), code(kOpOpen, kOpPol),
                   ref(5), code(kOpXor), ExprOp{kOpNumber, kOpNum, 1}, code(kOpClose), code(kOpClose)}),
      equation(7, {code(kOpOpen), ExprOp{kOpMatchNumber, kOpNum | kOpPol, 0}, code(kOpClose)})};
  DbGroup g1;
  g1.header.text = "jx";
  g1.header.name = "second";
  g1.header.device = device_entry("p16v8", 1, 99, 199);
  g1.texts = {"second"};
  g1.symbols = symbol_table<IfileSymbol>({make_symbol<IfileSymbol>("y", kSymPin, 19, 0x41)});
  // The operand is ord 1, a fixed record, while "y" itself gets ord 2.
  g1.equations = {equation(2, {code(kOpOpen), ref(1), code(kOpClose)})};
  DbGroup g2;
  g2.header.text = ".";
  g2.header.name = "no_name";
  // A table without declared symbols still holds the two fixed records, so with the terminator
  // this group is written with nsym 3.
  g2.symbols = symbol_table<IfileSymbol>({});
  file.groups = {g0, g1, g2};
  return file;
}

// What the reader gives back for `file`: the header counts filled in.
DbFile with_counts(DbFile file) {
  for (DbGroup& g : file.groups) {
    // The terminator record is counted by nsym but is not an entry of symbols: group 0 has 8
    // entries and nsym 9.
    g.header.nsym = static_cast<std::uint16_t>(g.symbols.size() + 1);
    std::size_t len = 0;
    // Each text is stored with its NUL, so an empty one still costs a byte. The nine texts of
    // group 0 add up to 58.
    for (const std::string& t : g.texts) len += t.size() + 1;
    g.header.textlen = static_cast<std::uint16_t>(len);
  }
  return file;
}

TEST(IntermediateFile, RoundTripOfSeveralGroups) {
  const DbFile file = sample_db_file();
  const std::string bytes = write_db_file(file);
  const DbFile back = read_db_file(bytes);
  // The sample leaves the header counts unset and the writer works them out, so the input only
  // equals what was read once with_counts has filled them in.
  EXPECT_EQ(back, with_counts(file));
  EXPECT_EQ(write_db_file(back), bytes);
  ASSERT_EQ(back.groups.size(), 3u);
  EXPECT_EQ(back.groups[0].header.device.name(), "p22v10");
  EXPECT_EQ(back.groups[0].header.device.size(), 4321u);
  EXPECT_EQ(back.groups[0].header.device.offset(), 0x12345678u);
  // An empty text must come back as an entry of its own, or the texts after it would move up by
  // one.
  EXPECT_EQ(back.groups[0].texts[2], "");
}

TEST(IntermediateFile, FileIsTheSumOfItsRecords) {
  const DbFile file = sample_db_file();
  const std::string bytes = write_db_file(file);
  std::size_t expected = 0;
  for (const DbGroup& g : file.groups) {
    std::size_t textlen = 0;
    for (const std::string& t : g.texts) textlen += t.size() + 1;
    std::size_t ops = 1;                                                 // the group separator
    for (const DbEquation& eq : g.equations) ops += 2 + eq.body.size();  // head, body, .pend
    // For group 0 this is 131 + 58 + 9 * 52 + 25 * 6 = 807. Groups 1 and 2 add 382 and 293, which
    // makes a file of 1482 bytes.
    expected += kIfileHeaderSize + textlen + (g.symbols.size() + 1) * kDbSymbolSize + ops * kExprOpSize;
  }
  EXPECT_EQ(bytes.size(), expected);
}

// The bytes within each number differ, so a swapped byte order or a shifted field cannot pass
// unnoticed. The group name of 28 and the device name of 16 characters are the longest that leave
// room for a NUL in their fields of 29 and 17 bytes.
TEST(IntermediateFile, HeaderFieldsSitAtTheirOffsets) {
  IfileHeader h;
  h.magic = kDbMagic;
  h.version = 0x0201;
  h.nsym = 0x0403;
  h.text = "FORMAT_TEXT_15c";
  h.name = std::string(28, 'n');
  h.device = device_entry("abcdefghijklmnop", 0x81, 0x11223344, 0x55667788);
  h.textlen = 0x0A09;
  const std::string b = encode_ifile_header(h);
  ASSERT_EQ(b.size(), 131u);
  EXPECT_EQ(static_cast<unsigned char>(b[0]), 0x32);  // 54322 = 0xD432
  EXPECT_EQ(static_cast<unsigned char>(b[1]), 0xD4);
  EXPECT_EQ(u16_at(b, 2), 0x0201);
  EXPECT_EQ(u16_at(b, 4), 0x0403);
  EXPECT_EQ(b[6], '\0');
  EXPECT_EQ(b[7], '\0');
  EXPECT_EQ(b.substr(8, 16), std::string("FORMAT_TEXT_15c") + '\0');
  // The text field runs from 8 to 71, and what the text does not use must be written as zeros.
  EXPECT_EQ(b.substr(24, 48), std::string(48, '\0'));
  EXPECT_EQ(b.substr(72, 28), std::string(28, 'n'));
  EXPECT_EQ(b[100], '\0');
  EXPECT_EQ(b.substr(101, 17), std::string("abcdefghijklmnop") + '\0');
  EXPECT_EQ(static_cast<unsigned char>(b[118]), 0x81);
  EXPECT_EQ(u32_at(b, 119), 0x11223344u);
  EXPECT_EQ(u32_at(b, 123), 0x55667788u);
  EXPECT_EQ(b[127], '\0');
  EXPECT_EQ(b[128], '\0');
  EXPECT_EQ(u16_at(b, 129), 0x0A09);
  EXPECT_EQ(decode_ifile_header(b), h);
}

TEST(IntermediateFile, SymbolAndEquationFieldsSitAtTheirOffsets) {
  // The dotted name ends up in two fields without its dot: 31 characters at offset 0, the most a
  // 32-byte field can hold with its NUL, and "iockmux" in the ten bytes from 32.
  IfileSymbol s =
      make_symbol<IfileSymbol>(std::string(31, 's') + ".iockmux", kSymNodeExtension, 0x0D0C, 0xF3);
  s.ord = 0x0B0A;
  s.demorg = 3;
  s.ff = 5;
  const std::string b = encode_db_symbol(s);
  ASSERT_EQ(b.size(), 52u);
  EXPECT_EQ(b.substr(0, 32), std::string(31, 's') + '\0');
  EXPECT_EQ(b.substr(32, 10), std::string("iockmux\0\0\0", 10));
  EXPECT_EQ(u16_at(b, 42), 0x0D0C);
  EXPECT_EQ(b[44], 10);
  EXPECT_EQ(static_cast<unsigned char>(b[45]), 0xF3);
  EXPECT_EQ(u16_at(b, 46), 0x0B0A);
  EXPECT_EQ(u16_at(b, 48), 0);
  EXPECT_EQ(b[50], 3);
  EXPECT_EQ(b[51], 5);
  EXPECT_EQ(decode_db_symbol(b), s);
  // The low bits of the flag byte 0xF3 give 3; the set upper bits must not leak into the result.
  EXPECT_EQ(s.minl(), 3);

  // A record is six bytes: the code, the flags, then the value with its lowest byte first.
  const std::string op = encode_expr_op(ExprOp{kOpSymbol, kOpSym | kOpOwn, 0x04030201});
  EXPECT_EQ(op, std::string("\x51\x0A\x01\x02\x03\x04", 6));
}

// The smallest design: one pin, no equations: four symbol records (ords 0, 1, 2 and
// the terminator), no equation records, then .fini.
TEST(IntermediateFile, OnePinAndNoEquations) {
  DbFile file;
  DbGroup g;
  g.header.text = ":";
  g.header.name = "no_name";
  g.symbols = symbol_table<IfileSymbol>({make_symbol<IfileSymbol>("a", kSymPin, 1, 1)});
  file.groups = {g};
  const std::string b = write_db_file(file);
  // The symbol records start at 131, 183, 235 and 287, and .fini at 339, for 345 bytes in all. The
  // nsym of 4 checked next includes the terminator.
  ASSERT_EQ(b.size(), 131u + 4 * 52 + 6);
  EXPECT_EQ(u16_at(b, 4), 4);
  EXPECT_EQ(u16_at(b, 129), 0);
  // Fixed records: types 6 and 7, ords 0 and 1, everything else zero.
  EXPECT_EQ(b.substr(131, 52), std::string(44, '\0') + '\x06' + std::string(7, '\0'));
  EXPECT_EQ(b.substr(183, 52), std::string(44, '\0') + '\x07' + '\0' + '\x01' + std::string(5, '\0'));
  // The end-of-table record: type 4, ord 1.
  EXPECT_EQ(b.substr(287, 52), std::string(44, '\0') + '\x04' + '\0' + '\x01' + std::string(5, '\0'));
  EXPECT_EQ(b.substr(339), std::string("\x10\0\0\0\0\0", 6));
}

TEST(IntermediateFile, EquationsEndWithPendAndGroupsWithTheirSeparators) {
  const std::string b = write_db_file(sample_db_file());
  // Walk the groups by their header counts and look at the record codes.
  std::size_t at = 0;
  std::vector<std::uint8_t> separators;
  std::vector<std::vector<std::uint8_t>> codes;
  for (int g = 0; g < 3; ++g) {
    EXPECT_EQ(u16_at(b, at), kDbMagic);
    // Skips header, texts and symbol table by the stored counts alone; in group 0 that lands on
    // 131 + 58 + 9 * 52 = 657. A wrong count would make the scan below start in the middle of a
    // record.
    at += kIfileHeaderSize + u16_at(b, at + 129) + u16_at(b, at + 4) * kDbSymbolSize;
    std::vector<std::uint8_t> ops;
    // The scan has no bound of its own. It stops because the writer closes a group with .xend, or
    // with .fini after the last one.
    while (b[at] != kOpXend && b[at] != kOpFini) {
      ops.push_back(static_cast<std::uint8_t>(b[at]));
      at += kExprOpSize;
    }
    separators.push_back(static_cast<std::uint8_t>(b[at]));
    at += kExprOpSize;
    codes.push_back(ops);
  }
  // Ending exactly at the file size shows that nothing follows .fini.
  EXPECT_EQ(at, b.size());
  EXPECT_EQ(separators, (std::vector<std::uint8_t>{kOpXend, kOpXend, kOpFini}));
  // In these lists 81 is a symbol, 7 and 8 open and close, 4 is and, 2 or, 3 xor, 82 a number, 98
  // a match number and 20 the .pend. The first 81 of an equation is its head. Flags are not
  // collected, so polarity leaves no trace here.
  EXPECT_EQ(codes[0], (std::vector<std::uint8_t>{81, 7,  81, 81, 8, 20, 81, 7,  81, 4,  81, 2,
                                                 7,  81, 3,  82, 8, 8,  20, 81, 7,  98, 8,  20}));
  EXPECT_EQ(codes[1], (std::vector<std::uint8_t>{81, 7, 81, 8, 20}));
  EXPECT_TRUE(codes[2].empty());
}

struct WriteCase {
  const char* label;
  void (*damage)(DbFile&);
  IfileErrorKind kind;
};

TEST(IntermediateFile, WriterRefusesWhatDoesNotFit) {
  // The lengths are the first that no longer fit with a NUL: 32 in the symbol name, 10 in the
  // extension, 29 in the group name, 64 in the header text. A NUL inside a text would split it in
  // two on reading, and a .pend inside a body would end the equation early.
  const WriteCase cases[] = {
      {"symbol name of 32", [](DbFile& f) { f.groups[0].symbols[2].name = std::string(32, 'x'); },
       IfileErrorKind::BadField},
      {"extension of 10", [](DbFile& f) { f.groups[0].symbols[2].ext = "abcdefghij"; },
       IfileErrorKind::BadField},
      {"group name of 29", [](DbFile& f) { f.groups[0].header.name = std::string(29, 'g'); },
       IfileErrorKind::BadField},
      {"header text of 64", [](DbFile& f) { f.groups[1].header.text = std::string(64, 't'); },
       IfileErrorKind::BadField},
      {"NUL inside a header text", [](DbFile& f) { f.groups[0].texts[0] = std::string("a\0b", 3); },
       IfileErrorKind::HeaderText},
      {"equation head without own", [](DbFile& f) { f.groups[0].equations[0].head.flags = kOpSym; },
       IfileErrorKind::BadEquation},
      {"pend inside a body", [](DbFile& f) { f.groups[0].equations[0].body.push_back(code(kOpPend)); },
       IfileErrorKind::BadEquation},
      {"no groups", [](DbFile& f) { f.groups.clear(); }, IfileErrorKind::Empty},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh sample for each case keeps one damage from hiding behind the one before it.
    DbFile file = sample_db_file();
    c.damage(file);
    try {
      write_db_file(file);
      // Reached only when the writer accepts the damaged group. An exception of another type is
      // not caught here and fails the test as well.
      ADD_FAILURE() << "written";
    } catch (const IntermediateFileError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
    }
  }
}

// Several damages share one kind, for example SymbolCount for a zero, a too small and a too large
// nsym, so the message is what tells them apart.
struct ReadCase {
  const char* label;
  void (*damage)(std::string&);
  IfileErrorKind kind;
  const char* message;  // part of the error text
};

// Offsets in the bytes of sample_db_file(): group 0's header, its text block, its table.
constexpr std::size_t kG0Text = 131;
// These helpers read the counts out of the bytes they are given, so a case must call them before
// it damages the header. In the undamaged sample the table starts at 131 + 58 = 189.
std::size_t g0_table(const std::string& b) { return kG0Text + u16_at(b, 129); }
// 189 + 9 * 52 = 657 in the undamaged sample.
std::size_t g0_code(const std::string& b) { return g0_table(b) + u16_at(b, 4) * kDbSymbolSize; }
// Steps over whole records to the .xend at 657 + 24 * 6 = 801, so group 1 starts at 807. The loop
// checks no end and needs a buffer that still has its first separator.
std::size_t g1_start(const std::string& b) {
  std::size_t at = g0_code(b);
  while (b[at] != kOpXend) at += kExprOpSize;
  return at + kExprOpSize;
}

TEST(IntermediateFile, ReaderRefusesMalformedFiles) {
  // The numbers in the messages follow from the damage. An nsym of 5000 needs 5000 * 52 = 260000
  // bytes; a table cut after 3 * 52 + 10 bytes has 166 left of the 468 that nine records need.
  // Raising nsym to 10 makes the terminator come one record early. Record 4 of the first equation
  // is its closing parenthesis, so a separator there ends the equation of ord 4 before its .pend.
  const ReadCase cases[] = {
      {"empty file", [](std::string& b) { b.clear(); }, IfileErrorKind::Truncated,
       "group 0, offset 0: file ends inside a group header"},
      {"bad magic", [](std::string& b) { set_u16(b, 0, kDmMagic); }, IfileErrorKind::BadMagic,
       "invalid file: magic 12222"},
      {"bad magic in the second group", [](std::string& b) { set_u16(b, g1_start(b), 1); },
       IfileErrorKind::BadMagic, "group 1"},
      {"bad version", [](std::string& b) { set_u16(b, 2, 7); }, IfileErrorKind::BadVersion,
       "unsupported version 7"},
      {"truncated header", [](std::string& b) { b.resize(100); }, IfileErrorKind::Truncated,
       "file ends inside a group header (131 bytes needed, 100 left)"},
      {"header text without NUL", [](std::string& b) { std::memset(b.data() + 8, 'x', 64); },
       IfileErrorKind::BadField, "header text field has no terminating NUL"},
      {"group name without NUL", [](std::string& b) { std::memset(b.data() + 72, 'x', 29); },
       IfileErrorKind::BadField, "group name field"},
      {"header-text length past the end", [](std::string& b) { set_u16(b, 129, 60000); },
       IfileErrorKind::HeaderText, "header-text length 60000 runs past the end"},
      {"header-text block not ended by NUL", [](std::string& b) { b[kG0Text + u16_at(b, 129) - 1] = 'z'; },
       IfileErrorKind::HeaderText, "does not end with a NUL"},
      {"symbol count past the end", [](std::string& b) { set_u16(b, 4, 5000); }, IfileErrorKind::SymbolCount,
       "nsym 5000 needs 260000 bytes"},
      {"nsym of 0", [](std::string& b) { set_u16(b, 4, 0); }, IfileErrorKind::SymbolCount, "nsym is 0"},
      {"more records than nsym", [](std::string& b) { set_u16(b, 4, 3); }, IfileErrorKind::SymbolCount,
       "more symbol records than nsym 3"},
      {"fewer records than nsym", [](std::string& b) { set_u16(b, 4, u16_at(b, 4) + 1); },
       IfileErrorKind::SymbolCount, "nsym 10 but 9 symbol records"},
      {"symbol name without NUL",
       [](std::string& b) { std::memset(b.data() + g0_table(b) + 2 * 52, 'x', 32); },
       IfileErrorKind::BadField, "symbol name field"},
      {"table cut short", [](std::string& b) { b.resize(g0_table(b) + 3 * 52 + 10); },
       IfileErrorKind::SymbolCount, "needs 468 bytes of symbol records, 166 left"},
      {"equation without own bit", [](std::string& b) { b[g0_code(b) + 1] = kOpSym; },
       IfileErrorKind::BadEquation, "without the own bit"},
      {"equation cut by a separator", [](std::string& b) { b[g0_code(b) + 4 * 6] = kOpXend; },
       IfileErrorKind::BadEquation, "equation of ord 4 is cut short by a group separator"},
      {"equation stream cut short", [](std::string& b) { b.resize(g0_code(b) + 8 * 6 + 2); },
       IfileErrorKind::Truncated, "file ends inside the equation records (6 bytes needed, 2 left)"},
      {"no end-of-file record", [](std::string& b) { b.resize(b.size() - 6); }, IfileErrorKind::Truncated,
       "group 2"},
      {"bytes after the end", [](std::string& b) { b += "junk"; }, IfileErrorKind::TrailingBytes,
       "4 bytes after the end-of-file record"},
  };
  const std::string good = write_db_file(sample_db_file());
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::string bytes = good;
    c.damage(bytes);
    try {
      read_db_file(bytes);
      ADD_FAILURE() << "read without error";
    } catch (const IntermediateFileError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Every cut of a good file is refused cleanly (the sanitizers watch the reads), and no
// single damaged byte makes the reader fail in any way but its own error.
TEST(IntermediateFile, EveryPrefixAndEveryByteFlipIsHandled) {
  const std::string good = write_db_file(sample_db_file());
  // The full length is left out, as it must be accepted. A cut at 807, right behind the first
  // .xend, has to fail too: a separator promises another group, and only .fini ends a file.
  for (std::size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_THROW(read_db_file(std::string_view(good).substr(0, n)), IntermediateFileError);
  }
  for (std::size_t i = 0; i < good.size(); ++i) {
    // The masks flip the lowest bit, a middle one, the highest one and all eight, which makes 4 *
    // 1482 reads.
    for (unsigned char x : {0x01u, 0x10u, 0x80u, 0xFFu}) {
      std::string bytes = good;
      bytes[i] = static_cast<char>(bytes[i] ^ x);
      try {
        // A damaged file may still be accepted, for example when the flip only changes a letter in
        // a text, so success is no failure here.
        DbFile f = read_db_file(bytes);
        (void)f;
      } catch (const IntermediateFileError&) {
      }
    }
  }
}

}  // namespace intermediate_file_test
}  // namespace drom::common

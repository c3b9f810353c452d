// The PLA reader: what it accepts, what it refuses and the messages it prints.
#include <gtest/gtest.h>

#include <sstream>

#include "fitters/small/log.hpp"
#include "fitters/small/pla_file.hpp"

namespace drom::small {
namespace pla_read_test {

// The -1 matches neither 0 nor 2, the two results the tests expect, so an unset result cannot pass
// for either.
struct Read {
  int result = -1;
  std::string out;
  std::string err;
  PlaFile pla;
};

// Runs ReadPla over a text in memory with a Log on two string streams, so that the two kinds of
// message can be compared separately. Nothing is checked here: tests that go on to look at the PLA
// assert the result first.
Read read(const std::string& text) {
  Read r;
  std::ostringstream out, err;
  Log log(out, err);
  std::istringstream in(text);
  r.result = r.pla.ReadPla(in, log);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The counts come before the names because .ilb and .ob ahead of .i and .o leave the PLA without
// names. Cases that drop, reorder or alter these lines spell out their own head.
const std::string kHead = ".i 2\n.o 1\n.ilb a b\n.ob y\n";

// Every row of the table: a text, the result, and what it prints on standard output and
// standard error, exactly.
TEST(PlaRead, MessagesAndResults) {
  // The number cases sit on limits: 1000000 is accepted as a pin number and 1000001 refused as a
  // node number, and 4294967308 is 2^32 + 12, which cut to 32 bits would pass for pin 12.
  struct Case {
    const char* name;
    std::string text;
    // 0 when the PLA is accepted, 2 when it is refused. The messages alone do not tell which: a
    // short #$ STATEBITS list writes to standard error and still gives 0, while a second row after
    // .p 1 gives 2 although its message speaks of ignoring the extra terms.
    int result;
    std::string out;
    std::string err;
  } cases[] = {
      {"plain", kHead + "11 1\n", 0, "", ""},
      {"type FR in capitals", ".TYPE FR\n" + kHead + "11 1\n", 0, "", ""},
      {"unsupported type", ".type frd\n" + kHead + "11 1\n", 0, "Unsupported value 'frd' in .type\n", ""},
      {"missing type word", ".type\n" + kHead, 2, "", "Error reading type in .type\n"},
      {"row over two lines", kHead + "1 1\n 1\n", 0, "product term spans more than one line\n", ""},
      {"rows beyond .p", kHead + ".p 1\n11 1\n00 1\n", 2, "",
       "Number of terms greater than .p, ignoring the extra terms\n"},
      {"no .p: every row", kHead + "11 1\n00 1\n01 1\n10 1\n11 1\n", 0, "", ""},
      {"no names", ".i 2\n.o 1\n11 1\n", 2, "",
       "no input names found in PLA. (.ilb must be declared before terms)\n"
       "no output names found in PLA. (.ob must be declared before terms)\n"},
      {"no output names", ".i 2\n.o 1\n.ilb a b\n11 1\n", 2, "",
       "no output names found in PLA. (.ob must be declared before terms)\n"},
      {"names before counts", ".ilb a b\n.ob y\n.i 2\n.o 1\n11 1\n", 2, "",
       "no input names found in PLA. (.ilb must be declared before terms)\n"
       "no output names found in PLA. (.ob must be declared before terms)\n"},
      {"short .ilb", ".i 3\n.o 1\n.ilb a b\n.ob y\n111 1\n", 2, "",
       "Number of inputs mis-matched in .ilb\n"
       "no input names found in PLA. (.ilb must be declared before terms)\n"},
      {"not a PLA", "11 1\n", 2, "", "Input file is not a correct PLA file.\n"},
      {"no outputs", ".i 2\n.ilb a b\n11 1\n", 2, "",
       "no outputs found in PLA. (.o must be declared before terms)\n"},
      {"bad .i", ".i x\n", 2, "", "Error reading number in .i\n"},
      {"huge .i", ".i 99999999999\n", 2, "", "Error reading number in .i\n"},
      {"extra .i", kHead + ".i 3\n11 1\n", 0, "Extra .i ignored\n", ""},
      {"extra .p", kHead + ".p 1\n.p 2\n11 1\n", 0, "Extra .p ignored\n", ""},
      {"lone dot", kHead + ". i\n11 1\n", 0, "Warning, no pla command follows '.'\n", ""},
      {"phase before .o", ".phase 1\n" + kHead + "11 1\n", 0, "",
       "no outputs found in PLA. (.o must be declared before .phase)\n"},
      {"extra phase", kHead + ".phase 1\n.phase 0\n11 1\n", 0, "Extra .phase ignored\n", ""},
      {"row cut off", kHead + "11", 2, "", "Unexpected end of file in a product term\n"},
      {"pins short", "#$ PINS 3 a b\n" + kHead + "11 1\n", 2, "", "Number of pins mis-matched in #$ PINS.\n"},
      {"pins long", "#$ PINS 2 a b y\n" + kHead + "11 1\n", 0, "", ""},
      {"pins count", "#$ PINS x\n" + kHead + "11 1\n", 2, "", "Error reading number of pin names\n"},
      {"pin number wraps", "#$ PINS 1 q0+:4294967308\n" + kHead + "11 1\n", 2, "",
       "Error reading pin number in q0+:4294967308\n"},
      {"pin number with letters", "#$ PINS 2 a b+:12abc\n" + kHead + "11 1\n", 2, "",
       "Error reading pin number in b+:12abc\n"},
      {"pin number past 64 bits", "#$ PINS 1 y:99999999999999999999999\n" + kHead + "11 1\n", 2, "",
       "Error reading pin number in y:99999999999999999999999\n"},
      {"node number too large", "#$ NODES 1 n:1000001\n" + kHead + "11 1\n", 2, "",
       "Error reading pin number in n:1000001\n"},
      {"pin number largest", "#$ PINS 1 y:1000000\n" + kHead + "11 1\n", 0, "", ""},
      {"nodes short", "#$ NODES 1\n" + kHead + "11 1\n", 2, "", "Number of nodes mis-matched in #$ NODES.\n"},
      {"flipflops short", "#$ FLIPFLOPS 2 q:reg_d\n" + kHead + "11 1\n", 0, "",
       "Number of nodes mis-matched in #$ FLIPFLOPS.\n"},
      {"statebits short", "#$ STATEBITS 3 s0 s1\n" + kHead + "11 1\n", 0, "",
       "Number of bits mis-matched in #$ STATEBITS.\n"},
      {"lone hash dollar", "#$\n" + kHead + "11 1\n", 0, "", "Error reading comment\n"},
      {"word at the end", kHead + "11 1\n#$ MODULE", 0, "", "Error reading #$ 'MODULE' comment\n"},
      {"bang", ".i 2\n.o 1\n.ilb !a b\n.ob y\n11 1\n", 0, "'!' ignored in !a\n", ""},
  };
  // EXPECT rather than ASSERT lets the remaining fields and rows still be checked after a
  // mismatch.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = read(c.text);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// In type f, 1 and 4 are stored as '1', 2 and '-' as '-', and 0, '~' and x as '~'. So 1024 becomes
// 1~-1, and the 0 in z's column adds nothing to off_count. In type fr a 0 stays '0' and is
// counted.
TEST(PlaRead, OutputCharactersByType) {
  const Read f = read(".i 1\n.o 4\n.ilb a\n.ob w x y z\n1 1024\n0 -~x0\n");
  ASSERT_EQ(f.result, 0);
  EXPECT_EQ(f.pla.output_rows, (std::vector<std::string>{"1~-1", "-~~~"}));
  EXPECT_EQ(f.pla.output_names[3].off_count, 0);
  EXPECT_EQ(f.pla.input_names[0].on_count, 2);
  // The '|' takes no column: 0|1 is stored as 01. Output y is then 1 in the first row and 0 in the
  // second, one for each count.
  const Read fr = read(".type fr\n.i 1\n.o 2\n.ilb a\n.ob y z\n1 10\n0 0|1\n");
  ASSERT_EQ(fr.result, 0);
  EXPECT_EQ(fr.pla.output_rows, (std::vector<std::string>{"10", "01"}));
  EXPECT_EQ(fr.pla.output_names[0].on_count, 1);
  EXPECT_EQ(fr.pla.output_names[0].off_count, 1);
  EXPECT_EQ(fr.pla.phase, "11");  // no .phase: '1' per output
}

TEST(PlaRead, NameRecords) {
  const Read r = read(
      "#$ PINS 2 x.ar-:12 p+:3\n#$ FLIPFLOPS 1 q:reg_jk\n"
      ".i 2\n.o 2\n.ilb x.ar-:12 y.X1.d\n.ob z.q.X2 w.oe+\n11 11\n");
  ASSERT_EQ(r.result, 0) << r.err;
  const NameRecord& x = r.pla.input_names[0];
  EXPECT_EQ(x.name, "x");
  EXPECT_EQ(x.ext, ext::kAr);
  EXPECT_EQ(x.polarity, 1);
  EXPECT_EQ(x.number, 12);
  EXPECT_EQ(r.pla.input_names[1].ext_number, 1);
  EXPECT_EQ(r.pla.input_names[1].ext, ext::kNone);
  EXPECT_EQ(r.pla.output_names[0].ext, ext::kQ);
  EXPECT_EQ(r.pla.output_names[0].ext_number, 2);
  EXPECT_EQ(r.pla.output_names[1].ext, ext::kOe);
  EXPECT_EQ(r.pla.output_names[1].polarity, 2);
  EXPECT_EQ(r.pla.flipflop_names[0].reg_type, reg::kJk);
  // Several words share their first letters but have different codes, such as .c, .ce, .com and
  // .cp, so matching that lets a short word win over a longer one fails here. Unknown words such
  // as .f and .zz give kNone.
  struct Ext {
    const char* word;
    int code;
  } exts[] = {{"a.AS", ext::kAsync},  {"a.ap", ext::kAp},   {"a.blif", ext::kBlif}, {"a.ce", ext::kCe},
              {"a.cp", ext::kCp},     {"a.com", ext::kCom}, {"a.c", ext::kC},       {"a.e", ext::kOe},
              {"a.fc", ext::kFc},     {"a.fb", ext::kFb},   {"a.f", ext::kNone},    {"a.j", ext::kJ},
              {"a.le", ext::kLe},     {"a.lh", ext::kLh},   {"a.ld", ext::kLd},     {"a.l", ext::kL},
              {"a.pin", ext::kPin},   {"a.pr", ext::kPr},   {"a.reg", ext::kReg},   {"a.re", ext::kRe},
              {"a.r", ext::kR},       {"a.sr", ext::kSr},   {"a.sp", ext::kSp},     {"a.st", ext::kState},
              {"a.sync", ext::kSync}, {"a.set", ext::kS},   {"a.t", ext::kT},       {"a.zz", ext::kNone}};
  std::ostringstream out, err;
  Log log(out, err);
  for (const Ext& e : exts) EXPECT_EQ(ParseNameRecord(e.word, log).ext, e.code) << e.word;
}

// Names, words and lines of any length are read whole; a signal name longer than 35
// characters is cut with a note, never silently.
TEST(PlaRead, LongNamesWordsAndLines) {
  const std::string long_name(60, 'n');
  std::string pins = "#$ PINS 300";
  for (int i = 0; i < 300; ++i) pins += " pin_number_" + std::to_string(i);
  const std::string title(2500, 't');
  const Read r = read(pins + "\n#$ TITLE " + title + "\n#$ DEVICE " + std::string(200, 'd') +
                      "\n.i 1\n.o 1\n.ilb " + long_name + "\n.ob y\n1 1\n");
  ASSERT_EQ(r.result, 0) << r.err;
  EXPECT_EQ(r.pla.pin_names.size(), 300u);
  EXPECT_EQ(r.pla.pin_names.back().name, "pin_number_299");
  // The title keeps its line end, unlike the device name, whose size is exactly that of its word.
  EXPECT_EQ(r.pla.title, title + "\n");
  EXPECT_EQ(r.pla.device.size(), 200u);
  EXPECT_EQ(r.pla.input_names[0].name, std::string(35, 'n'));
  EXPECT_EQ(r.out, "Signal '" + std::string(35, 'n') + "'\nwas truncated at 35 characters\n");
}

// A one-word directive without its word leaves the next line alone.
TEST(PlaRead, EmptyOneWordDirective) {
  // If the reader skipped the line end while looking for the word, the first MODULE would take the
  // following #$ as its name and the DEVICE line would be lost. Blanks alone, as after the last
  // MODULE, are no word either.
  const Read r = read("#$ MODULE\n#$ DEVICE P7100\n#$ MODULE  \n" + kHead + "11 1\n");
  ASSERT_EQ(r.result, 0) << r.err;
  EXPECT_EQ(r.pla.module, "");
  EXPECT_EQ(r.pla.device, "P7100");
  EXPECT_EQ(r.err, "");
}

TEST(PlaRead, CrLfAndNulEnd) {
  // The second row is split, 1 on one line and 0 1 on the next, and must join to 10 without the
  // carriage return. The NUL ends the reading, so 00 1 is no third row. It is added as a
  // std::string of length 1 because a literal appended as a C string would stop at the NUL and
  // lose it.
  const Read r = read("#$ TITLE crlf\r\n.i 2\r\n.o 1\r\n.ilb a b\r\n.ob y\r\n11 1\r\n1\r\n0 1\r\n" +
                      std::string(1, '\0') + "00 1\n");
  ASSERT_EQ(r.result, 0) << r.err;
  EXPECT_EQ(r.pla.input_rows, (std::vector<std::string>{"11", "10"}));
  EXPECT_EQ(r.pla.title, "crlf\n");
  EXPECT_EQ(r.out, "product term spans more than one line\n");
}

}  // namespace pla_read_test
}  // namespace drom::small

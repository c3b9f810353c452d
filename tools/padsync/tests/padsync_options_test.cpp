// The command line, the usage text, the file names made from the source word, and the
// text of every message of the table.
#include "tools/padsync/padsync_options.hpp"

#include <gtest/gtest.h>

#include "tools/padsync/padsync.hpp"
#include "tools/padsync/tests/padsync_test_support.hpp"

namespace drom::padsync {
namespace padsync_options_test {

using Words = std::vector<std::string>;

// Each row is a whole command line with the program's own word first, so the words that matter
// start at index 1. The scan is checked alone: it opens no named file here, and a source word
// comes back exactly as typed.
TEST(PadsyncOptions, Scan) {
  struct Case {
    Words args;
    bool float_pins;
    bool pins_only;
    // An empty optional means the option was not given, which stays distinct from an option given
    // with an empty name.
    std::optional<std::string> log;
    std::optional<std::string> library;
    std::optional<std::string> backup;
    std::string device;
    std::string source;
  };
  // An option is known by its first letter in either case and further letters are ignored: "-Lx"
  // acts as -l and takes the next word, "run.log", as its value, and "-pfoo" acts as -p. A lone
  // "-" sets nothing. The last two words are the device, put in small letters ("Pad44" gives
  // "pad44"), and the source, which gets no extension yet ("c" stays "c").
  const std::vector<Case> cases = {
      {{"padsync", "dev44", "ctr.pld"}, false, false, {}, {}, {}, "dev44", "ctr.pld"},
      {{"padsync", "-f", "VIRTUAL", "design.pld"}, true, false, {}, {}, {}, "virtual", "design.pld"},
      {{"padsync", "-P", "-Lx", "run.log", "-u", "my.dl", "Pad44", "c"},
       false,
       true,
       "run.log",
       "my.dl",
       {},
       "pad44",
       "c"},
      {{"padsync", "-b", "keep.pld", "-", "pad44", "ctr.pld"},
       false,
       false,
       {},
       {},
       "keep.pld",
       "pad44",
       "ctr.pld"},
      // Words that are not options are skipped by the scan, the device and source too.
      {{"padsync", "extra", "-pfoo", "pad44", "ctr.pld"}, false, true, {}, {}, {}, "pad44", "ctr.pld"},
  };
  for (const Case& c : cases) {
    // The word after the program name differs in every row, so it is enough to tell which row
    // failed.
    SCOPED_TRACE(c.args[1]);
    test::CaughtOutput out;
    const PadsyncOptions o = parse_options(c.args, out.reporter());
    EXPECT_EQ(o.float_pins, c.float_pins);
    EXPECT_EQ(o.pins_only, c.pins_only);
    EXPECT_EQ(o.log_name, c.log);
    EXPECT_EQ(o.library, c.library);
    EXPECT_EQ(o.backup_name, c.backup);
    EXPECT_EQ(o.device, c.device);
    EXPECT_EQ(o.source, c.source);
    // Skipped words and the lone "-" must pass silently, so a row that prints anything fails.
    EXPECT_EQ(out.text(), "");
  }
}

TEST(PadsyncOptions, InvalidFlag) {
  test::CaughtOutput out;
  // A fatal message does not return to its caller, so the call is wrapped in a lambda and the
  // helper tells whether it ended that way.
  EXPECT_TRUE(test::ends_fatally([&] {
    parse_options({"padsync", "-xyz", "pad44", "ctr.pld"}, out.reporter());
  }));
  // The message shows the whole word without its dash, not just the letter that was refused.
  EXPECT_EQ(out.text(), "[0007ps] invalid flag: xyz\n");
}

TEST(PadsyncOptions, UsageText) {
  const std::string pad(10, ' ');
  EXPECT_EQ(usage_text(), "usage: padsync [options] device source\noptions:\n" + pad +
                              "-b <filename>    specify filename for backup of source file\n" + pad +
                              "-p               place pin numbers only into source file\n" + pad +
                              "-f               float all pins in source file\n" + pad +
                              "-l <filename>    send all screen output to a log file\n" + pad +
                              "-u <filename>    use specified library file\n"
                              "device:  DROM device mnemonic\nsource:  DROM source (PLD) file\n");
  // Searching backwards from position 0 can match only at the very start, so this is a prefix test
  // and text after the version line is left open.
  EXPECT_EQ(banner_text().rfind("PADSYNC: Padsync annotation of pin placements\nVersion 2.1\n", 0), 0u);
}

TEST(PadsyncOptions, FileNames) {
  struct Case {
    std::string word;
    std::string source, backup, plc, ppn;
  };
  // A final ".pld" in either case is taken off before the four extensions are added, so "ctr.PLD"
  // gives "ctr.pld". Another extension counts as part of the name: "ctr.txt" gives "ctr.txt.pld".
  // Directories, a leading "./" and backslashes pass through unchanged.
  const std::vector<Case> cases = {
      {"ctr", "ctr.pld", "ctr.bak", "ctr.plc", "ctr.ppn"},
      {"ctr.pld", "ctr.pld", "ctr.bak", "ctr.plc", "ctr.ppn"},
      {"work/ctr.PLD", "work/ctr.pld", "work/ctr.bak", "work/ctr.plc", "work/ctr.ppn"},
      {"./ctr.pld", "./ctr.pld", "./ctr.bak", "./ctr.plc", "./ctr.ppn"},
      {"C:\\work\\ctr.PLD", "C:\\work\\ctr.pld", "C:\\work\\ctr.bak", "C:\\work\\ctr.plc",
       "C:\\work\\ctr.ppn"},
      {"ctr.txt", "ctr.txt.pld", "ctr.txt.bak", "ctr.txt.plc", "ctr.txt.ppn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const PadsyncFiles f = padsync_files(c.word);
    EXPECT_EQ(f.source, c.source);
    EXPECT_EQ(f.backup, c.backup);
    EXPECT_EQ(f.plc, c.plc);
    EXPECT_EQ(f.ppn, c.ppn);
  }
}

// Every row of the message table in its printed form; warnings never carry a line.
TEST(PadsyncMessages, EveryMessage) {
  struct Case {
    int code;
    bool warning;
    std::string item;
    // Zero stands for no line: those rows print no "line(n)" part.
    int line;
    std::string printed;
  };
  // The code is padded with zeros to four digits, so 1 prints as 0001 while 1008 fills the field.
  // Blanks count too: some texts end in a blank before an empty item, and some have two after the
  // colon.
  const std::vector<Case> cases = {
      {kCouldNotOpen, false, "ctr.plc", 0, "[0001ps] could not open:  ctr.plc\n"},
      {kDiskWriteError, false, "ctr.bak", 0, "[0003ps] disk write error:  ctr.bak\n"},
      {kOutOfMemory, false, "initialization", 0, "[0004ps] out of memory:  initialization\n"},
      {kUnexpectedSymbol, false, "NODE", 4, "[0006ps] line(4) unexpected symbol: NODE\n"},
      {kInvalidFlag, false, "x", 0, "[0007ps] invalid flag: x\n"},
      {kMissingSemicolon, false, "", 3, "[0008ps] line(3) missing semi-colon on line above\n"},
      {kUnexpectedEndOfLine, false, "", 2, "[0009ps] line(2) unexpected end-of-line \n"},
      {kPinChanged, true, "count0", 0, "[0010ps] Warning: existing pin number has been changed: count0\n"},
      {kPinOutOfBounds, true, "big", 0, "[0011ps] Warning: pin number out of bounds for: big\n"},
      {kNoLibraryVariable, false, "", 0, "[0012ps] could not find LIBDROM in ENVIRONMENT\n"},
      {kInvalidInterface, false, "", 0, "[0014ps] invalid library interface\n"},
      {kBadLibrary, false, "x.dl", 0, "[0015ps] bad library file:  x.dl\n"},
      {kNotInLibrary, false, "qq", 0, "[0016ps] device not in library:  qq\n"},
      {kNoTargetDevice, false, "", 0, "[0017ps] target device not specified \n"},
      {kPgaPins, false, "", 0, "[0018ps] PGA pin numbers are not supported \n"},
      {kUnexpectedLibraryResult, false, "", 0, "[1008ps] program error:  \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    test::CaughtOutput out;
    // A warning returns and can be called directly; a fatal message needs the wrapper, or it would
    // end the loop at the first such row.
    if (c.warning) {
      out.reporter().warning(c.code, c.item);
    } else {
      EXPECT_TRUE(test::ends_fatally([&] { out.reporter().fatal(c.code, c.item, c.line); }));
    }
    // The text is written before the fatal call ends, so one comparison serves both branches.
    EXPECT_EQ(out.text(), c.printed);
  }
}

}  // namespace padsync_options_test
}  // namespace drom::padsync

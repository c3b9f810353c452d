// The argument vector, the option scanner, the old-style argument rewriting and the output
// file name.
#include "fitters/minimizer/espresso/arguments.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "fitters/minimizer/espresso/espresso_main.hpp"
#include "fitters/minimizer/espresso/subcommands.hpp"

namespace drom::espresso {
namespace arguments_test {

// Runs both functions over one table. Repeated, leading and trailing blanks must not produce empty
// words; the last row is the one where the count and the split disagree.
TEST(Arguments, CountWordsAndSplit) {
  struct Case {
    std::string text;
    int words;
    ArgumentVector split;
  };
  const Case cases[] = {
      {"", 0, {}},
      {"espresso", 1, {"espresso"}},
      {"espresso -o fr design.tt2", 4, {"espresso", "-o", "fr", "design.tt2"}},
      {"espresso\t-o  fr design.tt2", 4, {"espresso", "-o", "fr", "design.tt2"}},
      {"  lead and trail \t", 3, {"lead", "and", "trail"}},
      // Only blanks and tabs cut; a line end stays inside its word (but counts as white space).
      {"a\nb c", 3, {"a\nb", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(count_words(c.text), c.words);
    EXPECT_EQ(split_command_words(c.text), c.split);
  }
}

// The callback receives the split words and its return value has to come back unchanged; 7 is just
// a value that a default wouldn't produce.
TEST(Arguments, RunWithArgumentStringHandsTheWords) {
  ArgumentVector seen;
  const int result = run_with_argument_string("espresso\t-o  fr design.tt2", [&](ArgumentVector& argv) {
    seen = argv;
    return 7;
  });
  EXPECT_EQ(result, 7);
  EXPECT_EQ(seen, (ArgumentVector{"espresso", "-o", "fr", "design.tt2"}));
}

// The steps share one vector, so each expectation builds on the removals before it. A successful
// argv_find also removes the word, but only its first occurrence: the second "-f" survives.
TEST(Arguments, RemoveAndFind) {
  ArgumentVector argv{"espresso", "-f", "a", "-f", "b"};
  argv_remove_at(argv, 2);
  EXPECT_EQ(argv, (ArgumentVector{"espresso", "-f", "-f", "b"}));
  EXPECT_TRUE(argv_find(argv, "-f"));
  EXPECT_EQ(argv, (ArgumentVector{"espresso", "-f", "b"}));
  EXPECT_FALSE(argv_find(argv, "espresso"));  // argument 0 is not searched
  argv_remove_at(argv, 9);                    // past the end: nothing
  EXPECT_EQ(argv.size(), 3u);
}

// Records one letter and one value per call, the final end mark included, so both vectors have the
// same length.
struct Scan {
  std::vector<int> letters;
  std::vector<std::string> values;
  std::size_t index = 0;
  std::string err;
};

// Calls get_option until it reports the end. The guard stops a scanner that never ends after 50
// calls; the letters then lack the closing -1 and the comparison fails instead of the test
// hanging.
Scan scan(const ArgumentVector& argv) {
  Scan s;
  OptionScanner scanner;
  std::ostringstream err;
  for (int guard = 0; guard < 50; ++guard) {
    const int c = get_option(scanner, argv, kOptionLetters, err);
    s.letters.push_back(c);
    s.values.push_back(scanner.value);
    if (c == kOptionsEnd) break;
  }
  // Read after the loop, this is the position of the first operand.
  s.index = scanner.index;
  s.err = err.str();
  return s;
}

// The index column tells apart forms that return the same letters: "-Dexact" ends at 2, while "-D
// exact" uses one more word and ends at 3. A lone "-" stops the scan without being consumed,
// whereas "--" is consumed. In "-so fr", s takes no value and o takes the next word.
TEST(Arguments, GetOption) {
  struct Case {
    ArgumentVector argv;
    std::vector<int> letters;
    std::vector<std::string> values;
    std::size_t index;
    std::string err;
  };
  const Case cases[] = {
      {{"espresso", "-Dexact", "f.pla"}, {'D', -1}, {"exact", ""}, 2, ""},
      {{"espresso", "-D", "exact", "f.pla"}, {'D', -1}, {"exact", ""}, 3, ""},
      {{"espresso", "-sx"}, {'s', 'x', -1}, {"", "", ""}, 2, ""},
      {{"espresso", "-q"}, {'?', -1}, {"", ""}, 2, "espresso: unknown option q\n"},
      {{"espresso", "-:"}, {'?', -1}, {"", ""}, 2, "espresso: unknown option :\n"},
      {{"espresso", "-", "x"}, {-1}, {""}, 1, ""},
      {{"espresso", "--", "-s"}, {-1}, {""}, 2, ""},
      {{"espresso"}, {-1}, {""}, 1, ""},
      {{"espresso", "-so", "fr", "a"}, {'s', 'o', -1}, {"", "fr", ""}, 3, ""},
      // A value option as the last word has no value: an error, not a read past the end.
      {{"espresso", "-s", "-D"}, {'s', '?', -1}, {"", "", ""}, 3, "espresso: option D needs a value\n"},
      {{"espresso", "-tD"}, {'t', '?', -1}, {"", "", ""}, 2, "espresso: option D needs a value\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.size() > 1 ? c.argv[1] : "(none)");
    const Scan s = scan(c.argv);
    EXPECT_EQ(s.letters, c.letters);
    EXPECT_EQ(s.values, c.values);
    EXPECT_EQ(s.index, c.index);
    EXPECT_EQ(s.err, c.err);
  }
}

// Fails if any scanning position outlives its scanner, because the second round would then not
// start at the first word.
TEST(Arguments, GetOptionStartsAfreshWithEveryScanner) {
  const ArgumentVector argv{"espresso", "-s", "f"};
  for (int round = 0; round < 2; ++round) EXPECT_EQ(scan(argv).letters, (std::vector<int>{'s', -1}));
}

// Only the last character changes, to the next character code, so 9 becomes a colon and not 10. An
// empty name stays empty.
TEST(Arguments, MakeOutputName) {
  EXPECT_EQ(make_output_name("design.tt2"), "design.tt3");
  EXPECT_EQ(make_output_name("design.tt9"), "design.tt:");
  EXPECT_EQ(make_output_name("a"), "b");
  EXPECT_EQ(make_output_name(""), "");
}

// Copies of everything the preprocessing can change, taken so that they outlive the run. An exit
// of -1 means no EspressoExit was thrown.
struct Preprocessed {
  ArgumentVector argv;
  int subcommand = 0;
  int output_type = 1;
  int input_type = 0;
  EspressoSettings settings;
  std::string err;
  int exit = -1;
};

// Takes argv by value, so the words left after preprocessing can be compared without touching the
// caller's vector. Results are copied after the catch as well, which lets the error cases check
// both the exit code and the message.
Preprocessed preprocess(ArgumentVector argv) {
  std::ostringstream out;
  std::ostringstream err;
  EspressoRun run(out, err);
  Preprocessed p;
  try {
    preprocess_arguments(run, argv, p.subcommand, p.output_type);
  } catch (const EspressoExit& e) {
    p.exit = e.result;
  }
  p.argv = argv;
  p.input_type = run.input_type;
  p.settings = run.settings;
  p.err = err.str();
  return p;
}

// Recognized words must disappear from argv along with their keyword, leaving the program name and
// the operands.
TEST(Arguments, PreprocessOldStyleWords) {
  {
    const Preprocessed p = preprocess({"espresso", "-fast", "-pos", "design.tt2"});
    EXPECT_EQ(p.argv, (ArgumentVector{"espresso", "design.tt2"}));
    EXPECT_TRUE(p.settings.fast_expand);
    EXPECT_TRUE(p.settings.minimize_offset);
  }
  {
    const Preprocessed p = preprocess({"espresso", "-do", "verify", "-out", "fr", "a", "b"});
    EXPECT_EQ(p.argv, (ArgumentVector{"espresso", "a", "b"}));
    EXPECT_EQ(p.subcommand, find_subcommand("verify"));
    EXPECT_EQ(p.output_type, 0x5);
  }
  {
    // Each input type word is looked for once; "-f" is looked for last and wins.
    const Preprocessed p = preprocess({"espresso", "-f", "-fdr", "x"});
    // Both type words are removed even though only one decides the result. "-f" gives 1, "-fr"
    // gives 5, and with no type word the value is 3.
    EXPECT_EQ(p.argv, (ArgumentVector{"espresso", "x"}));
    EXPECT_EQ(p.input_type, 1);
    EXPECT_EQ(preprocess({"espresso", "-fr", "x"}).input_type, 5);
    EXPECT_EQ(preprocess({"espresso", "x"}).input_type, 3);
  }
  {
    // "-do" as the last word is not looked at here (the option scanner refuses it).
    const Preprocessed p = preprocess({"espresso", "x", "-do"});
    EXPECT_EQ(p.argv, (ArgumentVector{"espresso", "x", "-do"}));
    EXPECT_EQ(p.exit, -1);
  }
  struct Bad {
    ArgumentVector argv;
    std::string err;
  };
  const Bad bad[] = {
      {{"espresso", "-do", "nothing", "x"}, "espresso: bad keyword \"nothing\" following -do\n"},
      {{"espresso", "-out", "fx", "x"}, "espresso: bad keyword \"fx\" following -out\n"},
  };
  for (const Bad& b : bad) {
    const Preprocessed p = preprocess(b.argv);
    // An unknown keyword ends the run with result 1 and names both the bad word and the option
    // before it.
    EXPECT_EQ(p.exit, 1);
    EXPECT_EQ(p.err, b.err);
  }
}

// Pins the first and last subcommand numbers, so an added or moved row shows up here.
TEST(Arguments, TablesAreComplete) {
  EXPECT_EQ(subcommand_table.size(), 44u);
  EXPECT_EQ(find_subcommand("ESPRESSO"), 0);
  EXPECT_EQ(find_subcommand("test"), 43);
  EXPECT_EQ(find_subcommand("espresso"), -1);  // case-sensitive
  // Each keyword must lead back to its own row. As the search returns the first match, a duplicate
  // keyword would fail at its second row.
  for (std::size_t i = 0; i < subcommand_table.size(); ++i)
    EXPECT_EQ(find_subcommand(subcommand_table[i].keyword), static_cast<int>(i))
        << subcommand_table[i].keyword;
  for (const char* word : {"eat", "eatdots", "fast", "kiss", "ness", "nirr", "nunwrap", "onset", "pi", "pos",
                           "random", "strong"})
    EXPECT_NE(find_espresso_option(word), nullptr) << word;
  // 0x2976 isn't the union of all rows: it lacks 0x1, 0x200 and 0x400 as well as the extra bits of
  // the names ending in 1.
  EXPECT_EQ(find_debug_type("")->bits, 0x2976u);
  EXPECT_EQ(find_debug_type("irred1")->bits, 0x4020u);
  EXPECT_EQ(find_debug_type("nothing"), nullptr);
}

// Reads the printed list back line by line. With 16 blanks of indent and at most 76 columns, 60
// remain for names.
TEST(Arguments, OptionNamesWrapAtColumn76) {
  std::ostringstream out;
  print_option_names(out);
  const std::string text = out.str();
  std::istringstream lines(text);
  std::string line;
  int count = 0;
  std::string joined;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_LE(line.size(), 76u) << line;
    EXPECT_EQ(line.substr(0, 16), std::string(16, ' '));
    // Strips the indent so the pieces join into one list, whatever the line breaks.
    joined += line.substr(16);
  }
  EXPECT_GT(count, 1);
  EXPECT_EQ(joined.substr(0, 24), "ESPRESSO, many, exact, q");
  // Names are normally separated by a comma and a blank, but a break follows the comma directly,
  // so no blank shows between the last two.
  EXPECT_TRUE(joined.ends_with("lexsort,test")) << joined;  // "test" starts the last line
}

}  // namespace arguments_test
}  // namespace drom::espresso

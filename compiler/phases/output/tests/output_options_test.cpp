#include "compiler/phases/output/output_options.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace drom::output {
namespace output_options_test {

struct Case {
  std::string_view letters;
  std::uint16_t flags;
  const char* switches = "";  // the run switches that are set, in the order of switches_of
};

// The run switches that are set, e.g. "q zq".
std::string switches_of(const OutputOptions& o) {
  std::string set;
  const auto add = [&](bool on, const char* name) {
    if (!on) return;
    if (!set.empty()) set += ' ';
    set += name;
  };
  add(o.q, "q");
  add(o.t, "t");
  add(o.zq, "zq");
  add(o.zx, "zx");
  add(o.console, "v");
  return set;
}

// One row per letter, then the rules between letters.
const Case kCases[] = {
    {"", 0},
    {"a", 0x0010},
    {"s", 0x0010},
    {"b", 0x0040},
    {"c", 0x8000},
    {"d", 0x2000},
    {"f", 0x0008},
    {"g", 0x0020},
    {"h", 0x0400},
    {"i", 0x0200},
    {"j", 0x0100},
    {"l", 0x0002},
    {"n", 0x4000},
    {"p", 0x0080},
    {"q", 0x0002, "q"},  // q alone also asks for the listing
    {"r", 0x1000},
    {"t", 0, "t"},
    {"v", 0, "v"},
    {"x", 0x0004},
    {"e", 0},
    {"m", 0},
    {"o", 0},
    {"u", 0},
    {"w", 0},
    {"y", 0},
    {"emouwy", 0},
    {"ABJLQX 1-?", 0},  // upper case and other characters change nothing
    {"ls", 0x0012},     // listing, absolute and signal files
    {"as", 0x0010},     // a and s share one bit
    {"lq", 0x0002, "q"},
    {"kx", 0},             // the x belongs to k: no documentation file
    {"kxx", 0x0004},       // the second x is a letter of its own
    {"kq", 0},             // k takes q: no q form, no listing
    {"kk", 0},             // k takes k
    {"kzq", 0x0002, "q"},  // k takes z, so the q stands alone
    {"zq", 0x0040, "zq"},  // fitter PLA request and the Berkeley PLA
    {"zx", 0, "zx"},
    {"zj", 0},  // any other letter after z is skipped
    {"zz", 0},
    {"zzq", 0x0002, "q"},  // z takes z; q stands alone
    {"zk", 0},
    {"zqzx", 0x0040, "zq zx"},
    {"k", 0},  // k or z at the end has nothing to take
    {"z", 0},
    {"jz", 0x0100},
    {"xk", 0x0004},
    {"abcdfghijlnprx", 0x0010 | 0x0040 | 0x8000 | 0x2000 | 0x0008 | 0x0020 | 0x0400 | 0x0200 | 0x0100 |
                           0x0002 | 0x4000 | 0x0080 | 0x1000 | 0x0004},
    {"jtvq", 0x0102, "q t v"},
    {std::string_view("j\0x", 3), 0x0100},  // the text ends at its NUL
};

TEST(OutputOptionsTest, TranslatesEveryLetterAndTheRulesBetweenThem) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("letters \"") + std::string(c.letters) + "\"");
    const OutputOptions o = output_parse_options(c.letters);
    EXPECT_EQ(o.flags, c.flags);
    EXPECT_EQ(switches_of(o), c.switches);
  }
}

TEST(OutputOptionsTest, NamedBitsAreTheFlagWordsBits) {
  const OutputOptions o = output_parse_options("ljzq");
  EXPECT_TRUE(o.has(kFlagListing));
  EXPECT_TRUE(o.has(kFlagJedec));
  EXPECT_TRUE(o.has(kFlagBerkeleyPla));
  EXPECT_FALSE(o.has(kFlagAbsolute));
}

TEST(OutputOptionsTest, FormatTextAddsOnlyTheDownloadLetters) {
  struct FormatCase {
    std::string_view text;
    std::uint16_t before;
    std::uint16_t after;
  };
  const FormatCase cases[] = {
      {":", 0, 0},
      {".", 0x0002, 0x0002},
      {"j", 0, 0x0100},
      {"hij", 0x0010, 0x0710},
      {"HIJ xlqa", 0, 0},  // only lower-case h, i and j count
      {"jj", 0x0100, 0x0100},
      {std::string_view("h\0j", 3), 0, 0x0400},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(std::string("format \"") + std::string(c.text) + "\"");
    EXPECT_EQ(header_format_letters(c.text, c.before), c.after);
  }
}

}  // namespace output_options_test
}  // namespace drom::output

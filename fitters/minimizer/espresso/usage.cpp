// The usage text of the minimizer's command line.
#include "fitters/minimizer/espresso/subcommands.hpp"

namespace drom::espresso {

// Breaks the keyword list into indented lines. The separator is written before a keyword, not
// after it, so the list ends without a comma.
void print_option_names(std::ostream& out) {
  constexpr std::size_t kIndent = 16;
  constexpr std::size_t kWidth = 76;
  out << std::string(kIndent, ' ');
  std::size_t column = kIndent;
  bool first = true;
  for (const auto& row : subcommand_table) {
    // Here column is where the keyword would start, and the extra 1 keeps room for a comma after
    // it. From column 66 a keyword of 9 characters still fits (66 + 9 + 1 = 76), while one of 10
    // moves to the next line.
    if (column + row.keyword.size() + 1 > kWidth) {
      out << ",\n" << std::string(kIndent, ' ');
      column = kIndent;
    } else if (!first) {
      out << ", ";
    }
    out << row.keyword;
    // The 2 stands for the comma and space before the next keyword; a line break discards it by
    // resetting column.
    column += row.keyword.size() + 2;
    first = false;
  }
  out << '\n';
}

void print_usage(std::ostream& out) {
  out << kBannerText << "\n\n"
      << "SYNOPSIS: espresso [options] [file]\n\n"
      << "  -d        Enable debugging\n"
      << "  -e[opt]   Select espresso option:\n"
      << "                fast, ness, nirr, nunwrap, onset, pos, strong,\n"
      << "                eat, eatdots, kiss, pi, random\n"
      << "  -kn       Kill program after 'n' seconds\n"
      << "  -o[type]  Select output format:\n"
      << "                f, fd, fr, fdr, pleasure, eqntott, kiss, cons\n"
      << "  -rn-m     Select range for subcommands:\n"
      << "                d1merge: first and last variables (0 ... m-1)\n"
      << "                minterms: first and last variables (0 ... m-1)\n"
      << "                opoall: first and last outputs (0 ... m-1)\n"
      << "  -s        Provide short execution summary\n"
      << "  -t        Provide longer execution trace\n"
      << "  -x        Suppress printing of solution\n"
      << "  -v[type]  Verbose debugging detail\n"
      << "  -D[cmd]   Execute subcommand 'cmd':\n";
  // The names come from subcommand_table, so a new subcommand appears here without an edit to this
  // text. The call writes its own indent and final newline, so the text before it must end a line
  // and the text after it starts a new one.
  print_option_names(out);
  out << "  -Sn       Select strategy for subcommands:\n"
      << "                opo: bit2=exact bit1=repeated bit0=skip sparse\n"
      << "                opoall: 0=minimize, 1=exact\n"
      << "                pair: 0=algebraic, 1=strongd, 2=espresso, 3=exact\n"
      << "                pairall: 0=minimize, 1=exact, 2=opo\n"
      << "                so_espresso: 0=minimize, 1=exact\n"
      << "                so_both: 0=minimize, 1=exact\n";
}

}  // namespace drom::espresso

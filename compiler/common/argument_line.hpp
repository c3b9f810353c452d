#pragma once
// The argument line of the fitter command file, which the output phase writes and the
// compiler kernel splits into the fitter's arguments. Words are separated by white space;
// a path that holds white space or a double quote is written between double quotes, so a
// design in a directory whose name has a blank reaches the fitter as one argument. Inside
// the quotes a backslash keeps the character after it ("\"" a quote, "\\" a backslash)
// and "\n" stands for a line end, which would otherwise end the line; outside them every
// character but white space and '"' stands for itself. Quoted and plain text with no
// white space between them make one word: `"my designs/x".tt2` is "my designs/x.tt2".
#include <string>
#include <string_view>
#include <vector>

namespace drom::common {

// `word` as the line writes it: unchanged when it holds no white space and no '"', else
// quoted.
std::string quote_argument(std::string_view word);

// The words of an argument line, quotes removed.
std::vector<std::string> split_arguments(std::string_view line);

}  // namespace drom::common

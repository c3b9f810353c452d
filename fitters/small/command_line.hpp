#pragma once
// The command line of zorn7100: " [-i] input_file[.tt2] {options}", or "@file" with the same
// words on one or more lines. Each argument is one word (a path with blanks stays whole);
// the words of a response file are separated by white space.
#include <string>
#include <vector>

#include "fitters/small/fitter_run.hpp"

namespace drom::small {

// 0 run; 1 nothing to parse, an unreadable response file, an error or -help; 2 -h2; 3 -h3.
int ParseCommandLine(FitterRun& run, const std::vector<std::string>& argv);
// The same over the words of the command line (without the program).
int ParseOptions(FitterRun& run, const std::vector<std::string>& words);
// The output PLA: the input's path with its last character incremented (beside the input).
void DerivePlaOutName(FitterSettings& settings);

void PrintUsage(Log& log, const std::string& program_path);
void PrintAdvancedHelp(Log& log);
void PrintExpertHelp(Log& log);

}  // namespace drom::small

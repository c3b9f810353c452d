// ParseCommandLine and ParseOptions: the options of zorn7100 and the file names they set.
#include "fitters/small/command_line.hpp"

#include <sstream>

#include "fitters/small/fitter_paths.hpp"
#include "fitters/small/strategy.hpp"
#include "fitters/small/text_helpers.hpp"
#include "platform/regular_file.hpp"

namespace drom::small {
namespace {

// Results of matching one option word. None has no row in the table and stands for a word that
// fits no row, which ends parsing with an error.
enum class Option {
  H3,
  H2,
  Help,
  Input,
  Orcad,
  Output,
  Log,
  Err,
  Preassign,
  Device,
  Module,
  Silent,
  Abel,
  Drom,
  Minc,
  Debug,
  Q7100,
  Strategy,
  None
};

// The compared length sets the shortest accepted abbreviation, and whatever follows it is ignored:
// with 4 characters, "-dev" and "-devices" both select -device, while "-de" matches nothing.
struct OptionRow {
  const char* word;
  std::size_t matched;  // characters compared; 0: the whole word, exactly
  Option option;
};

// In matching order: -orcad before -o.
constexpr OptionRow kOptions[] = {
    {"-h3", 3, Option::H3},
    {"-h2", 3, Option::H2},
    {"-help", 2, Option::Help},
    {"-i", 2, Option::Input},
    {"-orcad", 4, Option::Orcad},
    {"-o", 2, Option::Output},
    {"-log", 4, Option::Log},
    {"-err", 4, Option::Err},
    {"-preassign", 4, Option::Preassign},
    {"-device", 4, Option::Device},
    {"-module", 4, Option::Module},
    {"-silent", 4, Option::Silent},
    {"-abel", 4, Option::Abel},
    {"-drom", 4, Option::Drom},
    {"-minc", 4, Option::Minc},
    {"-quarn_debug", 4, Option::Debug},
    {"-7100", 0, Option::Q7100},
    {"-strategy", 4, Option::Strategy},
};

// The first fitting row wins, so the order of the table matters: "-h2" and "-h3" must come before
// "-help", whose two compared characters accept every other word that begins with "-h".
Option match(const std::string& word) {
  for (const OptionRow& row : kOptions) {
    if (row.matched == 0 ? word == row.word : StrNCaseCmp(word, row.word, row.matched) == 0)
      return row.option;
  }
  return Option::None;
}

// Options listed here consume the following word. A new option with a value needs an entry here
// and a case in apply, which ignores options it doesn't know.
bool takes_argument(Option o) {
  switch (o) {
    case Option::Input:
    case Option::Output:
    case Option::Log:
    case Option::Err:
    case Option::Preassign:
    case Option::Device:
    case Option::Module:
      return true;
    default:
      return false;
  }
}

// "x" with ".tt2" becomes "x.tt2", while "x.pla" stays as it is.
std::string with_default_extension(const std::string& name, const char* extension) {
  return HasExtension(name) ? name : name + extension;
}

// Whether the outputs named after `name` (without its extension) are files of their own:
// never a name that is empty, ends in a separator, begins with '-' (taken for an option
// later) or begins with '.' (the hidden ".jed", ".fit").
bool names_a_file(const std::string& name) {
  const std::string_view file = FileNamePart(WithoutExtension(name));
  return !file.empty() && file.front() != '-' && file.front() != '.';
}

// Splits at white space only. Quotes have no special meaning, so a file name with a space in it
// cannot be given in an option file.
std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

void apply(FitterSettings& s, Option option, const std::string& value) {
  switch (option) {
    case Option::Input:
      s.input_pla = with_default_extension(value, ".tt2");
      break;
    case Option::Output:
      // With an extension, "-o a.jed" sets both a.tt3 and a.jed. Without one, "-o a" sets only
      // a.jed, and the output PLA is still derived from the input name at the end of ParseOptions.
      if (HasExtension(value)) {
        s.output_pla = ReplaceExtension(value, ".tt3");
        s.jedec_file = ReplaceExtension(value, ".jed");
      } else {
        s.jedec_file = value + ".jed";
      }
      break;
    case Option::Log:
      s.report_file = with_default_extension(value, ".fit");
      break;
    case Option::Err:
      s.error_file = with_default_extension(value, ".err");
      break;
    case Option::Preassign: {
      // Three letters in either case decide; any other value leaves the setting as it was.
      const std::string first = ToLower(value.substr(0, 3));
      if (first == "kee") s.preassign = preassign::kKeep;
      if (first == "ign") s.preassign = preassign::kIgnore;
      if (first == "try") s.preassign = preassign::kTry;
      break;
    }
    case Option::Device:
      s.device_name = value;
      break;
    case Option::Module:
      s.module_name = value;
      break;
    default:
      break;
  }
}

}  // namespace

void DerivePlaOutName(FitterSettings& settings) {
  // Beside the input, whatever the directory the fitter runs in: the fit of "sub/x.tt2"
  // is "sub/x.tt3" with its report and placement file, where padsync looks for them, and
  // two designs "x" of different directories never share their outputs.
  std::string name = settings.input_pla;
  // Raises the last character by one, so "x.tt2" gives "x.tt3" and "x.pla" gives "x.plb". The test
  // also keeps back() from being called on an empty name.
  if (!FileNamePart(name).empty()) name.back() = static_cast<char>(name.back() + 1);
  settings.output_pla = name;
}

// Returns what ParseOptions returns, or 1 when there are no arguments or the option file can't be
// read. With "@name" as the first argument, the words come from that file alone and later
// arguments are ignored.
int ParseCommandLine(FitterRun& run, const std::vector<std::string>& argv) {
  if (argv.size() <= 1) return 1;
  if (!argv[1].empty() && argv[1][0] == '@') {
    // Only a regular file: a device would never end, a pipe would hold the run.
    const std::string name = argv[1].substr(1);
    const std::optional<std::string> text = platform::read_regular_file(name);
    if (!text) {
      run.log.log_printf(channel::kStderr, "*** ERROR, fail to read %s\n", name.c_str());
      return 1;
    }
    std::istringstream file(*text);
    std::vector<std::string> words;
    for (std::string line; std::getline(file, line);) {
      for (std::string& w : words_of(line)) words.push_back(std::move(w));
    }
    return ParseOptions(run, words);
  }
  return ParseOptions(run, std::vector<std::string>(argv.begin() + 1, argv.end()));
}

// Returns 0 when the settings are complete, 1 for an error or -help, 2 for -h2 and 3 for -h3.
// Words apply from left to right, so -silent quiets only messages that come after it.
int ParseOptions(FitterRun& run, const std::vector<std::string>& words) {
  FitterSettings& s = run.settings;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // Without this an empty argument would be taken for the input file name.
    if (word.empty()) continue;
    if (word[0] != '-') {
      if (!s.input_pla.empty()) {
        // A second file name: nothing names two inputs.
        if (!s.silent)
          run.log.log_printf(channel::kStderr, "command line error at or after %s\n", ToLower(word).c_str());
        return 1;
      }
      s.input_pla = with_default_extension(word, ".tt2");
      continue;
    }
    const Option option = match(word);
    if (option == Option::None) {
      if (!s.silent)
        run.log.log_printf(channel::kStderr, "command line error at or after %s\n", ToLower(word).c_str());
      return 1;
    }
    // The help options return at once: later words are not read and no output names are derived.
    if (option == Option::H3) return 3;
    if (option == Option::H2) return 2;
    if (option == Option::Help) return 1;
    if (takes_argument(option)) {
      // A trailing option without its value ends the loop, and the checks after it still run.
      if (i + 1 >= words.size()) break;
      // Only -o tests its value first; the others take the next word as it stands, even one that
      // begins with '-'.
      if (option == Option::Output && !names_a_file(words[i + 1])) {
        if (!s.silent) run.log.log_printf(channel::kStderr, "output name %s is no file name\n", words[i + 1].c_str());
        return 1;
      }
      apply(s, option, words[++i]);
      continue;
    }
    switch (option) {
      case Option::Orcad:
        s.supporter = Supporter::Orcad;
        break;
      case Option::Abel:
        s.supporter = Supporter::Abel;
        break;
      case Option::Drom:
        s.supporter = Supporter::Drom;
        break;
      case Option::Minc:
        s.supporter = Supporter::Minc;
        break;
      case Option::Silent:
        s.silent = true;
        break;
      case Option::Debug:
        s.debug = true;
        break;
      case Option::Strategy: {
        // Takes every word up to the next one that begins with '-' and joins them with single
        // spaces. An input file name must therefore not directly follow the strategy text, or it
        // becomes part of it.
        std::string text;
        while (i + 1 < words.size() && (words[i + 1].empty() || words[i + 1][0] != '-'))
          text += (text.empty() ? "" : " ") + words[++i];
        ParseStrategy(s, run.log, text, priority::kCommandLine);
        break;
      }
      // -7100 ends up here: it is accepted and changes no setting.
      default:
        break;
    }
  }
  if (s.input_pla.empty()) {
    run.log.write(channel::kStderr, "No pla input file specified\n\n");
    return 1;
  }
  // The input name matters only when the outputs will be named after it, so an -o value with an
  // extension skips this test.
  if (s.output_pla.empty() && !names_a_file(s.input_pla)) {
    if (!s.silent)
      run.log.log_printf(channel::kStderr, "input %s gives outputs no file name; -o names them elsewhere\n",
                         s.input_pla.c_str());
    return 1;
  }
  // This must come first, because the three names below are built from output_pla: x.tt2 gives
  // x.tt3, then x.plc, x.fit and x.err. Names already set are kept.
  if (s.output_pla.empty()) DerivePlaOutName(s);
  if (s.placement_file.empty()) s.placement_file = ReplaceExtension(s.output_pla, ".plc");
  if (s.report_file.empty()) s.report_file = ReplaceExtension(s.output_pla, ".fit");
  if (s.error_file.empty()) s.error_file = ReplaceExtension(s.output_pla, ".err");
  return 0;
}

}  // namespace drom::small

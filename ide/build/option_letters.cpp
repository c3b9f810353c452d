/*
 * Translates between option strings and choice structs for the compiler, simulator and VHDL
 * options, and holds the number rules of the dialog's text boxes and spinners. The parsers scan
 * left to right and pass over characters they do not know, without reporting an error. The
 * builders write options in a fixed order, so a parsed and rebuilt string may differ from the one
 * read.
 */
#include "ide/build/option_letters.hpp"

#include <cctype>

namespace drom::ide {

namespace {

// The cast matters because isdigit is undefined for the negative values a plain char can have.
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// Unknown letters get a shared dummy that is reset to false on each call, so a caller may write
// through the reference without touching a real flag.
bool& CompilerChoice::flag(std::string_view letters) {
  for (int i = 0; i < kCompilerLetterCount; ++i)
    if (letters == kCompilerLetters[i]) return flags[i];
  static bool none = false;
  return none = false;
}

void parse_compiler_options(CompilerChoice& choice, std::string_view text) {
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (std::string_view("jihfxalepbctgdswon").find(c) != std::string_view::npos) {
      choice.flag(std::string_view(&c, 1)) = true;
    } else if (c == 'z') {
      const bool xnf = i + 1 < n && text[i + 1] == 'x';
      // The character after z is consumed whatever it is; anything but x, or the end of the text,
      // selects "zq".
      if (i + 1 < n) ++i;
      choice.flag(xnf ? "zx" : "zq") = true;
    } else if (c == 'm') {
      if (i + 1 < n) {
        ++i;
        if (text[i] >= '0' && text[i] <= '4') {
          choice.level = text[i] - '0';
          choice.level_given = true;
        }
      }
    } else if (c == 'k') {
      if (i + 1 < n) {
        ++i;
        const char k = text[i];
        // The letter after k is used up even when it forms no known pair, so "kj" does not set the
        // j flag.
        if (k == 'b' || k == 'd' || k == 's' || k == 'x') choice.flag(std::string{'k', k}) = true;
      }
    }
  }
}

std::string build_compiler_options(const CompilerChoice& choice) {
  std::string letters;
  for (int i = 0; i < kCompilerLetterCount; ++i) {
    // The level goes in just before the place of "kb", whether or not that flag is set: j and kd
    // with level 2 give "jm2kd".
    if (std::string_view(kCompilerLetters[i]) == "kb") {
      letters += 'm';
      letters += std::to_string(choice.level);
    }
    if (choice.flags[i]) letters += kCompilerLetters[i];
  }
  return letters;
}

SimulatorChoice parse_simulator_options(std::string_view letters) {
  SimulatorChoice choice;
  for (char c : letters) {
    if (c == 'l') choice.listing = true;
    if (c == 'j') choice.append = true;
    if (c == 'd') choice.display = true;
  }
  return choice;
}

std::string build_simulator_options(const SimulatorChoice& choice) {
  std::string letters;
  if (choice.listing) letters += 'l';
  if (choice.append) letters += 'j';
  if (choice.display) letters += 'd';
  return letters;
}

void parse_vhdl_options(VhdlChoice& choice, std::string_view text) {
  choice.product = 16;
  choice.and_inputs = 8;
  choice.optimize = 0;
  choice.close_mode = 1;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    switch (text[i]) {
      case 'a': choice.analyze = true; break;
      case 'h': choice.pinnodes = true; break;
      case 'j': choice.sync = true; break;
      case 'c': choice.clock = true; break;
      case 'r': choice.force = true; break;
      case 'g': choice.create_log = true; break;
      case 'p':
      case 's': {
        // The target is chosen before i moves on, because text[i] is the option letter only until
        // then.
        int& number = text[i] == 'p' ? choice.product : choice.and_inputs;
        if (i + 1 >= n || !digit(text[i + 1])) break;  // no number: the value stays
        ++i;
        number = text[i] - '0';
        // For "-p123" the value is 12, and the 3 is then passed over as an unknown character.
        if (i + 1 < n && digit(text[i + 1])) {  // two digits at most
          number = number * 10 + (text[i + 1] - '0');
          ++i;
        }
        break;
      }
      case 'z':
      case 'x':
        // These options take a single digit; without one the default set above stays.
        if (i + 1 < n && digit(text[i + 1])) {
          (text[i] == 'z' ? choice.optimize : choice.close_mode) = text[i + 1] - '0';
          ++i;
        }
        break;
      case 'v':
        if (i + 1 < n) ++i;  // the "1" of "-v1", whatever it is
        choice.display = true;
        break;
      default:
        break;
    }
  }
}

// Flags appear only when set but the four numbers are written each time, so a default choice gives
// "-p16-s8-z0-x1".
std::string build_vhdl_options(const VhdlChoice& c) {
  std::string text;
  if (c.analyze) text += "-a";
  if (c.pinnodes) text += "-h";
  if (c.sync) text += "-j";
  if (c.clock) text += "-c";
  if (c.force) text += "-r";
  text += "-p" + std::to_string(c.product);
  text += "-s" + std::to_string(c.and_inputs);
  text += "-z" + std::to_string(c.optimize);
  if (c.create_log) text += "-g";
  if (c.display) text += "-v1";
  text += "-x" + std::to_string(c.close_mode);
  return text;
}

// Stepping down leaves 2, 1 and 0 as they are, so a typed value below the range is not raised to
// 2.
int spin_count(int value, bool up) {
  if (up) return value < 99 ? value + 1 : 99;
  return value > 2 ? value - 1 : value;
}

int spin_optimize(int value, bool up) {
  if (up) return value == 0 ? 3 : value == 3 ? 5 : value;
  return value == 5 ? 3 : value == 3 ? 0 : value;
}

int box_number(const std::string& text, int fallback) {
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos || !digit(text[start])) return fallback;
  int value = 0;
  std::size_t i = start;
  for (; i < text.size() && digit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    // Stopping here also keeps a long run of digits from overflowing the int.
    if (value > 99) return fallback;
  }
  // Only blanks may follow the digits: " 12 " gives 12, while "12a" gives the fallback.
  if (text.find_first_not_of(' ', i) != std::string::npos) return fallback;
  return value;
}

}  // namespace drom::ide

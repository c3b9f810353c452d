/*
 * Turns option words and positional arguments into the run's state: the phase rows to enable, the
 * letters passed on to the phases, and the argument slots for library, run number, device and
 * source. The command line feeds each word that starts with '-' through the same letter parser
 * that a run record's option text goes through. Positional words are sorted out only after all
 * options are read, because the u option affects how they are split.
 */
#include "compiler/kernel/options.hpp"

#include <cctype>
#include <cstring>
#include <string>

#include "compiler/common/kernel_guard.hpp"
#include "compiler/common/positional_words.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/common/text_format.hpp"
#include "compiler/kernel/kernel_messages.hpp"

namespace drom::kernel {
namespace {

char lowered(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Letters that need no handling beyond being passed on, apart from a; the others have their own
// cases in parse_options. strchr would also match a NUL, but the loop there stops before one.
bool is_phase_letter(char c) { return std::strchr("abcdefghilopqrtxy", c) != nullptr; }

}  // namespace

// Each call resets u and the simulator row, while the collected letters, the other flags and the
// other rows carry over from word to word: "-s -j" leaves the simulator off, "-j -s" runs it.
void parse_options(KernelContext& ctx, char* text) {
  ctx.use_library = false;
  ctx.phases[kRowSimulator].enabled = 0;
  for (char* p = text; *p != '\0'; ++p) {
    // Only ASCII capitals are lowered: a character above 127 is refused as it stands.
    if (*p >= 'A' && *p <= 'Z') *p = lowered(*p);
    const char c = *p;
    switch (c) {
      case 'j':
        ctx.j_flag = true;
        ctx.phases[kRowFitter].enabled = 1;
        ctx.letters += c;
        break;
      case 'k':
      case 'z': {
        char next = p[1];
        if (next >= 'A' && next <= 'Z') p[1] = next = lowered(next);
        bool allowed = c == 'k' ? (next == 'b' || next == 'd' || next == 's' || next == 'x')
                                : (next == 'q' || next == 'x');
        // A k or z at the end of the text is reported alone, otherwise with the letter after it,
        // as in "kq".
        if (!allowed) ctx.fatal(kInvalidFlag, next == '\0' ? std::string(1, c) : std::string{c, next});
        if (c == 'z') ctx.phases[kRowFitter].enabled = 1;
        ctx.letters += c;
        ctx.letters += next;
        // Skips the second letter, so that the b of "kb" is not read again as an option of its
        // own.
        ++p;
        break;
      }
      case 'm':
        // The character after m is kept as given: it is the minimization level.
        ctx.letters += c;
        if (p[1] != '\0') {
          // Other levels leave the minimizer row as it was, but still reach the phases in the
          // letters.
          if (p[1] == '2' || p[1] == '3' || p[1] == '4') ctx.phases[kRowMinimizer].enabled = 1;
          ctx.letters += p[1];
          ++p;
        }
        break;
      case 'n':
        ctx.n_flag = true;
        ctx.letters += c;
        break;
      case 's':
      case 'w':
        if (c == 's') ctx.absolute_flag = true;
        ctx.phases[kRowSimulator].enabled = 1;
        ctx.letters += c;
        break;
      case 'u':
        // Not added to the letters: the kernel itself uses it, to split the positional words.
        ctx.use_library = true;
        break;
      case 'v':
        common::wp_set_console(1);
        ctx.letters += c;
        break;
      default:
        // fatal throws, so a refused letter never joins the letters.
        if (!is_phase_letter(c)) ctx.fatal(kInvalidFlag, std::string(1, c));
        if (c == 'a') ctx.absolute_flag = true;
        ctx.letters += c;
        break;
    }
  }
}

int parse_command_line(KernelContext& ctx, int argc, char** argv) {
  ctx.set_na(2, "drom.dl");
  ctx.run_number_text = common::format("%06d", static_cast<int>(ctx.number));
  ctx.set_na(3, ctx.run_number_text.c_str());
  ctx.set_na(7, "");
  if (argc < 2) return 0;

  ctx.positionals.clear();
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') {
      // Parse a copy: the caller's words stay as they were given.
      ctx.option_word = argv[i] + 1;
      // The parser lowers letters in place, so it needs a writable buffer.
      parse_options(ctx, ctx.option_word.data());
    } else if (ctx.positionals.size() < 4) {
      // Indexes into argv are kept, not texts; a fifth positional word and later ones are ignored.
      ctx.positionals.push_back(i);
    }
  }

  const auto& pos = ctx.positionals;
  auto set_device = [&](int index) {
    ctx.device = argv[index];
    for (char& ch : ctx.device)
      if (ch >= 'A' && ch <= 'Z') ch = lowered(ch);
    // The slot points into ctx.device, which must stay unchanged while the phases use it.
    ctx.set_na(4, ctx.device.c_str());
  };
  common::PositionalWords words;
  if (!common::split_positional_words(pos, ctx.use_library, words)) return 0;
  // A negative index means the word was not given: the library slot then keeps "drom.dl" and the
  // device slot its "&".
  if (words.library >= 0) ctx.set_na(2, argv[words.library]);
  if (words.device >= 0) set_device(words.device);
  ctx.set_na(5, argv[words.source]);
  // At least 2 here, so the caller does not take it for a usage error.
  return argc;
}

void kernel_usage(std::FILE* out) {
  static const char* const kEntries[] = {
      "-j   JEDEC output",
      "-h   ASCII-hex output",
      "-i   HL output",
      "-n   download filename=PLD filename",
      "-a   absolute file",
      "-l   listing file",
      "-e   expanded macro definition file",
      "-x   expanded product terms",
      "-f   fuse plot/chip diagram",
      "-p   PDIF file",
      "-b   Berkeley PLA file",
      "-c   PDS format file",
      "-o   One-hot-bit state machine",
      "-t   EDIF output",
      "-kX  Optimization options",
      "-zX  Output file type",
      "-d   Deactivate unused OR terms",
      "-r   Disable product term merging",
      "-g   Program security fuse",
      "-u   Use specified library",
      "-s   Simulate after compile",
      "-w   Waveform simulation",
      "-m0  No min",
      "-m1  Quick min (default)",
      "-m2  Quine-McCluskey",
      "-m3  Presto",
      "-m4  Espresso",
  };
  std::fprintf(out, "usage: drom [-flags] [library] [device] source\n");
  std::fprintf(out, "flags:\n");
  common::print_flag_columns(out, kEntries);
  std::fprintf(out, "\n");
}

}  // namespace drom::kernel

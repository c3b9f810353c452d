#include "simulator/kernel/sim_options.hpp"

#include <cstdlib>
#include <fstream>
#include <string>

#include "compiler/common/file_names.hpp"
#include "compiler/common/kernel_guard.hpp"
#include "compiler/common/positional_words.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/common/text_format.hpp"
#include "simulator/kernel/sim_engine_choice.hpp"
#include "simulator/kernel/sim_kernel_messages.hpp"

namespace drom::sim_kernel {
namespace {

// Without u the library comes from LIBDROM; either way it must be readable.
void library_from_env(SimKernelContext& ctx) {
  if (!ctx.use_library) {
    const char* library = std::getenv("LIBDROM");
    if (library == nullptr) ctx.fatal(kNoLibdrom);
    ctx.set_na(2, library);
  }
  if (!std::ifstream(ctx.na(2), std::ios::binary)) ctx.fatal(kCouldNotOpen, ctx.na(2));
}

}  // namespace

void parse_options(SimKernelContext& ctx, char* word) {
  ctx.use_library = false;
  for (char* p = word; *p != '\0'; ++p) {
    // Only ASCII capitals are lowered: a character above 127 is refused as it stands.
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    switch (*p) {
      case '-':
      case 'd':
        break;
      case 'j':
      case 'l':
      case 'n':
      case 'w':
        ctx.letters += *p;
        break;
      case 'v':
        common::wp_set_console(1);
        break;
      case 'u':
        ctx.use_library = true;
        break;
      default:
        p[1] = '\0';
        ctx.fatal(kInvalidFlag, std::string(1, *p));
    }
  }
}

int parse_command_line(SimKernelContext& ctx, int argc, char** argv) {
  ctx.run_number_text = common::format("%06d", static_cast<int>(ctx.number));
  ctx.set_na(3, ctx.run_number_text.c_str());
  if (argc < 2 || argv == nullptr) return 0;

  ctx.positionals.clear();
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) break;
    if (argv[i][0] == '-') {
      // Read a copy: the caller's words stay as they were given.
      ctx.option_word = argv[i] + 1;
      parse_options(ctx, ctx.option_word.data());
      // The record's option text goes to the engine as read, its letters lowered (the
      // record form's words are na itself, so this also changes the word).
      if (ctx.form == Form::Record && argv[i] == ctx.na(6)) {
        ctx.record_options = "-" + ctx.option_word;
        ctx.set_na(6, ctx.record_options.c_str());
      }
    } else if (ctx.positionals.size() < 4) {
      ctx.positionals.push_back(i);
    }
  }

  if (ctx.form == Form::CommandLine) {
    const auto& pos = ctx.positionals;
    auto set_device = [&](int index) {
      ctx.device = argv[index];
      common::str_lower(ctx.device);
      ctx.set_na(4, ctx.device.c_str());
    };
    common::PositionalWords words;
    if (!common::split_positional_words(pos, ctx.use_library, words)) return 0;
    if (words.library >= 0) ctx.set_na(2, argv[words.library]);
    if (words.device >= 0) set_device(words.device);
    ctx.set_na(5, argv[words.source]);
    if (!ctx.letters.empty()) ctx.set_na(6, ctx.letters.c_str());
    library_from_env(ctx);
  }
  choose_engine(ctx);
  return argc;
}

void kernel_usage(std::FILE* out) {
  static const char* const kFlags[] = {
      "-l   create listing file",
      "-j   append test vectors to jedec file",
      "-n   dnload filename=PLD filename",
      "-d   display .SO file in waveform",
      "-w   simulate then display waveform",
      "-v   list results to terminal",
      "-u   use specified library",
  };
  std::fprintf(out, "usage: tvax [-flags] [library] [device] source\n");
  std::fprintf(out, "flags:\n");
  common::print_flag_columns(out, kFlags);
  std::fflush(out);
}

}  // namespace drom::sim_kernel

// devrec: compiles device descriptions into a device library file.
//   devrec -o <library.dl> [--dump <file>] [--libnum N] [--revision TEXT] [--libtext TEXT]
//          <description.yaml>...
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/common/message_reporter.hpp"
#include "compiler/common/printer.hpp"
#include "devices/device_description.hpp"
#include "devices/library_image.hpp"
#include "devices/record_dump.hpp"
#include "platform/atomic_output.hpp"

namespace {

using drom::common::MessageReporter;

// run() picks a text by its index here, for example 1 for an input that cannot be opened and 4 for
// the usage line, so reordering the entries changes what those calls print. The last two literals
// join into one entry.
constexpr std::array<const char*, 5> kTexts = {
    "program error:  ",
    "could not open:  ",
    "invalid device description:  ",
    "write error:  ",
    "usage: devrec -o <library.dl> [--dump <file>] [--libnum N] [--revision TEXT] [--libtext TEXT] "
    "<description.yaml>...",
};
const drom::common::MessageDialect kDialect{.letters = {'d', 'v'}, .texts = kTexts};

// Writes beside the target and renames over it, so a failed run leaves no half file.
// Never over a device node, a pipe or a directory at the name.
bool write_file(const std::string& path, const std::string& bytes) {
  if (!drom::platform::replaceable(path)) return false;
  std::string temp = path + ".tmp";
  {
    // The inner block closes the stream before the rename below, so the file is complete and no
    // longer open when it takes the target's name.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings buffered write errors, such as a full disk, to light while the old
    // target is still untouched.
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

// The code after each report.fatal call relies on it not returning: it leaves by the FatalError
// that main turns into exit status 1.
int run(int argc, char** argv, MessageReporter& report) {
  std::string output, dump;
  drom::devices::LibraryHeaderValues header;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the argument after an option and moves i past it, so the loop does not also read it as
    // an input. With "-o" as the last argument, i + 1 equals argc and the usage text is reported.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) report.fatal(4);
      return argv[++i];
    };
    if (arg == "-o")
      output = value();
    else if (arg == "--dump")
      dump = value();
    else if (arg == "--libnum")
      header.libnum = static_cast<std::uint16_t>(std::stoul(value()));
    else if (arg == "--revision")
      header.revision = value();
    else if (arg == "--libtext")
      header.libtext = value();
    else if (!arg.empty() && arg[0] == '-')
      report.fatal(4);
    else
      inputs.push_back(arg);
  }
  if (output.empty() || inputs.empty()) report.fatal(4);
  // An output of "out/parts.dl" gives "parts". build_library refuses a stem of 17 or more
  // characters.
  header.lib = std::filesystem::path(output).stem().string();

  // All inputs are parsed before anything is written, so an error in the last description leaves
  // an existing library as it was.
  std::vector<drom::devices::DeviceImage> devices;
  std::string dump_text;
  for (const std::string& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    if (!in) report.fatal(1, input);
    std::stringstream text;
    text << in.rdbuf();
    try {
      devices.push_back(drom::devices::parse_device_description(text.str()));
    } catch (const drom::devices::DescriptionError& e) {
      report.fatal(2, input + ":" + std::to_string(e.line()) + ": " + e.what());
    }
    dump_text += drom::devices::dump_record(devices.back().name, drom::devices::build_record(devices.back()));
    dump_text += "\n";
  }
  std::vector<std::uint8_t> library;
  try {
    // Too many devices or a text too long for its field arrive as invalid_argument. They concern
    // the library as a whole, so the message carries no input name or line.
    library = drom::devices::build_library(header, devices);
  } catch (const std::invalid_argument& e) {
    report.fatal(2, e.what());
  }
  if (!write_file(output, std::string(library.begin(), library.end()))) report.fatal(3, output);
  if (!dump.empty() && !write_file(dump, dump_text)) report.fatal(3, dump);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  drom::common::wp_set_console(1);
  MessageReporter report(kDialect);
  try {
    return run(argc, argv, report);
  } catch (const drom::common::FatalError&) {
    return 1;
  } catch (const std::exception& e) {
    // Exceptions that run() does not handle end here, such as the one std::stoul throws when
    // --libnum is not a number.
    std::fprintf(stdout, "[0000dv] program error:  %s\n", e.what());
    return 1;
  }
}

// Fuzz target: any text as a design source through both passes of the preprocessor and
// then the parser in memory: lexer, grammar, the statements' actors over a fixed device,
// and the DB file of the design when the parse reported no error.
// The first byte chooses the device: odd, a 24-pin device with extensions and cells;
// even, a device of architecture kind 9 (no extension lookups, na[8] set).
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "compiler/common/device_library.hpp"
#include "compiler/common/intermediate_file.hpp"
#include "compiler/common/message_reporter.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/common/tests/library_builder.hpp"
#include "compiler/phases/parser/db_writer.hpp"
#include "compiler/phases/parser/grammar_interpreter.hpp"
#include "compiler/phases/parser/lexer.hpp"
#include "compiler/phases/parser/parser_actors.hpp"
#include "compiler/phases/parser/parser_messages.hpp"
#include "compiler/phases/parser/parser_run_devices.hpp"
#include "compiler/phases/parser/parser_token_source.hpp"
#include "compiler/phases/parser/symbol_table.hpp"
#include "compiler/phases/preprocessor/preprocessor_context.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"

namespace {

namespace lib = drom::common::testing;

class FuzzFiles : public drom::preprocessor::SourceFiles {
 public:
  std::optional<std::string> read(const std::string& name, const std::string&, std::string& found) override {
    found = name;
    if (name.find('x') != std::string::npos) return std::nullopt;
    return std::string("$define INC 1\nPIN 20 = inc;\n");
  }
};

// Extension entries: name char[20], code u8.
lib::TestSection extensions(const std::vector<std::string>& names) {
  lib::TestSection section{static_cast<std::uint16_t>(names.size()), {}};
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::vector<std::uint8_t> entry(drom::common::section_entry_size(4), 0);
    std::copy(names[i].begin(), names[i].end(), entry.begin());
    entry[20] = static_cast<std::uint8_t>(i + 1);
    section.entries.insert(section.entries.end(), entry.begin(), entry.end());
  }
  return section;
}

// Cell entries: pin u16 at 2, type u8 at 4, polarity u8 at 5; pins 14 to 23, each with
// every extension code.
lib::TestSection cells(int codes) {
  lib::TestSection section;
  for (int pin = 14; pin <= 23; ++pin) {
    for (int code = 0; code <= codes; ++code) {
      std::vector<std::uint8_t> entry(drom::common::section_entry_size(7), 0);
      lib::put_u16(entry, 2, static_cast<std::uint16_t>(pin));
      entry[4] = static_cast<std::uint8_t>(code);
      entry[5] = static_cast<std::uint8_t>(pin & 1);
      section.entries.insert(section.entries.end(), entry.begin(), entry.end());
      ++section.count;
    }
  }
  return section;
}

// A device as the parser loads it from a library: its directory entry and its record.
drom::parser::LoadedDevice make_device(const std::string& name, std::uint8_t arch_kind) {
  lib::TestDevice device = lib::make_device(name, arch_kind);
  const std::vector<std::string> names = {"d", "oe", "t", "j", "k", "s", "r", "ar", "sp", "ck"};
  device.sections[4] = extensions(names);
  device.sections[7] = cells(static_cast<int>(names.size()));
  const lib::BuiltLibrary built = lib::build_library({device}, 8);
  drom::common::DirectoryEntry entry;
  std::copy_n(built.bytes.begin() + static_cast<std::ptrdiff_t>(built.entry_pos[0]), entry.bytes.size(),
              entry.bytes.begin());
  const auto record_begin = built.bytes.begin() + static_cast<std::ptrdiff_t>(built.record_pos[0]);
  drom::common::DeviceRecord record(std::vector<std::uint8_t>(
      record_begin, record_begin + static_cast<std::ptrdiff_t>(built.record_size[0])));
  return drom::parser::LoadedDevice(entry, std::move(record));
}

// Every group gets the same device.
class FixedDevices : public drom::parser::DeviceProvider {
 public:
  explicit FixedDevices(const drom::parser::LoadedDevice& device) : device_(device) {}
  const drom::parser::DeviceFacts& device_of(drom::parser::Group&) override { return device_.facts(); }

 private:
  const drom::parser::LoadedDevice& device_;
};

void parse(const std::string& text, const drom::parser::LoadedDevice& device, std::FILE* sink) {
  using namespace drom::parser;
  ParserMessages messages(sink);
  SymbolTable table(messages);
  table.new_group("no_name");
  FixedDevices devices(device);
  try {
    DeclarationActors actors(table, messages, devices, ActorOptions{"&", 1});
    {
      Lexer lexer(text, messages);
      LexerTokenSource tokens(lexer);
      MessagesGrammarSink grammar_sink(messages);
      messages.set_parsing(true);
      GrammarInterpreter grammar(tokens, actors, grammar_sink);
      const bool finished = grammar.run();
      lexer.finish();
      messages.set_parsing(false);
      if (!finished) return;
    }
    if (messages.error_count() != 0) return;
    const GroupDeviceList list(table.groups().size(), &device);
    const DbWriterOptions options{actors.highest_min_level(), 0, actors.na8()};
    const drom::common::DbFile file = build_db_file(table, list, options, messages);
    if (messages.error_count() != 0) return;
    try {
      (void)drom::common::write_db_file(file);
    } catch (const drom::common::IntermediateFileError&) {
    }
  } catch (const drom::common::FatalError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::FILE* sink = std::fopen("/dev/null", "w");
  static const drom::parser::LoadedDevice plain = make_device("f24", 2);
  static const drom::parser::LoadedDevice kind9 = make_device("v24", 9);
  if (size == 0) return 0;
  drom::common::wp_set_console(1);
  const drom::parser::LoadedDevice& device = (data[0] & 1) != 0 ? plain : kind9;
  const std::string source(reinterpret_cast<const char*>(data) + 1, size - 1);

  drom::common::MessageReporter reporter(drom::preprocessor::preprocessor_dialect());
  reporter.set_output(sink);
  FuzzFiles files;
  drom::preprocessor::RunContext ctx{reporter, files, "", "fuzz.pld", {}};
  std::string hand_over;
  try {
    const std::string expanded = drom::preprocessor::run_pass1(ctx, source);
    hand_over = drom::preprocessor::run_pass2(ctx, expanded);
  } catch (const drom::common::FatalError&) {
    return 0;
  }
  if (reporter.error_count() != 0) return 0;
  parse(hand_over, device, sink);
  return 0;
}

#include "compiler/phases/parser/target_device.hpp"

#include <cstdio>
#include <memory>

#include "compiler/common/message_reporter.hpp"
#include "compiler/phases/parser/grammar_interpreter.hpp"
#include "compiler/phases/parser/lexer.hpp"
#include "compiler/phases/parser/parser_actors.hpp"
#include "compiler/phases/parser/parser_messages.hpp"
#include "compiler/phases/parser/parser_token_source.hpp"
#include "compiler/phases/parser/symbol_table.hpp"

namespace drom::parser {
namespace {

// Raised at the parse's first need of a device, with the name it would load.
struct DeviceNeeded {
  std::string name;
};

// Loads nothing: the first request ends the parse.
class FirstDeviceNeeded : public DeviceProvider {
 public:
  const DeviceFacts& device_of(Group& group) override { throw DeviceNeeded{group.device}; }
};

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};

}  // namespace

std::optional<std::string> target_device(std::string_view preprocessed) {
  // Nothing of this parse reaches a console, a listing or a caller's window.
  const std::unique_ptr<std::FILE, FileCloser> sink(std::fopen("/dev/null", "w"));
  if (!sink) return std::nullopt;
  ParserMessages messages(sink.get());
  messages.reporter().set_silent(true);
  SymbolTable table(messages);
  table.new_group("no_name");
  FirstDeviceNeeded devices;
  std::string needed;
  try {
    DeclarationActors actors(table, messages, devices, ActorOptions{});
    Lexer lexer(preprocessed, messages);
    LexerTokenSource tokens(lexer);
    MessagesGrammarSink grammar_sink(messages);
    GrammarInterpreter grammar(tokens, actors, grammar_sink);
    messages.set_parsing(true);
    if (!grammar.run()) return std::nullopt;
    // At the end of the parse the compile loads the current group's device.
    devices.device_of(table.current_group());
  } catch (const DeviceNeeded& found) {
    needed = found.name;
  } catch (const common::FatalError&) {
    return std::nullopt;
  }
  if (needed.empty() || needed == "unknown" || needed == "&") return std::nullopt;
  return needed;
}

}  // namespace drom::parser

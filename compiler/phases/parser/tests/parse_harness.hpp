#pragma once
// One parse of a source text through the lexer, the grammar and the declaration
// actors, with a device that a test describes, for the actors' tests.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/message_reporter.hpp"
#include "compiler/phases/parser/grammar_interpreter.hpp"
#include "compiler/phases/parser/lexer.hpp"
#include "compiler/phases/parser/parser_actors.hpp"
#include "compiler/phases/parser/parser_messages.hpp"
#include "compiler/phases/parser/parser_token_source.hpp"
#include "compiler/phases/parser/symbol_table.hpp"
#include "compiler/phases/parser/tests/parser_test_support.hpp"

namespace drom::parser::testing {

// A device that is always there; records which device names were loaded.
class FakeDevices : public DeviceProvider {
 public:
  const DeviceFacts& device_of(Group& group) override {
    if (group.loaded_device.empty()) {
      loaded.push_back(group.device);
      group.loaded_device = group.device;
    }
    return facts;
  }
  DeviceFacts facts{.pin_count = 24, .arch_kind = 1, .cells = {}};
  std::vector<std::string> loaded;
};

struct Parse {
  explicit Parse(std::string source, ActorOptions options = {},
                 DeviceFacts device = {.pin_count = 24, .arch_kind = 0, .cells = {}})
      : text(std::move(source)) {
    devices.facts = device;
    actors.emplace(table, messages, devices, options);
    Lexer lexer(text, messages);
    LexerTokenSource tokens(lexer);
    MessagesGrammarSink sink(messages);
    GrammarInterpreter grammar(tokens, *actors, sink);
    messages.set_parsing(true);
    try {
      completed = grammar.run();
      lexer.finish();
    } catch (const common::FatalError& e) {
      fatal_code = e.code();
    }
  }

  const Symbol* find(std::string_view name, std::string_view ext = {}) const {
    const int index = table.find(name, ext);
    return index < 0 ? nullptr : &table.symbol(index);
  }
  std::string console() const { return out.text(); }
  // The codes of the "da" messages printed, in order.
  std::vector<int> codes() const {
    std::vector<int> found;
    const std::string printed = out.text();
    for (std::size_t at = printed.find('['); at != std::string::npos; at = printed.find('[', at + 1)) {
      if (at + 7 < printed.size() && printed.compare(at + 5, 3, "da]") == 0)
        found.push_back(std::stoi(printed.substr(at + 1, 4)));
    }
    return found;
  }

  std::string text;
  CapturedOutput out;
  ParserMessages messages{out.stream()};
  SymbolTable table{messages};
  FakeDevices devices;
  std::optional<DeclarationActors> actors;
  bool completed = false;
  std::optional<int> fatal_code;
};

}  // namespace drom::parser::testing

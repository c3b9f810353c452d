#pragma once
// One call of the parser phase: the option letters, the first hand-over file (read and
// deleted), the listing, the grammar over the text with the statements' actors, the
// groups' devices, and the DB hand-over file (written only when no error was reported).
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compiler/phases/parser/grammar_interpreter.hpp"
#include "compiler/phases/parser/lexer.hpp"
#include "compiler/phases/parser/parser_messages.hpp"
#include "compiler/phases/parser/parser_run_devices.hpp"
#include "compiler/phases/parser/symbol_table.hpp"

namespace drom::parser {

struct ParserOptions {
  int demorgan = 0;             // k: "kd" 1, "kb" 2
  bool listing = false;         // l: write the listing
  int min_level = 1;            // m: default minimization level 0-4
  bool one_hot_states = false;  // o: a present state is decoded from its single state bit
  bool q_form = false;          // q: messages in the form an IDE reads
  bool console = false;         // v: console output
};

// An m not followed by a level: error 31 with the rest of the option text.
struct OptionError {
  std::string item;
  bool before_listing;  // raised before the l that creates the listing
};

struct ParsedOptions {
  ParserOptions options;
  std::vector<OptionError> errors;
};

// Reads the option letters left to right: k and z take the next letter (kb, kd set the
// DeMorgan option), m the next character (a level "0" to "4", anything else error 31),
// l, o, q, v switch; other letters are ignored.
ParsedOptions parse_parser_options(std::string_view letters);

struct PropertyStatements;

// What the statements' actors work with during one parse.
struct ParseContext {
  SymbolTable& symbols;
  ParserMessages& messages;
  GroupDevices& devices;
  const ParserOptions& options;
  std::string device_option;                 // na[4]: a device name, or "&" when the source names it
  PropertyStatements* properties = nullptr;  // DECLARE and PROPERTY statements, when kept
};

// The seams of a run: where tokens come from, which actors give the statements their
// meaning, and the clock of the listing's creation time.
struct ParserRunHooks {
  std::function<std::unique_ptr<TokenSource>(Lexer&)> make_source;
  std::function<std::unique_ptr<GrammarActors>(ParseContext&)> make_actors;
  std::function<std::time_t()> clock;
  // Called after the parse, before the devices are loaded and DB is written: lets a test
  // fill the symbol table as the actors would.
  std::function<void(ParseContext&)> after_parse;
};

// The lexer as the grammar's token source, and actors that accept every statement.
ParserRunHooks default_parser_hooks();

// Runs the phase for the argument vector (argc at least 3; slots the vector lacks are
// empty). Returns 0 when no error was reported; 1 when errors were counted (no DB file is
// left). A fatal error throws common::FatalError after the listing has its last lines;
// the run's temporary files are removed on the way out.
int run_parser(ParserMessages& messages, int argc, char** argv, const ParserRunHooks& hooks);

}  // namespace drom::parser

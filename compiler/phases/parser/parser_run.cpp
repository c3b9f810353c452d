/*
 * Takes the parser phase from its argument vector to its output files. The options decide the
 * console form and the listing, the hand-over text is parsed into the symbol table, each group
 * then gets its device, and table and devices together become the DB file. The error count in the
 * messages object gates each output, so later steps are skipped once an error is counted. Fatal
 * errors leave by exception, and scope guards delete the work files unless the run reaches its
 * end.
 */
#include "compiler/phases/parser/parser_run.hpp"

#include <cstdio>

#include "compiler/common/file_names.hpp"
#include "compiler/common/intermediate_file.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/common/run_files.hpp"
#include "compiler/common/work_files.hpp"
#include "compiler/phases/parser/db_writer.hpp"
#include "compiler/phases/parser/listing.hpp"
#include "compiler/phases/parser/parser_actors.hpp"
#include "compiler/phases/parser/parser_token_source.hpp"
#include "compiler/phases/parser/property_file.hpp"
#include "platform/atomic_output.hpp"

namespace drom::parser {
namespace {

using common::FilePtr;
using common::RemoveOnExit;

// Positions in the argument vector, read through slot() in run_parser.
constexpr int kArgDeclarations = 1;
constexpr int kArgLibrary = 2;
constexpr int kArgRunNumber = 3;
constexpr int kArgDevice = 4;
constexpr int kArgSource = 5;
constexpr int kArgOptions = 6;

// The messages stop writing to the run's listing when the run leaves, whichever way.
class ListingScope {
 public:
  explicit ListingScope(ParserMessages& messages) : messages_(messages) {}
  // After close_listing() the listing is already detached and this changes nothing; it matters
  // when an exception ends the run, because messages outlives the listing.
  ~ListingScope() { messages_.set_listing(nullptr); }
  ListingScope(const ListingScope&) = delete;
  ListingScope& operator=(const ListingScope&) = delete;

 private:
  ParserMessages& messages_;
};

std::string read_hand_over(const std::string& name, ParserMessages& messages) {
  FilePtr file(std::fopen(name.c_str(), "rb"));
  if (!file) messages.fatal(kCouldNotOpen, name);
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) text.append(buffer, n);
  // fread returns 0 at the end of the file and on an error alike, so only ferror tells a complete
  // text from a cut one.
  if (std::ferror(file.get()) != 0) messages.fatal(kCouldNotOpen, name);
  return text;
}

// Writes the DB file through a temporary file that is renamed only when all went well.
// False when the file cannot be created (error 1, already reported).
bool write_hand_over(const std::string& name, const std::string& bytes, ParserMessages& messages) {
  platform::AtomicOutput out(name);
  // A file that cannot be created is a counted error, so the run goes on to close its listing and
  // return 1; a failed write or commit throws instead.
  if (!out.open()) {
    messages.error(kCouldNotOpen, name);
    return false;
  }
  if (!out.write(bytes) || !out.commit()) messages.fatal(kDiskWriteError, name);
  return true;
}

}  // namespace

// "kbm2l" gives demorgan 2, min_level 2 and the listing: k takes b, m takes 2, and l stands alone.
// When a letter is repeated the later setting wins.
ParsedOptions parse_parser_options(std::string_view letters) {
  ParsedOptions parsed;
  ParserOptions& o = parsed.options;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    switch (letters[i]) {
      case 'k':
        if (i + 1 < letters.size()) {
          // The next letter is used up even when it is neither b nor d, so "kl" does not switch
          // the listing on.
          ++i;
          if (letters[i] == 'b') o.demorgan = 2;
          if (letters[i] == 'd') o.demorgan = 1;
        }
        break;
      case 'z':
        // The letter after z is skipped unread: the l of "zl" asks for no listing.
        if (i + 1 < letters.size()) ++i;
        break;
      case 'l':
        o.listing = true;
        break;
      case 'm':
        if (i + 1 < letters.size() && letters[i + 1] >= '0' && letters[i + 1] <= '4') {
          o.min_level = letters[i + 1] - '0';
        } else {
          // "m9l" reports "9l", yet only the 9 is skipped and the l still counts. An m at the very
          // end reports an empty item, since substr may start at the end of the text. The level
          // keeps its former value.
          parsed.errors.push_back({std::string(letters.substr(i + 1)), !o.listing});
        }
        if (i + 1 < letters.size()) ++i;
        break;
      case 'o':
        o.one_hot_states = true;
        break;
      case 'q':
        o.q_form = true;
        break;
      case 'v':
        o.console = true;
        break;
      default:
        break;
    }
  }
  return parsed;
}

// after_parse stays empty, and run_parser tests it and clock before use. It calls make_source and
// make_actors untested, so other hooks must supply both.
ParserRunHooks default_parser_hooks() {
  ParserRunHooks hooks;
  hooks.make_source = [](Lexer& lexer) { return std::make_unique<LexerTokenSource>(lexer); };
  hooks.make_actors = [](ParseContext& c) -> std::unique_ptr<GrammarActors> {
    return std::make_unique<DeclarationActors>(
        c.symbols, c.messages, c.devices,
        ActorOptions{c.device_option, c.options.min_level, c.properties, c.options.one_hot_states});
  };
  hooks.clock = [] { return std::time(nullptr); };
  return hooks;
}

int run_parser(ParserMessages& messages, int argc, char** argv, const ParserRunHooks& hooks) {
  // The phase's own copy of the argument vector.
  const std::vector<char*> na = common::copy_args(argv);
  // A slot past argc, past the copy or holding a null reads as an empty string, so the code below
  // needs no checks of its own.
  const auto slot = [&](int i) -> std::string {
    const auto at = static_cast<std::size_t>(i);
    return i < argc && at + 1 < na.size() && na[at] != nullptr ? std::string(na[at]) : std::string();
  };
  const ParsedOptions parsed = parse_parser_options(slot(kArgOptions));
  const ParserOptions& options = parsed.options;
  if (options.console) common::wp_set_console(1);

  const std::string source = slot(kArgSource);
  const std::string name_part = common::split_path(source).name;
  if (options.q_form) messages.set_q_form(true, name_part + ".pld");

  std::unique_ptr<Listing> listing;
  ListingFile listing_file;
  ListingScope listing_scope(messages);  // leaves before the listing goes
  // Errors met before the l are reported while no listing is attached and reach the console only;
  // the loop after the listing is set up sends the rest to both. "m9l" falls in the first group,
  // "lm9" in the second.
  for (const OptionError& e : parsed.errors) {
    if (e.before_listing) messages.error(kInvalidMinimizationLevel, e.item);
  }
  if (options.listing) {
    const std::string path = common::make_out_name(common::dir_part(source), source, ".lst");
    if (!listing_file.open(path)) messages.fatal(kCouldNotOpen, path);
    listing = std::make_unique<Listing>(name_part, hooks.clock ? hooks.clock() : std::time(nullptr));
    // The opening text is written before the listing is attached, so a failure here is reported on
    // the console only.
    if (!listing_file.write(listing->take_pending())) messages.fatal(kDiskWriteError, path);
    messages.set_listing(listing.get(), &listing_file);
  }
  for (const OptionError& e : parsed.errors) {
    if (!e.before_listing) messages.error(kInvalidMinimizationLevel, e.item);
  }

  // The first hand-over file: read whole, deleted when the parse ends or the run leaves.
  const std::string run_number = slot(kArgRunNumber);
  const std::string da_name = common::work_file_name(common::WorkFile::FirstHandOver, run_number);
  const std::string text = read_hand_over(da_name, messages);
  // The guard is made after the read, so a hand-over file that could not be read is left where it
  // is.
  RemoveOnExit remove_da(da_name);

  std::string device = slot(kArgDevice);
  // "&" stands for no device on the command line; GroupDevices then relies on the name held by
  // each group.
  if (device.empty()) device.push_back('&');
  SymbolTable table(messages);
  table.new_group("no_name");
  GroupDevices devices(slot(kArgLibrary), device, messages);
  PropertyStatements properties{Declarations(slot(kArgDeclarations), messages), {}, {}};
  ParseContext context{table, messages, devices, options, device, &properties};
  {
    Lexer lexer(text, messages);
    std::unique_ptr<TokenSource> tokens = hooks.make_source(lexer);
    std::unique_ptr<GrammarActors> actors = hooks.make_actors(context);
    MessagesGrammarSink sink(messages);
    // The flag covers the grammar and lexer.finish(), so a fatal error in either first echoes the
    // line being read.
    messages.set_parsing(true);
    GrammarInterpreter grammar(*tokens, *actors, sink);
    const bool finished = grammar.run();
    lexer.finish();
    messages.set_parsing(false);
    // The code -1 ends the run without a further message.
    if (!finished) messages.fatal(-1);
  }
  remove_da.remove_now();
  if (hooks.after_parse) hooks.after_parse(context);

  // What the run hands on stays only when the whole run succeeds.
  const std::string db_name = common::work_file_name(common::WorkFile::Intermediate, run_number);
  // The guard starts disarmed and is armed once the new file is in place, so a run that fails
  // earlier does not delete a file of that name.
  RemoveOnExit remove_db(db_name, false);
  if (messages.error_count() == 0) {
    // The current group's device first, then every group that has not needed its own.
    devices.require(table.current_group());
    for (Group& group : table.groups()) devices.require(group);
  }
  if (messages.error_count() == 0) {
    // The list is indexed by group id, so ids must run from 0 to the number of groups less one.
    GroupDeviceList list(table.groups().size(), nullptr);
    for (const Group& group : table.groups())
      list[static_cast<std::size_t>(group.id)] = devices.loaded(group);
    const DbWriterOptions writer_options{options.min_level, options.demorgan, devices.na8()};
    // A group of 65534 symbols makes 65535 records and passes the check below; one symbol more is
    // fatal.
    const common::DbFile file = build_db_file(table, list, writer_options, messages);
    // The file counts a group's symbols (with the end-of-table record) in 16 bits.
    for (const common::DbGroup& group : file.groups)
      if (group.symbols.size() + 1 > 0xFFFF)
        messages.fatal(kOutOfMemory, "symbol table: group " + group.header.name + " has " +
                                         std::to_string(group.symbols.size() + 1) + " symbols, at most 65535");
    std::string bytes;
    try {
      bytes = common::write_db_file(file);
    } catch (const common::IntermediateFileError&) {
      // Names and texts are cut to their fields; what is left is a table too large for
      // the file's other 16-bit counts.
      messages.fatal(kOutOfMemory, "symbol table");
    }
    // build_db_file also receives messages, so the count is tested again before anything is
    // written.
    if (messages.error_count() == 0 && write_hand_over(db_name, bytes, messages)) remove_db.arm();
  }
  const std::string property_name = property_file_name(run_number);
  RemoveOnExit remove_properties(property_name, false);
  if (messages.error_count() == 0 && properties.text.used()) {
    write_property_file(property_name, properties.text.text(), messages);
    remove_properties.arm();
  }

  // The listing is closed while the guards are still armed: if that fails, the exception takes the
  // DB and property files with it. For the same reason keep() comes only after the last look at
  // the error count.
  messages.close_listing();
  if (messages.error_count() != 0) return 1;
  remove_db.keep();
  remove_properties.keep();
  return 0;
}

}  // namespace drom::parser

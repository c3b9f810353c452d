// The EDIF parser: recursive descent over the kit's lexer in line-message mode. Forms the
// reader does not use are skipped as balanced parentheses (iteratively, so deep nesting costs
// no stack). The first error ends the parse.
#include <cctype>
#include <string>
#include <vector>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/readers/edif_reader.hpp"
#include "fitters/kit/readers/lexer.hpp"

namespace drom::fitkit {
namespace {

using namespace lex_token;

// Reads netlist text into an EdifRoot of libraries and designs, with object names stored as
// numbers from the root's name table. One token of lookahead drives the parse: a container form
// loops on OpenForm, dispatches on the keyword, and the chosen branch consumes its form through
// the closing parenthesis. Array ports are expanded into single bits, and the bus table in the run
// links a declared range to later member references, so a range must be registered before the nets
// that use it. An error prints one message and unwinds by exception to EdifParse, which returns 0.
enum Key {
  kEdif = 1,
  kEdifVersion,
  kEdifLevel,
  kKeywordMap,
  kKeywordLevel,
  kStatus,
  kLibrary,
  kTechnology,
  kCell,
  kCellType,
  kView,
  kInterface,
  kPort,
  kDirection,
  kNetlist,
  kGeneric,
  kNumberDefinition,
  kViewType,
  kInput,
  kOutput,
  kContents,
  kInstance,
  kViewRef,
  kCellRef,
  kLibraryRef,
  kRename,
  kPortRef,
  kInstanceRef,
  kNet,
  kJoined,
  kBehavior,
  kComment,
  kUserData,
  kDesign,
  kInout,
  kWritten,
  kProperty,
  kExternal,
  kDesignator,
  kPortInstance,
  kCriticality,
  kArray,
  kMember,
};

// A word's position in this list, counted from 1, becomes its token type, so the words must stay
// in the order of Key: LIBRARY is the seventh word and kLibrary is 7. A word inserted in only one
// of the two shifts the meaning of those after it.
const std::vector<LexKeyWord>& EdifKeywordTable() {
  static const std::vector<LexKeyWord> table = [] {
    const char* words[] = {"EDIF",
                           "EDIFVERSION",
                           "EDIFLEVEL",
                           "KEYWORDMAP",
                           "KEYWORDLEVEL",
                           "STATUS",
                           "LIBRARY",
                           "TECHNOLOGY",
                           "CELL",
                           "CELLTYPE",
                           "VIEW",
                           "INTERFACE",
                           "PORT",
                           "DIRECTION",
                           "NETLIST",
                           "GENERIC",
                           "NUMBERDEFINITION",
                           "VIEWTYPE",
                           "INPUT",
                           "OUTPUT",
                           "CONTENTS",
                           "INSTANCE",
                           "VIEWREF",
                           "CELLREF",
                           "LIBRARYREF",
                           "RENAME",
                           "PORTREF",
                           "INSTANCEREF",
                           "NET",
                           "JOINED",
                           "BEHAVIOR",
                           "COMMENT",
                           "USERDATA",
                           "DESIGN",
                           "INOUT",
                           "WRITTEN",
                           "PROPERTY",
                           "EXTERNAL",
                           "DESIGNATOR",
                           "PORTINSTANCE",
                           "CRITICALITY",
                           "ARRAY",
                           "MEMBER"};
    std::vector<LexKeyWord> t;
    int index = 1;
    for (const char* w : words) t.push_back(LexKeyWord{index++, w});
    return t;
  }();
  return table;
}

// Thrown at the first error, after its message.
struct ParseStop {};

// Empty text is refused, so callers that substitute an empty string for a token that is not a name
// reach their own error message. Length is not checked here; callers that convert the text bound
// it themselves.
bool IsDigits(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

// Between calls the current token is the first one not yet consumed. Readers of a form are entered
// after its opening parenthesis and keyword, and they return with its closing parenthesis
// consumed. The run and the root are held by reference and must outlive the parser.
class EdifParser {
 public:
  EdifParser(KitRun& run, EdifRoot& root) : run_(run), root_(root), lex_(run) {}

  void Run(std::string text) {
    // The console pointer is dereferenced here, so the run must have one before parsing starts.
    lex_.LexSetStreams(std::move(text), *run_.console);
    lex_.LexSetKeyWordTable(EdifKeywordTable());
    lex_.LexSetSeparatorTable({' ', '\t', '\n', '\r'});
    lex_.LexSetDelimitorTable({'(', ')', '"'});
    lex_.LexSetExtraCharTable({'%', '_', '#',  '$', '&', '[', ']', '/', '-', '^', '~', '.',
                               ',', '*', '\\', '<', '>', ':', '|', '=', '!', '@', '+', '\''});
    lex_.LexLineMsgOn();
    lex_.LexStart();
    // Need and Accept test the current token, so the first one has to be loaded before File
    // begins.
    lex_.LexNextToken();
    File();
  }

 private:
  // Never returns, so code after a failed check can rely on the condition. The line printed is
  // that of the current token; a check made after a form was consumed, such as the one for
  // duplicate cells, can therefore name a later line.
  [[noreturn]] void Fail(const std::string& text) {
    MsgPrint(run_, "Line " + std::to_string(lex_.line()) + ". " + text + "\n");
    throw ParseStop{};
  }
  // The current token must be `type`; it is consumed.
  void Need(int type) {
    if (lex_.token_type() != type) {
      // At the end of the text, a missing token of another type is also reported as an unclosed
      // form.
      if (lex_.token_type() == kEnd && type != kRParen) Fail(") expected.");
      Fail(lex_.LexTokenName(type) + " expected.");
    }
    lex_.LexNextToken();
  }
  bool Accept(int type) {
    if (lex_.token_type() != type) return false;
    lex_.LexNextToken();
    return true;
  }
  // Keyword types are positive, so a keyword passes as a name too: an instance may be called port.
  bool IsName() const { return lex_.token_type() == kWord || lex_.token_type() > 0; }
  // A name token (a word, or a keyword used as a name): its text, consumed.
  std::string Word() {
    if (!IsName()) Fail(lex_.token_type() == kEnd ? ") expected." : "Name expected.");
    std::string text = lex_.token_text();
    lex_.LexNextToken();
    return text;
  }
  // Equal names are compared through these numbers, as in the duplicate cell check. Library reads
  // 0 as a reference that was not given.
  int Number(const std::string& text) {
    int found = 0;
    return NameId(root_.names, text, found);
  }
  // After "(" and the form's keyword: skips to the matching ")" and consumes it.
  void Skip() {
    // Depth starts at 1 for the parenthesis already consumed: in (status (written x)) it runs 1,
    // 2, 1, 0, and the token after the last parenthesis becomes current.
    int depth = 1;
    while (depth > 0) {
      if (lex_.token_type() == kEnd) Fail(") expected.");
      if (lex_.token_type() == kLParen) ++depth;
      if (lex_.token_type() == kRParen) --depth;
      lex_.LexNextToken();
    }
  }
  // "(" followed by a keyword: the keyword's index (the name of a word when `allow_word`).
  int OpenForm() {
    Need(kLParen);
    // A word outside the keyword table yields a type that no branch matches, so the caller ends in
    // its own Fail.
    const int key = lex_.token_type();
    if (key == kEnd) Fail(") expected.");
    lex_.LexNextToken();
    return key;
  }
  void Word0(const std::string& message) {
    if (!IsName() || lex_.token_text() != "0") Fail(message);
    lex_.LexNextToken();
  }

  // An array_size of 0 marks a plain name, and external stays empty unless the name came through a
  // rename.
  struct NameDef {
    std::string name;
    std::string external;
    int array_size = 0;
  };

  // The tokens up to the closing double quote, joined by `separator`; the quote is consumed.
  std::string QuotedText(const char* separator, std::size_t limit) {
    // Blanks between tokens are lost, so the separator decides the result: the text "a b" becomes
    // ab in a rename, which passes an empty separator, and stays a b in a string property, which
    // passes a space.
    std::string text;
    bool first = true;
    while (lex_.token_type() != kQuote) {
      if (lex_.token_type() == kEnd) Fail("\" expected.");
      if (!first) text += separator;
      text += lex_.token_text();
      first = false;
      lex_.LexNextToken();
    }
    lex_.LexNextToken();
    // The cut comes after the closing quote is consumed, so an overlong text is shortened without
    // disturbing the parse.
    if (text.size() > limit) text.resize(limit);
    return text;
  }

  // Accepts a bare name, a rename with its quoted external name or, where allowed, an array of
  // either with a size. The inner call for an array passes false, so arrays cannot nest and the
  // recursion goes one level deep at most.
  NameDef ReadNameDef(bool allow_array) {
    NameDef def;
    if (IsName()) {
      def.name = Word();
      return def;
    }
    const int key = OpenForm();
    if (key == kRename) {
      def.name = Word();
      Need(kQuote);
      def.external = QuotedText("", 255);
      Need(kRParen);
    } else if (key == kArray && allow_array) {
      const NameDef inner = ReadNameDef(false);
      def.name = inner.name;
      def.external = inner.external;
      const std::string size = IsName() ? lex_.token_text() : std::string();
      // The digit and length tests come first, so std::stoi sees one to five digits and cannot
      // throw.
      if (!IsDigits(size) || size.size() > 5 || std::stoi(size) < 1 || std::stoi(size) > kEdifArrayMax)
        Fail("Array size from 1 to " + std::to_string(kEdifArrayMax) + " expected. Compilation aborted.");
      def.array_size = std::stoi(size);
      lex_.LexNextToken();
      Need(kRParen);
      // An external name such as D[7:0] enters the bus table here, ready for PortName when the
      // nets are read.
      if (!def.external.empty()) EdifRegisterBus(run_, def.external);
    } else {
      Fail("RENAME expected.");
    }
    return def;
  }

  // A true result means the whole form is already consumed, so the caller must not skip it again;
  // File therefore calls Skip for a status form only.
  bool SkipsAsComment(int key) {
    if (key != kComment && key != kUserData) return false;
    Skip();
    return true;
  }

  // The header forms are required in exactly this order. After them, libraries, designs, status
  // and comments may come in any order up to the closing parenthesis, and any token after that is
  // an error.
  void File() {
    Need(kLParen);
    Need(kEdif);
    root_.name = Number(ReadNameDef(false).name);
    Need(kLParen);
    Need(kEdifVersion);
    for (const char* digit : {"2", "0", "0"}) {
      if (!IsName() || lex_.token_text() != digit) Fail("EdifVersion 2 0 0 expected. Compilation aborted.");
      lex_.LexNextToken();
    }
    Need(kRParen);
    Need(kLParen);
    Need(kEdifLevel);
    Word0("EdifLevel 0 expected. Compilation aborted.");
    Need(kRParen);
    Need(kLParen);
    Need(kKeywordMap);
    Need(kLParen);
    Need(kKeywordLevel);
    Word0("KeywordLevel 0. Compilation aborted.");
    Need(kRParen);
    Need(kRParen);
    while (!Accept(kRParen)) {
      const int key = OpenForm();
      if (key == kStatus || SkipsAsComment(key)) {
        if (key == kStatus) Skip();
      } else if (key == kLibrary || key == kExternal) {
        // An external library is read by the same grammar and joins the same list as the others.
        Library();
      } else if (key == kDesign) {
        Design();
      } else {
        Fail("LIBRARY or EXTERNAL expected. Compilation aborted.");
      }
    }
    if (lex_.token_type() != kEnd) Fail("End of file expected.");
  }

  void Library() {
    auto library = std::make_unique<EdifLibrary>();
    const NameDef def = ReadNameDef(false);
    library->name = Number(def.name);
    if (!def.external.empty()) library->external = Number(def.external);
    while (!Accept(kRParen)) {
      const int key = OpenForm();
      if (key == kEdifLevel) {
        Word0("EdifLevel 0 expected. Compilation aborted.");
        Need(kRParen);
      } else if (key == kTechnology) {
        Skip();
      } else if (key == kCell) {
        auto cell = Cell();
        // Cell names must be unique within one library; the same name in another library is
        // accepted.
        for (const auto& other : library->cells) {
          if (other->name == cell->name) Fail("Cell already declared in the library.");
        }
        library->cells.add(std::move(cell));
      } else if (!SkipsAsComment(key)) {
        Fail("CELL expected.");
      }
    }
    // An instance without a libraryRef means a cell of the library it stands in. The gap is filled
    // here because Instance does not know which library it is reading.
    for (const auto& cell : library->cells) {
      if (!cell->view || !cell->view->contents) continue;
      for (EdifInstance& instance : cell->view->contents->instances) {
        if (instance.library_ref == 0) instance.library_ref = library->name;
      }
    }
    root_.libraries.add(std::move(library));
  }

  std::unique_ptr<EdifCell> Cell() {
    auto cell = std::make_unique<EdifCell>();
    const NameDef def = ReadNameDef(false);
    cell->name = Number(def.name);
    if (!def.external.empty()) cell->external = Number(def.external);
    while (!Accept(kRParen)) {
      const int key = OpenForm();
      if (key == kStatus) {
        Skip();
      } else if (key == kCellType) {
        Need(kGeneric);
        Need(kRParen);
      } else if (key == kView) {
        auto view = View();
        // Only a netlist view is kept, and a later one replaces an earlier one. A behavior view is
        // still parsed, so errors inside it end the parse.
        if (view->type == kEdifViewNetlist) cell->view = std::move(view);
      } else if (key == kProperty) {
        cell->properties.add(Property());
      } else if (!SkipsAsComment(key)) {
        Fail("VIEW expected.");
      }
    }
    // A body with no instances and no nets left is dropped, so null contents stands both for a
    // missing body and for an empty one. Nets that Contents filtered out do not count.
    if (cell->view && cell->view->contents && cell->view->contents->instances.empty() &&
        cell->view->contents->nets.empty())
      cell->view->contents.reset();
    return cell;
  }

  std::unique_ptr<EdifView> View() {
    auto view = std::make_unique<EdifView>();
    view->name = Number(ReadNameDef(false).name);
    while (!Accept(kRParen)) {
      const int key = OpenForm();
      if (key == kViewType) {
        if (lex_.token_type() == kNetlist) {
          view->type = kEdifViewNetlist;
        } else if (lex_.token_type() == kBehavior) {
          view->type = kEdifViewBehavior;
        } else {
          Fail("NETLIST or BEHAVIOR expected. Compilation aborted.");
        }
        lex_.LexNextToken();
        Need(kRParen);
      } else if (key == kInterface) {
        Interface(*view);
      } else if (key == kContents) {
        // A second contents form in the same view replaces the first.
        view->contents = Contents();
      } else if (key == kProperty) {
        Skip();
      } else if (!SkipsAsComment(key)) {
        Fail("INTERFACE expected.");
      }
    }
    return view;
  }

  void Interface(EdifView& view) {
    while (!Accept(kRParen)) {
      const int key = OpenForm();
      if (key == kPort) {
        Port(view);
      } else if (key == kProperty || key == kDesignator) {
        Skip();
      } else {
        Fail("PORT expected.");
      }
    }
  }

  void Port(EdifView& view) {
    EdifPort port;
    const NameDef def = ReadNameDef(true);
    port.array_size = def.array_size;
    if (!def.external.empty()) port.external = Number(def.external);
    while (!Accept(kRParen)) {
      const int key = OpenForm();
      if (key == kDirection) {
        const int d = lex_.token_type();
        if (d != kInput && d != kOutput && d != kInout)
          Fail("INPUT or OUTPUT expected. Compilation aborted.");
        port.direction = d == kInput ? kEdifInput : d == kOutput ? kEdifOutput : kEdifInout;
        lex_.LexNextToken();
        Need(kRParen);
      } else if (key == kProperty) {
        port.properties.add(Property());
      } else if (key == kDesignator) {
        Skip();
      } else if (!SkipsAsComment(key)) {
        Fail("DIRECTION expected.");
      }
    }
    // Size 0 is a plain port and keeps its name; an array of size 1 still takes the other path and
    // becomes D_0.
    if (port.array_size == 0) {
      port.name = Number(def.name);
      port.text = def.name;
      view.ports.add(std::move(port));
      return;
    }
    // A port D of size 8 becomes D_7 down to D_0, each a copy with the same direction, external
    // name and properties. PortName builds the same base_index names, so the two must change
    // together.
    for (int k = port.array_size - 1; k >= 0; --k) {
      EdifPort member = port;
      member.text = def.name + "_" + std::to_string(k);
      member.name = Number(member.text);
      view.ports.add(std::move(member));
    }
  }

  std::unique_ptr<EdifContents> Contents() {
    auto contents = std::make_unique<EdifContents>();
    while (!Accept(kRParen)) {
      const int key = OpenForm();
      if (key == kInstance) {
        contents->instances.add(Instance());
      } else if (key == kNet) {
        EdifNet net = Net();
        const std::string& name = EdifName(root_, net.name);
        const bool supply = name == "VSS" || name == "VDD" || name == "GND" || name == "VCC";
        const int n = net.connectors.count();
        // A net with fewer than two connectors joins nothing and is dropped. A supply net is kept
        // even with one, since that connector still ties a pin to the supply. The test uses the
        // net's EDIF name in upper case, not its external name.
        if (n >= 2 || (supply && n == 1)) contents->nets.add(std::move(net));
      } else if (!SkipsAsComment(key)) {
        Fail("INSTANCE expected.");
      }
    }
    return contents;
  }

  EdifInstance Instance() {
    EdifInstance instance;
    const NameDef def = ReadNameDef(false);
    instance.name = Number(def.name);
    if (!def.external.empty()) instance.external = Number(def.external);
    while (!Accept(kRParen)) {
      const int key = OpenForm();
      if (key == kViewRef) {
        instance.view_ref = Number(Word());
        Need(kLParen);
        Need(kCellRef);
        instance.cell_ref = Number(Word());
        if (Accept(kLParen)) {
          Need(kLibraryRef);
          instance.library_ref = Number(Word());
          Need(kRParen);
        }
        Need(kRParen);
        Need(kRParen);
      } else if (key == kProperty) {
        EdifProperty property = Property();
        // DontTouch becomes a flag and is not stored with the other properties. Its value must be
        // the string TRUE or FALSE in upper case; a boolean property of that name is an error.
        if (StrEqual(property.name.c_str(), "DontTouch") == 1) {
          const bool ok =
              property.type == kEdifPropString && (property.value == "TRUE" || property.value == "FALSE");
          if (!ok)
            Fail(
                "Incorrect property in instance definition (string (TRUE/FALSE)) expected. Compilation "
                "aborted.");
          instance.dont_touch = property.value == "TRUE" ? 1 : 0;
        } else {
          instance.properties.add(std::move(property));
        }
      } else if (key == kDesignator || key == kPortInstance) {
        // Connections are taken from the nets alone, so what a portInstance says is not used.
        Skip();
      } else if (!SkipsAsComment(key)) {
        Fail("VIEWREF expected.");
      }
    }
    return instance;
  }

  // A port name, or (member base index).
  int PortName() {
    if (IsName()) return Number(Word());
    Need(kLParen);
    Need(kMember);
    const std::string base = Word();
    const std::string index = IsName() ? lex_.token_text() : std::string();
    if (!IsDigits(index) || index.size() > 9) Fail("Member index expected.");
    lex_.LexNextToken();
    Need(kRParen);
    long k = std::stol(index);
    // A member index counts from the left end of the range, while bit names count down to 0. For
    // D[7:0], with 8 members, member 0 becomes D_7 and member 7 becomes D_0. Without a bus entry
    // the index is used as it stands, so member 3 gives D_3.
    if (const EdifBus* bus = EdifFindBus(run_, base)) k = bus->members - 1 - k;
    return Number(base + "_" + std::to_string(k));
  }

  EdifNet Net() {
    EdifNet net;
    const NameDef def = ReadNameDef(false);
    net.name = Number(def.name);
    if (!def.external.empty()) net.external = Number(def.external);
    while (!Accept(kRParen)) {
      const int key = OpenForm();
      if (key == kJoined) {
        while (!Accept(kRParen)) {
          Need(kLParen);
          Need(kPortRef);
          EdifConnector connector;
          connector.port = PortName();
          // A portRef without an instanceRef means a port of the enclosing cell, and the
          // connector's instance field is left as constructed.
          if (Accept(kLParen)) {
            Need(kInstanceRef);
            connector.instance = Number(Word());
            Need(kRParen);
          }
          Need(kRParen);
          net.connectors.add(connector);
        }
      } else if (key == kProperty) {
        net.properties.add(Property());
      } else if (key == kCriticality) {
        const std::string value = IsName() ? lex_.token_text() : std::string();
        // The sign is removed for the digit test only: -5 is checked as 5 but converted from the
        // full text to -5. The limit of nine digits keeps std::stol in range.
        const std::string digits = !value.empty() && value[0] == '-' ? value.substr(1) : value;
        if (!IsDigits(digits) || digits.size() > 9) Fail("Integer expected.");
        net.criticality = std::stol(value);
        lex_.LexNextToken();
        Need(kRParen);
      } else if (!SkipsAsComment(key)) {
        Fail("JOINED expected.");
      }
    }
    return net;
  }

  // The name stays text rather than a number, because Instance compares it with StrEqual. Values
  // of all three kinds are stored as text too, and the type field tells how to read them.
  EdifProperty Property() {
    EdifProperty property;
    const NameDef def = ReadNameDef(false);
    property.name = def.name;
    property.external = def.external;
    Need(kLParen);
    const std::string kind = IsName() ? lex_.token_text() : std::string();
    // The type words are not in the keyword table, so they are matched by their text.
    if (StrEqual(kind.c_str(), "boolean") == 1) {
      lex_.LexNextToken();
      property.type = kEdifPropBoolean;
      // Both (boolean (true)) and (boolean true) are accepted; paren remembers whether an inner
      // closing parenthesis is due.
      const bool paren = Accept(kLParen);
      const std::string value = IsName() ? lex_.token_text() : std::string();
      if (StrEqual(value.c_str(), "true") != 1 && StrEqual(value.c_str(), "false") != 1)
        Fail("Incorrect boolean property definition (true/false expected). Compilation aborted.");
      property.value = value;
      lex_.LexNextToken();
      if (paren) Need(kRParen);
    } else if (StrEqual(kind.c_str(), "integer") == 1) {
      lex_.LexNextToken();
      property.type = kEdifPropInteger;
      // A minus sign fails the digit test, so negative values are refused. No length limit is
      // needed, as the text is not converted here.
      if (!IsName() || !IsDigits(lex_.token_text()))
        Fail("Incorrect integer property definition (positive integer expected). Compilation aborted.");
      property.value = lex_.token_text();
      lex_.LexNextToken();
    } else if (StrEqual(kind.c_str(), "string") == 1) {
      lex_.LexNextToken();
      property.type = kEdifPropString;
      if (lex_.token_type() != kQuote)
        Fail("Incorrect string property definition (\" expected). Compilation aborted.");
      lex_.LexNextToken();
      property.value = QuotedText(" ", std::string::npos);
      // An empty string is stored as an asterisk, so string properties leave here with a value
      // that is not empty.
      if (property.value.empty()) property.value = "*";
    } else {
      Fail("Incorrect property definition. Compilation aborted.");
    }
    Need(kRParen);
    while (!Accept(kRParen)) {
      Need(kLParen);
      // Only the parenthesis has been consumed at this point; Skip passes over the keyword like
      // any other token.
      Skip();
    }
    return property;
  }

  // The libraryRef is required here, unlike in an instance, since a design stands outside the
  // libraries and has none to fall back on. One comment form may follow the reference; anything
  // else is an error.
  void Design() {
    EdifDesign design;
    design.name = Number(ReadNameDef(false).name);
    Need(kLParen);
    Need(kCellRef);
    design.cell_ref = Number(Word());
    Need(kLParen);
    Need(kLibraryRef);
    design.library_ref = Number(Word());
    Need(kRParen);
    Need(kRParen);
    if (Accept(kLParen)) {
      Need(kComment);
      Skip();
    }
    Need(kRParen);
    root_.designs.add(design);
  }

  KitRun& run_;
  EdifRoot& root_;
  Lexer lex_;
};

}  // namespace

// On failure the root keeps the libraries and designs completed before the error, while the
// library being read is discarded. Bus entries already added to the run remain as well. Only
// ParseStop is caught, so other exceptions reach the caller.
int EdifParse(KitRun& run, std::string text, EdifRoot& root) {
  EdifParser parser(run, root);
  try {
    parser.Run(std::move(text));
  } catch (const ParseStop&) {
    return 0;
  }
  return 1;
}

}  // namespace drom::fitkit

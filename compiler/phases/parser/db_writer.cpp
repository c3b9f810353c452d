#include "compiler/phases/parser/db_writer.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "compiler/phases/parser/parser_run_devices.hpp"

namespace drom::parser {
namespace {

constexpr std::size_t kFormatTextLength = 15;
constexpr std::size_t kGroupNameLength = 28;
constexpr int kInternalReferenceWithoutSymbol = 1035;
constexpr int kInternalUnexpectedReference = 1041;
constexpr int kInternalNotAssigned = 1024;
constexpr int kInternalNoDevice = 1042;
// Records of one group's equations past which intermediate expansion is refused (a chain
// of intermediates that doubles at every step grows beyond any memory). It is this
// compiler's limit, not the machine's, and the message says so and what to do.
constexpr std::size_t kMaxGroupRecords = std::size_t{1} << 22;
constexpr const char* kMissingText = "xxxxxx";

// The header-text block in its fixed order. `required` unless `unless` is present.
struct HeaderSlot {
  int code;
  bool required;
  int unless;  // -1: none
};
constexpr std::array<HeaderSlot, 11> kHeaderSlots = {{
    {kName, true, -1},
    {kPartno, true, -1},
    {kRev, false, -1},
    {kRevision, true, kRev},
    {kDate, true, -1},
    {kDesigner, true, -1},
    {kCompany, true, -1},
    {kAssembly, false, -1},
    {kAssy, true, kAssembly},
    {kLoc, false, -1},
    {kLocation, true, kLoc},
}};

// Extensions whose minimization level is always 1 unless MIN set it.
bool is_control_extension(std::string_view ext) {
  static constexpr std::array<std::string_view, 9> kControl = {"oe", "oemux", "ck", "ckmux",  "ar",
                                                               "ap", "sr",    "sp", "iockmux"};
  return std::find(kControl.begin(), kControl.end(), ext) != kControl.end();
}

// A symbol's record as the writer works on it: the table's fields, and its token list
// by reference (the table's own list, or one the writer made), so that taking a group's
// records copies no list.
struct Record {
  std::string name;
  std::string ext;
  std::uint16_t pin = 0;
  std::uint8_t type = kIntermediate;
  std::uint8_t flags = 0;
  std::uint16_t ord = 0;
  std::uint8_t demorg = 0;
  std::uint16_t ff = 0;
  bool has_equation = false;
  const TokenList* equation = &kNoTokens;

  static const TokenList kNoTokens;

  Record() = default;
  explicit Record(const Symbol& symbol)
      : name(symbol.name),
        ext(symbol.ext),
        pin(symbol.pin),
        type(symbol.type),
        flags(symbol.flags),
        ord(symbol.ord),
        demorg(symbol.demorg),
        ff(symbol.ff),
        has_equation(symbol.has_equation),
        equation(&symbol.equation) {}
};

const TokenList Record::kNoTokens;

std::uint8_t kind_of(const Symbol& symbol) { return symbol.type & 0x0F; }
std::uint8_t kind_of(const Record& record) { return record.type & 0x0F; }

constexpr int kInternalNoRegisterOutput = 1050;
constexpr std::string_view kTwinSuffix = "$demorg";

// Register kinds of extensions, as the ff word's high byte holds them.
constexpr int kKindD = 1;
constexpr int kKindS = 8;
constexpr int kKindR = 9;
constexpr int kKindJ = 10;
constexpr int kKindK = 11;
constexpr int kKindT = 27;

int register_kind(std::string_view ext) {
  if (ext == "d") return kKindD;
  if (ext == "t") return kKindT;
  if (ext == "j") return kKindJ;
  if (ext == "k") return kKindK;
  if (ext == "s") return kKindS;
  if (ext == "r") return kKindR;
  return 0;
}

// 2: no extension or a register input; 1: a control input; 0: others.
int extension_class(std::string_view ext) {
  static constexpr std::array<std::string_view, 10> kRegister = {"",  "d", "l", "j",  "k",
                                                                 "s", "r", "t", "t1", "t2"};
  static constexpr std::array<std::string_view, 8> kControl = {"ap", "ar", "sp", "sr",
                                                               "ck", "oe", "ce", "le"};
  if (std::find(kRegister.begin(), kRegister.end(), ext) != kRegister.end()) return 2;
  if (std::find(kControl.begin(), kControl.end(), ext) != kControl.end()) return 1;
  return 0;
}

// The extension a REGISTER_SELECT level converts a register input of `kind` to; level 5
// keeps "d" or "t" and adds the other. Empty: none.
std::string target_extension(int kind, int level) {
  switch (level) {
    case 1:
      return "d";
    case 2:
      return "t";
    case 3:
      return "j";
    case 4:
      return "s";
    case 5:
      return kind == kKindD ? "d" : (kind == kKindT ? "t" : "");
    default:
      return "";
  }
}

std::string cut(std::string_view text, std::size_t length) {
  return std::string(text.substr(0, std::min(text.size(), length)));
}

std::uint32_t token_value(const Token& token) {
  return (token.flags & kTokenNumber) != 0 ? token.number.value : 0;
}

// One group on its way into the DB form. The table stays untouched: the writer works on
// copies of the group's records, to which member resolution may add new ones.
// A (name, extension) pair's hash, for the writer's name index.
struct NameExtHash {
  std::size_t operator()(const std::pair<std::string, std::string>& key) const {
    const std::size_t name = std::hash<std::string>{}(key.first);
    return name ^ (std::hash<std::string>{}(key.second) + 0x9e3779b97f4a7c15ULL + (name << 6) + (name >> 2));
  }
};

class GroupWriter {
 public:
  GroupWriter(const SymbolTable& table, const Group& group, const LoadedDevice* device,
              const DbWriterOptions& options, int highest_min_level, ParserMessages& messages)
      : table_(table),
        group_(group),
        device_(device),
        options_(options),
        highest_min_level_(highest_min_level),
        messages_(messages) {}

  common::DbGroup build() {
    common::DbGroup out;
    if (device_ == nullptr) messages_.fatal(kInternalNoDevice);
    collect();
    resolve_members();
    settle_demorgan();
    bool added = false;
    out.texts = complete_header_texts(group_, added);
    if (added) messages_.warning(kMissingHeaderItems, "");
    out.header.text = format_indicator(group_, highest_min_level_);
    out.header.name = cut(group_.name != nullptr ? *group_.name : std::string(), kGroupNameLength);
    out.header.device = device_->entry();
    make_demorgan_twins();
    order();
    convert_register_types();
    out.symbols = {common::constant_symbol(0), common::constant_symbol(1)};
    for (const Entry& entry : array_) out.symbols.push_back(record_of(entry.symbol));
    for (const Entry& entry : array_) {
      if (!entry.symbol.has_equation || kind_of(entry.symbol) == kUserFunction) continue;
      out.equations.push_back(equation_of(entry));
    }
    return out;
  }

 private:
  struct Entry {
    Record symbol;  // a copy of the table's record, or a member created here
    int key;        // the table index, or past the table for a created member
  };

  void collect() {
    for (const int index : group_.symbols) add(Record(table_.symbol(index)), index);
  }

  int add(Record symbol, int key) {
    const int at = static_cast<int>(array_.size());
    // Only members created here are looked up by name alone (the table answers for its
    // own names), and only before any record is renamed: the first of a name is kept.
    if (key >= table_.symbol_count()) first_by_name_.emplace(symbol.name, at);
    by_name_[{symbol.name, symbol.ext}] = at;
    array_.push_back({std::move(symbol), key});
    by_key_[key] = at;
    return at;
  }

  // Every field and group has its member names turned into references to the group's
  // symbols (created as the table would: type 3, or an extension record of a pin or node
  // with its pin number and dpol); an extension token after a member names its extension.
  void resolve_members() {
    for (std::size_t i = 0; i < array_.size(); ++i) {
      const std::uint8_t kind = kind_of(array_[i].symbol);
      if (kind != kFieldVariable && kind != kGroupVariable) continue;
      TokenList resolved;
      // The list itself never moves while members are added to the array.
      const TokenList& members = *array_[i].symbol.equation;
      for (std::size_t t = 0; t < members.size(); ++t) {
        Token token = members[t];
        const bool followed_by_ext = t + 1 < members.size() && members[t + 1].code == kExtension;
        if ((token.flags & kTokenSymbol) == 0 && (token.code == kWord || token.code == kIndexedWord)) {
          const std::string ext = followed_by_ext ? lower(members[t + 1].text) : std::string();
          token.flags |= kTokenSymbol;
          token.symbol = array_[static_cast<std::size_t>(find_or_create(token.text, ext))].key;
        }
        if (followed_by_ext && (token.flags & kTokenSymbol) != 0) ++t;
        resolved.push_back(std::move(token));
      }
      array_[i].symbol.equation = &owned_lists_.emplace_back(std::move(resolved));
    }
  }

  static std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  }

  int find_or_create(const std::string& name, const std::string& ext) {
    if (const auto found = by_name_.find({name, ext}); found != by_name_.end()) return found->second;
    Record created;
    created.name = name;
    created.ext = ext;
    // The record created first for the name lends its pin, kind and dpol.
    const auto lend = [&created](std::uint16_t pin, std::uint8_t type, std::uint8_t flags) {
      created.pin = pin;
      const std::uint8_t kind = type & 0x0F;
      created.type = (kind == kPinVariable || kind == kPinExtension)     ? kPinExtension
                     : (kind == kNodeVariable || kind == kNodeExtension) ? kNodeExtension
                                                                         : kIntermediate;
      created.flags = flags & kDpol;
    };
    if (const auto entry = group_.names.find(name); entry != group_.names.end() && entry->second.first >= 0) {
      const Symbol& first = table_.symbol(entry->second.first);
      lend(first.pin, first.type, first.flags);
    } else if (const auto first = first_by_name_.find(name); first != first_by_name_.end()) {
      const Record& record = array_[static_cast<std::size_t>(first->second)].symbol;
      lend(record.pin, record.type, record.flags);
    }
    return add(created, next_key());
  }

  // --- device-dependent steps ----------------------------------------------------------
  // DeMorgan settlement against the device's cells: the level of every output becomes
  // 0 without a cell and on a fixed-polarity cell (warning 48), else takes in option k;
  // only extensions of the register class keep a level.
  void settle_demorgan() {
    for (Entry& entry : array_) {
      Record& symbol = entry.symbol;
      const std::uint8_t kind = kind_of(symbol);
      if (!symbol.has_equation || kind == kFieldVariable || kind == kIntermediate || kind == kUserFunction ||
          kind == kGroupVariable) {
        continue;
      }
      const std::uint8_t given = symbol.demorg & kDemorgGiven;
      const int level = symbol.demorg & 0x7F;
      const int code = device_->extension_code(symbol.ext);
      const int cell = code < 0 ? -1 : device_->cell_index(symbol.pin, code, options_.na8);
      const std::optional<std::uint8_t> polarity = device_->cell_polarity(cell);
      if (!polarity) {
        symbol.demorg = given;
        continue;
      }
      const bool register_class = extension_class(symbol.ext) == 2;
      if (*polarity != 3 && *polarity != 6 && *polarity != 7 && !options_.na8) {
        if (register_class && (options_.demorgan != 0 || level != 0)) {
          messages_.warning(kFixedPolarityDemorgan, symbol.name);
        }
        symbol.demorg = given;
      } else if (register_class) {
        symbol.demorg = static_cast<std::uint8_t>(given | level | options_.demorgan);
      } else {
        symbol.demorg = given;
      }
    }
  }

  // A twin "name$demorg" for every output of level 2, sharing its equation; the output
  // itself keeps level 0. A twin name that the file cannot hold whole (error 52) or that
  // is taken already (error 14) is refused, and the output keeps level 0 without a twin.
  void make_demorgan_twins() {
    const std::size_t count = array_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if ((array_[i].symbol.demorg & 0x7F) != 2) continue;
      array_[i].symbol.demorg = kDemorgGiven;
      Record twin = array_[i].symbol;
      twin.name += kTwinSuffix;
      if (twin.name.size() > kMaxNameLength) {
        messages_.error(kNameTooLong, twin.name);
        continue;
      }
      if (by_name_.count({twin.name, twin.ext}) != 0) {
        messages_.symbol_error(kAlreadyDeclared, twin.name, twin.ext);
        continue;
      }
      twin.demorg = static_cast<std::uint8_t>(2 | kDemorgGiven);
      add(twin, next_key());
    }
  }

  // REGISTER_SELECT conversions (warning 50), their companion records and the "." names
  // of the records they replace; ords are given again afterwards.
  void convert_register_types() {
    for (std::size_t i = 0; i < array_.size(); ++i) {
      Record& symbol = array_[i].symbol;
      const int level = symbol.ff & 0xFF;
      if (level == 0 || (symbol.ff >> 8) != 0) continue;
      if (!device_->supports_register_level(level)) {
        messages_.warning(kInvalidRegisterConversion, symbol.name);
        symbol.ff = 0;
        continue;
      }
      convert_from(i, level);
    }
    add_companions();
    order();
    for (Entry& entry : array_) {
      Record& symbol = entry.symbol;
      if ((symbol.ff >> 8) != 0 && (symbol.ff & 0xFF) == 0) {
        symbol.name = "." + symbol.name;
        symbol.type = kIntermediate;
      }
    }
    reindex();
  }

  void convert_from(std::size_t at, int level) {
    const std::string stem = array_[at].symbol.name;
    bool first = true;
    for (std::size_t j = 0; j < array_.size(); ++j) {
      Record& record = array_[j].symbol;
      const int kind = register_kind(record.ext);
      if (record.name.compare(0, stem.size(), stem) != 0 || !record.has_equation || kind == 0) continue;
      if (!first && level != 5) {
        record.ff = static_cast<std::uint16_t>(kind << 8);
        continue;
      }
      first = false;
      record.ff = static_cast<std::uint16_t>((kind << 8) | level);
      const std::string target = target_extension(kind, level);
      if (!target.empty()) {
        if (const auto found = by_name_.find({record.name, target});
            found != by_name_.end() && static_cast<std::size_t>(found->second) != j) {
          const Record& existing = array_[static_cast<std::size_t>(found->second)].symbol;
          record.demorg = existing.demorg;
          record.ff = static_cast<std::uint16_t>((record.ff & 0xFF00) | (existing.ff & 0xFF));
        }
        if (level != 5) rename_extension(j, target);
      }
      if (needs_companion(record.ff)) break;
    }
    Record& symbol = array_[at].symbol;
    if (symbol.ext.empty() && (symbol.ff >> 8) == 0) symbol.ff = 0;
  }

  void rename_extension(std::size_t at, const std::string& ext) {
    Record& record = array_[at].symbol;
    if (const auto old = by_name_.find({record.name, record.ext});
        old != by_name_.end() && static_cast<std::size_t>(old->second) == at) {
      by_name_.erase(old);
    }
    record.ext = ext;
    by_name_.emplace(std::make_pair(record.name, ext), static_cast<int>(at));
  }

  // The records that a conversion to two register inputs adds: "k" or "r" beside the
  // converted "j" or "s", and for level 5 the other of "d" and "t".
  void add_companions() {
    const std::size_t count = array_.size();
    for (std::size_t i = 0; i < count; ++i) {
      const Record& record = array_[i].symbol;
      if (!needs_companion(record.ff)) continue;
      const int kind = record.ff >> 8;
      const int level = record.ff & 0xFF;
      Record companion = record;
      char ext = 'd';
      if (level == 3) {
        ext = 'k';
      } else if (level == 4) {
        ext = 'r';
      } else if (kind == kKindD) {
        ext = 't';
        companion.ff = static_cast<std::uint16_t>((kKindD << 8) | 2);
      } else {
        companion.ff = static_cast<std::uint16_t>((kKindT << 8) | 1);
      }
      companion.ext = std::string(1, ext);
      add(companion, next_key());
    }
  }

  // Map of keys and names after names or extensions changed, without a new order.
  void reindex() {
    by_key_.clear();
    by_name_.clear();
    by_key_.reserve(array_.size());
    by_name_.reserve(array_.size());
    for (std::size_t i = 0; i < array_.size(); ++i) {
      by_key_[array_[i].key] = static_cast<int>(i);
      by_name_[{array_[i].symbol.name, array_[i].symbol.ext}] = static_cast<int>(i);
    }
  }

  // The right-hand side of a record whose conversion supplies its own form; false: the
  // plain form "(" body ")".
  bool write_conversion_form(const Entry& entry, std::vector<common::ExprOp>& out) {
    const Record& symbol = entry.symbol;
    const int kind = symbol.ff >> 8;
    const int level = symbol.ff & 0xFF;
    const std::string& ext = symbol.ext;
    const auto open = [&](bool negated = false) {
      emit(out, {common::kOpOpen, static_cast<std::uint8_t>(negated ? common::kOpPol : 0), 0});
    };
    const auto close = [&] { emit(out, {common::kOpClose, 0, 0}); };
    const auto op = [&](std::uint8_t code) { emit(out, {code, 0, 0}); };
    const auto body = [&](const Entry* of, bool negated = false) {  // ( E ), !( E ), or ( 0 )
      open(negated);
      if (of != nullptr) {
        write_body(*of, false, out);
      } else {
        emit(out, {common::kOpNumber, common::kOpNum, 0});
      }
      close();
    };
    const auto q = [&](bool negated) {
      emit(out,
           {common::kOpSymbol, static_cast<std::uint8_t>(common::kOpSym | (negated ? common::kOpPol : 0)),
            register_output(symbol)});
    };
    const auto q_in_parens = [&] {
      open();
      q(false);
      close();
    };
    const auto partner = [&](const char* partner_ext) -> const Entry* {
      if (ext == partner_ext) return &entry;
      for (const std::string& name : {symbol.name, "." + symbol.name}) {
        if (const auto found = by_name_.find({name, partner_ext}); found != by_name_.end()) {
          const Entry& e = array_[static_cast<std::size_t>(found->second)];
          if (e.symbol.has_equation && e.key != entry.key) return &e;
        }
      }
      return nullptr;
    };
    const bool from_d = kind == kKindD;
    const bool from_t = kind == kKindT;
    const bool from_sr = kind == kKindS || kind == kKindR;
    const bool from_jk = kind == kKindJ || kind == kKindK;
    if (((from_d && level == 2) || (from_t && level == 1))) {  // ( ( E ) $ ( Q ) )
      open();
      body(&entry);
      op(common::kOpXor);
      q_in_parens();
      close();
      return true;
    }
    if (from_d && (level == 3 || level == 4)) {  // ( E ) or !( E )
      body(&entry, ext == "k" || ext == "r");
      return true;
    }
    if (from_t && level == 3) {
      body(&entry);
      return true;
    }
    if (from_t && level == 4) {  // ( ( E ) & !( Q ) ) or ( ( E ) & ( Q ) )
      open();
      body(&entry);
      op(common::kOpAnd);
      open(ext == "s");
      q(false);
      close();
      close();
      return true;
    }
    if (from_sr && (level == 1 || level == 2)) {
      const Entry* s = partner("s");
      const Entry* r = partner("r");
      if (kind == kKindS) s = &entry;
      if (kind == kKindR) r = &entry;
      open();
      if (level == 1) {  // ( ( S ) # ( !( R ) & ( Q ) ) )
        body(s);
        op(common::kOpOr);
        open();
        body(r, true);
        op(common::kOpAnd);
        q_in_parens();
        close();
      } else {  // ( ( ( S ) & !Q ) # ( ( R ) & Q ) )
        open();
        body(s);
        op(common::kOpAnd);
        q(true);
        close();
        op(common::kOpOr);
        open();
        body(r);
        op(common::kOpAnd);
        q(false);
        close();
      }
      close();
      return true;
    }
    if (from_jk && (level == 1 || level == 2)) {
      const Entry* j = kind == kKindJ ? &entry : partner("j");
      const Entry* k = kind == kKindK ? &entry : partner("k");
      open();
      if (level == 1) {  // ( ( ( J ) & !Q ) # ( ( J ) & !( K ) ) # ( !( K ) & Q ) )
        open();
        body(j);
        op(common::kOpAnd);
        q(true);
        close();
        op(common::kOpOr);
        open();
        body(j);
        op(common::kOpAnd);
        body(k, true);
        close();
        op(common::kOpOr);
        open();
        body(k, true);
        op(common::kOpAnd);
        q(false);
        close();
      } else {  // ( ( ( J ) & ( K ) ) # ( !( J ) & ( K ) & Q ) # ( ( J ) & !( K ) & !Q ) )
        open();
        body(j);
        op(common::kOpAnd);
        body(k);
        close();
        op(common::kOpOr);
        open();
        body(j, true);
        op(common::kOpAnd);
        body(k);
        op(common::kOpAnd);
        q(false);
        close();
        op(common::kOpOr);
        open();
        body(j);
        op(common::kOpAnd);
        body(k, true);
        op(common::kOpAnd);
        q(true);
        close();
      }
      close();
      return true;
    }
    return false;
  }

  // The ord of the register output of a converted record: the record of its name (a
  // leading "." and, for a twin, "$demorg" removed) without extension and DeMorgan level.
  std::uint16_t register_output(const Record& symbol) {
    std::string name = symbol.name;
    if (!name.empty() && name.front() == '.') name.erase(0, 1);
    if ((symbol.demorg & 0x7F) != 0 && name.size() > kTwinSuffix.size() &&
        name.compare(name.size() - kTwinSuffix.size(), kTwinSuffix.size(), kTwinSuffix) == 0) {
      name.erase(name.size() - kTwinSuffix.size());
    }
    const auto found = by_name_.find({name, ""});
    if (found == by_name_.end() ||
        (array_[static_cast<std::size_t>(found->second)].symbol.demorg & 0x7F) != 0) {
      messages_.fatal(kInternalNoRegisterOutput);
    }
    return array_[static_cast<std::size_t>(found->second)].symbol.ord;
  }

  static bool needs_companion(std::uint16_t ff) {
    const int kind = ff >> 8;
    const int level = ff & 0xFF;
    if (level == 5) return kind == kKindD || kind == kKindT;
    return (kind == kKindD || kind == kKindT) && (level == 3 || level == 4);
  }

  int next_key() { return table_.symbol_count() + static_cast<int>(created_++); }
  // ---------------------------------------------------------------------------------

  // Ord order from 2; the table's order of names and extensions.
  void order() {
    std::stable_sort(array_.begin(), array_.end(),
                     [](const Entry& a, const Entry& b) {
      const int c = compare_names(a.symbol.name, b.symbol.name);
      return c != 0 ? c < 0 : compare_extensions(a.symbol.ext, b.symbol.ext) < 0;
    });
    by_key_.clear();
    by_name_.clear();
    by_key_.reserve(array_.size());
    by_name_.reserve(array_.size());
    for (std::size_t i = 0; i < array_.size(); ++i) {
      array_[i].symbol.ord = static_cast<std::uint16_t>(i + 2);
      by_key_[array_[i].key] = static_cast<int>(i);
      by_name_[{array_[i].symbol.name, array_[i].symbol.ext}] = static_cast<int>(i);
    }
  }

  common::IfileSymbol record_of(const Record& symbol) const {
    common::IfileSymbol out;
    out.name = cut(symbol.name, kMaxNameLength);
    out.ext = cut(symbol.ext, kMaxExtensionLength);
    out.pin = symbol.pin;
    out.type = symbol.type;
    out.flags = symbol.flags;
    const std::uint8_t kind = kind_of(symbol);
    if ((symbol.flags & kMinlSet) == 0 && kind != kFieldVariable && kind != kGroupVariable) {
      const int level = is_control_extension(symbol.ext) ? 1 : options_.default_min_level;
      out.flags = static_cast<std::uint8_t>((out.flags & ~kMinlMask) | (level & kMinlMask));
    }
    out.ord = symbol.ord;
    out.demorg = symbol.demorg & 0x7F;
    out.ff = static_cast<std::uint8_t>(symbol.ff & 0xFF);
    return out;
  }

  common::DbEquation equation_of(const Entry& entry) {
    const Record& symbol = entry.symbol;
    const std::uint8_t kind = kind_of(symbol);
    if (kind != kFieldVariable && kind != kGroupVariable && (symbol.flags & kLhsv) == 0) {
      messages_.symbol_error(kInternalNotAssigned, symbol.name, symbol.ext);
    }
    common::DbEquation equation;
    writing_ = &symbol;
    equation.head = {common::kOpSymbol, common::kOpSym | common::kOpOwn, symbol.ord};
    if (!write_conversion_form(entry, equation.body)) {
      equation.body.push_back({common::kOpOpen, 0, 0});
      write_body(entry, kind == kFieldVariable || kind == kGroupVariable, equation.body);
      equation.body.push_back({common::kOpClose, 0, 0});
    }
    writing_ = nullptr;
    return equation;
  }

  // The tokens of an equation, intermediate variables expanded in place (not in a field's
  // or group's member list). Expansion runs on an explicit stack, so a long chain of
  // intermediates cannot exhaust the call stack.
  void write_body(const Entry& owner, bool members, std::vector<common::ExprOp>& out) {
    struct Frame {
      const TokenList* tokens;
      std::size_t next;
      int intermediate;  // array index of the intermediate being expanded, or -1
    };
    std::vector<Frame> stack = {{owner.symbol.equation, 0, -1}};
    // An intermediate's own equation is its expansion too.
    std::set<int> under_way;
    if (kind_of(owner.symbol) == kIntermediate) under_way.insert(by_key_.at(owner.key));
    while (!stack.empty()) {
      Frame& frame = stack.back();
      if (frame.next == frame.tokens->size()) {
        if (frame.intermediate >= 0) {
          under_way.erase(frame.intermediate);
          emit(out, {common::kOpClose, 0, 0});
        }
        stack.pop_back();
        continue;
      }
      const Token& token = (*frame.tokens)[frame.next++];
      if ((token.flags & kTokenSymbol) == 0) {
        if (token.code == kWord || token.code == kIndexedWord) {
          messages_.fatal(kInternalReferenceWithoutSymbol);
        }
        emit(out, {token.code, token.flags, token_value(token)});
        continue;
      }
      const auto found = by_key_.find(token.symbol);
      if (found == by_key_.end()) messages_.fatal(kInternalReferenceWithoutSymbol);
      const int at = found->second;
      const Record& target = array_[static_cast<std::size_t>(at)].symbol;
      const std::uint8_t kind = kind_of(target);
      if (kind == kIntermediate && !members) {
        if (under_way.count(at) != 0) {
          messages_.fatal(kIntermediateOnItself,
                          common::MessageReporter::symbol_item(target.name, target.ext));
        }
        if (!target.has_equation) {
          if (unassigned_reported_.insert(at).second) {
            messages_.symbol_error(kIntermediateNotAssigned, target.name, target.ext);
          }
          continue;
        }
        const bool negated = (token.flags & kTokenNegated) != 0;
        const bool lpol = (target.flags & kLpol) != 0;
        emit(out, {common::kOpOpen, static_cast<std::uint8_t>(negated != lpol ? common::kOpPol : 0), 0});
        under_way.insert(at);
        stack.push_back({target.equation, 0, at});
        continue;
      }
      if (kind == kPinVariable || kind == kPinExtension || kind == kNodeVariable || kind == kNodeExtension ||
          (kind == kIntermediate && members)) {
        emit(out, {common::kOpSymbol, token.flags, target.ord});
        continue;
      }
      if (kind == kUserFunction) {
        // A function named without its arguments, as if it were a signal: the source's
        // mistake, reported once per function.
        if (unassigned_reported_.insert(at).second) {
          messages_.symbol_error(kFunctionArgumentCount, target.name, target.ext);
        }
        continue;
      }
      messages_.symbol_error(kInternalUnexpectedReference, target.name, target.ext);
    }
  }

  void emit(std::vector<common::ExprOp>& out, common::ExprOp op) {
    if (++records_ > kMaxGroupRecords) refuse_expansion();
    out.push_back(op);
  }

  [[noreturn]] void refuse_expansion() {
    std::string item = "expanding intermediate variables: the equations of group ";
    item += group_.name != nullptr ? *group_.name : std::string();
    item += " pass " + std::to_string(kMaxGroupRecords) + " expression records";
    if (writing_ != nullptr)
      item += " at " + common::MessageReporter::symbol_item(writing_->name, writing_->ext);
    item +=
        ", the compiler's limit on a group (not the machine's memory); an intermediate declared as NODE or "
        "PINNODE stays one signal instead of being copied into every equation that uses it";
    messages_.fatal(kOutOfMemory, item);
  }

  const SymbolTable& table_;
  const Group& group_;
  const LoadedDevice* device_;
  const DbWriterOptions& options_;
  int highest_min_level_;
  ParserMessages& messages_;
  std::vector<Entry> array_;
  // Token lists the writer made (resolved member lists); a deque keeps them in place.
  std::deque<TokenList> owned_lists_;
  std::map<std::string, int, std::less<>> first_by_name_;  // first created member of a name
  // Looked up only, never walked in order: hashed, as a large design has tens of
  // thousands of records and both are rebuilt whole after renames and the sort.
  std::unordered_map<int, int> by_key_;
  std::unordered_map<std::pair<std::string, std::string>, int, NameExtHash> by_name_;
  std::size_t created_ = 0;
  std::set<int> unassigned_reported_;  // and functions named without arguments
  std::size_t records_ = 0;
  const Record* writing_ = nullptr;  // whose equation is being written
};

}  // namespace

std::vector<std::string> complete_header_texts(const Group& group, bool& added) {
  added = false;
  std::vector<std::string> texts;
  for (const HeaderSlot& slot : kHeaderSlots) {
    if (const Token* item = group.header_item(slot.code)) {
      texts.push_back(item->text);
    } else if (slot.required && (slot.unless < 0 || group.header_item(slot.unless) == nullptr)) {
      texts.emplace_back(kMissingText);
      added = true;
    }
  }
  return texts;
}

std::string format_indicator(const Group& group, int highest_min_level) {
  if (group.format) return cut(*group.format, kFormatTextLength);
  return highest_min_level > 1 ? "." : ":";
}

common::DbFile build_db_file(const SymbolTable& table, const GroupDeviceList& devices,
                             const DbWriterOptions& options, ParserMessages& messages) {
  // The highest minimization level of the run: option m and every MIN statement.
  int highest = options.default_min_level;
  for (int i = 0; i < table.symbol_count(); ++i) {
    const Symbol& symbol = table.symbol(i);
    if ((symbol.flags & kMinlSet) != 0) highest = std::max(highest, symbol.flags & kMinlMask);
  }
  common::DbFile file;
  for (const Group& group : table.groups()) {
    const std::size_t id = static_cast<std::size_t>(group.id);
    const LoadedDevice* device = id < devices.size() ? devices[id] : nullptr;
    file.groups.push_back(GroupWriter(table, group, device, options, highest, messages).build());
  }
  return file;
}

}  // namespace drom::parser

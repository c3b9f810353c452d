#pragma once
// The intermediate file: the record-based hand-over format between the compiler phases
// after the preprocessor. Every group of every such file opens with the 131-byte
// `ifile_header`, followed by the header-text block (NUL-ended texts) and the group's
// symbol table. This module reads and writes the parser's form, "DB": 52-byte symbol
// records ending with an end-of-table record, then the group's equations as 6-byte
// `expr_op` records in infix order, then a separator (".xend" when another group
// follows, ".fini" after the last). The header and the 52-byte symbol record are also the
// first part of the DM, DC and absolute forms, so their codecs are public.
//
// All integers are little-endian; fields follow each other without gaps. The reader trusts
// nothing: every count and length is checked against the bytes at hand, and anything
// malformed or cut short is an IntermediateFileError naming the group and byte offset.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/device_library.hpp"

namespace drom::common {

// ---- ifile_header ----------------------------------------------------------------------

inline constexpr std::size_t kIfileHeaderSize = 131;
inline constexpr std::uint16_t kDbMagic = 54322;   // DB, written by the parser
inline constexpr std::uint16_t kDmMagic = 12222;   // DM and DC
inline constexpr std::uint16_t kAbsMagic = 23333;  // absolute file
// The parser owns the version word of DB; later phases write their own in DM and DC.
inline constexpr std::uint16_t kDbVersion = 1;

// Offsets of the header fields.
namespace ifile_header_field {
inline constexpr std::size_t kMagic = 0;      // u16
inline constexpr std::size_t kVersion = 2;    // u16
inline constexpr std::size_t kNsym = 4;       // u16
inline constexpr std::size_t kText = 8;       // char[64]
inline constexpr std::size_t kName = 72;      // char[29]; byte 100 is always NUL
inline constexpr std::size_t kDevice = 101;   // dl_entry, 26 bytes
inline constexpr std::size_t kTextlen = 129;  // u16
}  // namespace ifile_header_field
inline constexpr std::size_t kIfileTextField = 64;
inline constexpr std::size_t kIfileNameField = 29;

struct IfileHeader {
  std::uint16_t magic = kDbMagic;
  std::uint16_t version = kDbVersion;
  // Symbol records of the group: the two leading fixed records, the symbols and the
  // end-of-table record. write_db_file fills it in from the table.
  std::uint16_t nsym = 0;
  std::string text;       // FORMAT value, or ":" (nothing to minimize) or "."; at most 63 bytes
  std::string name;       // group name; at most 28 bytes
  DirectoryEntry device;  // copy of the device's dl_entry, kept byte for byte
  // Length of the header-text block; write_db_file fills it in from the texts.
  std::uint16_t textlen = 0;

  bool operator==(const IfileHeader& other) const {
    return magic == other.magic && version == other.version && nsym == other.nsym && text == other.text &&
           name == other.name && device.bytes == other.device.bytes && textlen == other.textlen;
  }
};

// ---- ifile_symbol, DB form -------------------------------------------------------------

inline constexpr std::size_t kDbSymbolSize = 52;
namespace ifile_symbol_field {
inline constexpr std::size_t kName = 0;     // char[32]
inline constexpr std::size_t kExt = 32;     // char[10]
inline constexpr std::size_t kPin = 42;     // u16
inline constexpr std::size_t kType = 44;    // u8
inline constexpr std::size_t kFlags = 45;   // u8
inline constexpr std::size_t kOrd = 46;     // u16
inline constexpr std::size_t kDemorg = 50;  // u8 (bytes 48-49 are always 0)
inline constexpr std::size_t kFf = 51;      // u8
}  // namespace ifile_symbol_field
inline constexpr std::size_t kSymbolNameField = 32;
inline constexpr std::size_t kSymbolExtField = 10;

// Symbol types (the low four bits of `type` carry the kind).
enum SymbolType : std::uint8_t {
  kSymField = 1,           // FIELD: its "equation" is the list of its members
  kSymPin = 2,             // PIN, plain
  kSymIntermediate = 3,    // no pin or node; also records replaced by a register conversion
  kSymEndOfTable = 4,      // ends the table
  kSymPinExtension = 5,    // PIN, record of one of its extensions
  kSymConstant0 = 6,       // leading fixed record 0
  kSymConstant1 = 7,       // leading fixed record 1
  kSymNode = 9,            // NODE or PINNODE, plain
  kSymNodeExtension = 10,  // NODE or PINNODE, record of one of its extensions
  kSymFunction = 11,       // FUNCTION; never has an equation
  kSymGroup = 14,          // GROUP
};

// Bits of the symbol `flags`.
inline constexpr std::uint8_t kSymMinlMask = 0x07;  // minl: minimization level 0-4
inline constexpr std::uint8_t kSymMinSet = 0x08;    // the level was set by a MIN statement
inline constexpr std::uint8_t kSymDpol = 0x10;      // declared active-low
inline constexpr std::uint8_t kSymLpol = 0x20;      // left-hand side of the equation negated
inline constexpr std::uint8_t kSymLhsv = 0x40;      // assigned an equation
inline constexpr std::uint8_t kSymRhsv = 0x80;      // used in an equation

struct IfileSymbol {
  std::string name;  // at most 31 bytes
  std::string ext;   // without the dot, lower case; empty for the plain variable; at most 9
  std::uint16_t pin = 0;
  std::uint8_t type = 0;
  std::uint8_t flags = 0;
  std::uint16_t ord = 0;
  std::uint8_t demorg = 0;
  std::uint8_t ff = 0;

  std::uint8_t kind() const { return type & 0x0F; }
  std::uint8_t minl() const { return flags & kSymMinlMask; }
  bool operator==(const IfileSymbol&) const = default;
};

// ---- expr_op ---------------------------------------------------------------------------

inline constexpr std::size_t kExprOpSize = 6;

// Codes of `op`: token codes of the language.
inline constexpr std::uint8_t kOpOr = 2;            // "#"
inline constexpr std::uint8_t kOpXor = 3;           // "$"
inline constexpr std::uint8_t kOpAnd = 4;           // "&"
inline constexpr std::uint8_t kOpOpen = 7;          // "(", with kOpPol when negated
inline constexpr std::uint8_t kOpClose = 8;         // ")"
inline constexpr std::uint8_t kOpFini = 16;         // ".fini": end of file
inline constexpr std::uint8_t kOpPend = 20;         // ".pend": end of an equation
inline constexpr std::uint8_t kOpXend = 21;         // ".xend": another group follows
inline constexpr std::uint8_t kOpSymbol = 81;       // symbol reference, value = ord
inline constexpr std::uint8_t kOpNumber = 82;       // constant, value 0 or 1
inline constexpr std::uint8_t kOpMatchNumber = 98;  // constant read in a match context
inline constexpr std::uint8_t kOpLine = 99;         // source line of the equation

// Bits of the expr_op `flags`.
inline constexpr std::uint8_t kOpPol = 0x01;  // negated
inline constexpr std::uint8_t kOpSym = 0x02;  // value is a symbol ord
inline constexpr std::uint8_t kOpOwn = 0x08;  // first record of an equation
inline constexpr std::uint8_t kOpNum = 0x10;  // value is a constant

struct ExprOp {
  std::uint8_t op = 0;
  std::uint8_t flags = 0;
  std::uint32_t value = 0;
  bool operator==(const ExprOp&) const = default;
};

// ---- the DB file -----------------------------------------------------------------------

// One equation: its first record (the left-hand symbol: op 81 with sym and own, value its
// ord) and the right-hand side as written, without the closing ".pend".
struct DbEquation {
  ExprOp head{kOpSymbol, kOpSym | kOpOwn, 0};
  std::vector<ExprOp> body;

  std::uint32_t ord() const { return head.value; }
  bool operator==(const DbEquation&) const = default;
};

struct DbGroup {
  IfileHeader header;
  std::vector<std::string> texts;     // the header-text block, one item per text
  std::vector<IfileSymbol> symbols;   // in ord order from ord 0, without the end-of-table record
  std::vector<DbEquation> equations;  // in file order
  bool operator==(const DbGroup&) const = default;
};

struct DbFile {
  std::vector<DbGroup> groups;
  bool operator==(const DbFile&) const = default;
};

// The leading fixed records 0 and 1 (the constant symbols) that head every table.
IfileSymbol constant_symbol(int which);

// ---- errors ----------------------------------------------------------------------------

enum class IfileErrorKind {
  Truncated,      // the bytes end inside a header, text block, record or the equations
  BadMagic,       // magic is not the DB magic
  BadVersion,     // version is not the DB version
  BadField,       // a text field without its NUL, or a text too long to write
  SymbolCount,    // nsym does not agree with the records or does not fit in the bytes
  HeaderText,     // textlen does not fit in the bytes, or the block does not end in NUL
  BadEquation,    // an equation without the own bit, or cut short by a separator
  TrailingBytes,  // bytes after the ".fini" record
  Empty,          // a file without groups (writer)
};

class IntermediateFileError : public std::runtime_error {
 public:
  IntermediateFileError(IfileErrorKind kind, const std::string& what)
      : std::runtime_error(what), kind_(kind) {}
  IfileErrorKind kind() const { return kind_; }

 private:
  IfileErrorKind kind_;
};

// ---- codecs ----------------------------------------------------------------------------

// The 131 header bytes, with the fields exactly as given (nsym and textlen included).
std::string encode_ifile_header(const IfileHeader& header);
// Decodes the first 131 bytes; checks only the text fields' NULs, not magic or version.
IfileHeader decode_ifile_header(std::string_view bytes);

// How a decoder takes a text field without its NUL: as a BadField error (the phases'
// readers), or as the whole field (the engines' reader of the absolute file).
enum class TextEnd { NulRequired, WholeField };

std::string encode_db_symbol(const IfileSymbol& symbol);
IfileSymbol decode_db_symbol(std::string_view bytes, TextEnd text_end = TextEnd::NulRequired);

std::string encode_expr_op(const ExprOp& op);
ExprOp decode_expr_op(std::string_view bytes);

// The whole DB file. Per group the header's nsym and textlen are computed from the
// table and the texts; magic, version, text, name and device are written as given. The
// end-of-table record (type 4, ord 1), each equation's ".pend" and the group separators
// are added. Texts or names too long for their fields are an IntermediateFileError.
std::string write_db_file(const DbFile& file);

// Reads a whole DB file; anything malformed is an IntermediateFileError.
DbFile read_db_file(std::string_view bytes);

}  // namespace drom::common

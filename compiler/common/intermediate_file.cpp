/*
 * Converts a DB file between its bytes and the DbFile structures. Small codecs handle one
 * fixed-size record each; write_group and read_group string them together for a group, and the two
 * public file functions loop over groups and handle what lies between them. The writer derives
 * counts and closing records itself and refuses input that would confuse the reader. The reader
 * keeps its place in one Cursor, drops those closing records again, and throws at the first
 * mismatch, so a caller gets a complete DbFile or none.
 */
#include "compiler/common/intermediate_file.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "compiler/common/ifile_codec.hpp"

namespace drom::common {
namespace {

using codec::Cursor;
using codec::require_size;

// Writes `text` into a char[field] at `at`, leaving room for the NUL.
void put_text(ByteWriter& out, std::size_t at, std::size_t field, const std::string& text, const char* what) {
  // A text as long as the field is refused too, since one byte must stay for the NUL: the 10-byte
  // extension field takes at most 9 characters.
  if (text.size() >= field)
    throw IntermediateFileError(
        IfileErrorKind::BadField,
        std::string(what) + " \"" + text + "\" is longer than " + std::to_string(field - 1) + " characters");
  // The reader ends a text at its first NUL, so an embedded one would cut the text short when read
  // back.
  if (text.find('\0') != std::string::npos)
    throw IntermediateFileError(IfileErrorKind::BadField, std::string(what) + " contains a NUL character");
  out.put_text(at, field, text);
}

// The NUL-ended text of a char[field] at `at`; a field without its NUL is an error unless
// the whole field is taken.
std::string get_text(const ByteReader& in, std::size_t at, std::size_t field, const char* what,
                     TextEnd text_end = TextEnd::NulRequired) {
  if (text_end == TextEnd::WholeField) return in.text(at, field);
  std::optional<std::string> text = in.ended_text(at, field);
  if (!text)
    throw IntermediateFileError(IfileErrorKind::BadField,
                                std::string(what) + " field has no terminating NUL");
  return std::move(*text);
}

// Appends one group up to its last equation and leaves the separator to write_db_file, which knows
// whether another group follows. The count passed for nsym is one more than the symbols, for the
// end-of-table record: 10 symbols give nsym 11.
void write_group(std::string& out, const DbGroup& group, std::size_t index) {
  // Fixed records, symbols and the end-of-table record.
  out += codec::encode_group_head(group.header, group.symbols.size() + 1, group.texts,
                                  "group " + std::to_string(index));
  for (const IfileSymbol& s : group.symbols) {
    // The reader stops the table at the first record of this kind. kind() looks at the low four
    // bits only, so a type of 0x14 is refused as well as 4.
    if (s.kind() == kSymEndOfTable)
      throw IntermediateFileError(
          IfileErrorKind::SymbolCount,
          "group " + std::to_string(index) + ": symbol \"" + s.name + "\" has the end-of-table type");
    out += encode_db_symbol(s);
  }
  IfileSymbol end;
  end.type = kSymEndOfTable;
  end.ord = 1;
  out += encode_db_symbol(end);
  for (const DbEquation& eq : group.equations) {
    // The own bit is how read_group recognises the start of an equation; a head without it would
    // be written but rejected on reading.
    if ((eq.head.flags & kOpOwn) == 0)
      throw IntermediateFileError(IfileErrorKind::BadEquation,
                                  "group " + std::to_string(index) + ": equation head without the own bit");
    out += encode_expr_op(eq.head);
    for (const ExprOp& op : eq.body) {
      // Inside a body these codes would be taken for the end of the equation or of the group, and
      // the records after them would be misread.
      if (op.op == kOpPend || op.op == kOpXend || op.op == kOpFini)
        throw IntermediateFileError(IfileErrorKind::BadEquation,
                                    "group " + std::to_string(index) + ": separator code " +
                                        std::to_string(op.op) + " inside an equation body");
      out += encode_expr_op(op);
    }
    out += encode_expr_op(ExprOp{kOpPend, 0, 0});
  }
}

// Reads one group up to and including its separator; returns the separator's code.
std::uint8_t read_group(Cursor& in, DbGroup& group) {
  // The header is decoded only if this check returns; a wrong magic or version leaves by
  // exception.
  group.header = codec::read_group_head(in, group.texts, [&](std::string_view raw, std::size_t) {
    // Magic and version first: a file of another kind is "invalid file", whatever else it holds.
    const ByteReader header(raw);
    const std::uint16_t magic = header.u16(ifile_header_field::kMagic);
    if (magic != kDbMagic)
      in.fail(IfileErrorKind::BadMagic,
              "invalid file: magic " + std::to_string(magic) + ", expected " + std::to_string(kDbMagic));
    const std::uint16_t version = header.u16(ifile_header_field::kVersion);
    if (version != kDbVersion)
      in.fail(IfileErrorKind::BadVersion,
              "unsupported version " + std::to_string(version) + ", expected " + std::to_string(kDbVersion));
  });
  const IfileHeader& h = group.header;

  if (h.nsym == 0)
    in.fail(IfileErrorKind::SymbolCount, "nsym is 0 (the end-of-table record at least is counted)");
  // Tested before any symbol is read, so an inflated nsym fails at once. The largest, 65535, asks
  // for 3407820 bytes, hence the product in size_t.
  if (static_cast<std::size_t>(h.nsym) * kDbSymbolSize > in.remaining())
    in.fail(IfileErrorKind::SymbolCount,
            "nsym " + std::to_string(h.nsym) + " needs " + std::to_string(h.nsym * kDbSymbolSize) +
                " bytes of symbol records, " + std::to_string(in.remaining()) + " left");
  for (;;) {
    const std::size_t at = in.offset();
    std::string_view rec = in.take(kDbSymbolSize, "a symbol record");
    IfileSymbol s = in.decode_at(at, [&] { return decode_db_symbol(rec); });
    if (s.kind() == kSymEndOfTable) break;
    // The end-of-table record is counted but not stored, so at most nsym - 1 symbols may be kept.
    // With nsym 3, a third record that is not the end fails here.
    if (group.symbols.size() + 1 >= h.nsym)
      in.fail(IfileErrorKind::SymbolCount,
              "more symbol records than nsym " + std::to_string(h.nsym) + " before the end-of-table record");
    group.symbols.push_back(std::move(s));
  }
  // Catches the opposite case, a table that ends early: nsym 5 with the end after three symbols
  // gives 4 and fails.
  if (group.symbols.size() + 1 != h.nsym)
    in.fail(IfileErrorKind::SymbolCount, "nsym " + std::to_string(h.nsym) + " but " +
                                             std::to_string(group.symbols.size() + 1) +
                                             " symbol records including the end-of-table record");

  // Points into group.equations. That vector grows only while this is null, so a reallocation
  // cannot leave the pointer dangling.
  DbEquation* open = nullptr;  // the equation whose ".pend" is still to come
  for (;;) {
    std::string_view rec = in.take(kExprOpSize, "the equation records");
    ExprOp op = decode_expr_op(rec);
    // Separators are looked for first, in or out of an equation, so one that arrives before
    // ".pend" is reported instead of being stored in the body.
    if (op.op == kOpXend || op.op == kOpFini) {
      if (open != nullptr)
        in.fail(IfileErrorKind::BadEquation,
                "equation of ord " + std::to_string(open->ord()) + " is cut short by a group separator");
      return op.op;
    }
    // With no equation open, the record must be a head. Its flags are tested, not its op, and it
    // is kept unchanged in the new equation.
    if (open == nullptr) {
      if ((op.flags & kOpOwn) == 0)
        in.fail(IfileErrorKind::BadEquation, "equation record (op " + std::to_string(op.op) +
                                                 ") without the own bit where an equation begins");
      group.equations.push_back(DbEquation{op, {}});
      open = &group.equations.back();
    } else if (op.op == kOpPend) {
      open = nullptr;
    } else {
      open->body.push_back(op);
    }
  }
}

}  // namespace

// Any value other than 0 gives the record for constant 1. Type and ord are set here; the name,
// extension and remaining fields stay at their defaults.
IfileSymbol constant_symbol(int which) {
  IfileSymbol s;
  s.type = which == 0 ? kSymConstant0 : kSymConstant1;
  s.ord = which == 0 ? 0 : 1;
  return s;
}

std::string encode_ifile_header(const IfileHeader& header) {
  namespace f = ifile_header_field;
  // The zero fill supplies the bytes that no field covers, here 6 and 7.
  std::string out(kIfileHeaderSize, '\0');
  ByteWriter w(out);
  w.put_u16(f::kMagic, header.magic);
  w.put_u16(f::kVersion, header.version);
  w.put_u16(f::kNsym, header.nsym);
  put_text(w, f::kText, kIfileTextField, header.text, "header text");
  put_text(w, f::kName, kIfileNameField, header.name, "group name");
  w.put_bytes(f::kDevice, header.device.bytes);
  w.put_u16(f::kTextlen, header.textlen);
  return out;
}

IfileHeader decode_ifile_header(std::string_view bytes) {
  namespace f = ifile_header_field;
  // A longer view is accepted and its tail ignored; a shorter one fails as Truncated before any
  // field is read.
  require_size(bytes, kIfileHeaderSize, "an intermediate-file header");
  const ByteReader in(bytes);
  IfileHeader h;
  h.magic = in.u16(f::kMagic);
  h.version = in.u16(f::kVersion);
  h.nsym = in.u16(f::kNsym);
  h.text = get_text(in, f::kText, kIfileTextField, "header text");
  h.name = get_text(in, f::kName, kIfileNameField, "group name");
  const auto device = in.bytes(f::kDevice, kDirectoryEntrySize);
  std::copy(device.begin(), device.end(), h.device.bytes.begin());
  h.textlen = in.u16(f::kTextlen);
  return h;
}

std::string encode_db_symbol(const IfileSymbol& symbol) {
  namespace f = ifile_symbol_field;
  // Bytes 48 and 49, between ord and demorg, are not written below and keep this zero.
  std::string out(kDbSymbolSize, '\0');
  ByteWriter w(out);
  put_text(w, f::kName, kSymbolNameField, symbol.name, "symbol name");
  put_text(w, f::kExt, kSymbolExtField, symbol.ext, "symbol extension");
  w.put_u16(f::kPin, symbol.pin);
  w.put_u8(f::kType, symbol.type);
  w.put_u8(f::kFlags, symbol.flags);
  w.put_u16(f::kOrd, symbol.ord);
  w.put_u8(f::kDemorg, symbol.demorg);
  w.put_u8(f::kFf, symbol.ff);
  return out;
}

// text_end governs both text fields: with WholeField, a name filling all 32 bytes is returned
// whole instead of raising BadField.
IfileSymbol decode_db_symbol(std::string_view bytes, TextEnd text_end) {
  namespace f = ifile_symbol_field;
  require_size(bytes, kDbSymbolSize, "a symbol record");
  const ByteReader in(bytes);
  IfileSymbol s;
  s.name = get_text(in, f::kName, kSymbolNameField, "symbol name", text_end);
  s.ext = get_text(in, f::kExt, kSymbolExtField, "symbol extension", text_end);
  s.pin = in.u16(f::kPin);
  s.type = in.u8(f::kType);
  s.flags = in.u8(f::kFlags);
  s.ord = in.u16(f::kOrd);
  s.demorg = in.u8(f::kDemorg);
  s.ff = in.u8(f::kFf);
  return s;
}

// One byte of op, one of flags and four of value make up the 6 bytes that decode_expr_op reads at
// offsets 0, 1 and 2.
std::string encode_expr_op(const ExprOp& op) {
  std::string out;
  append_u8(out, op.op);
  append_u8(out, op.flags);
  append_u32(out, op.value);
  return out;
}

ExprOp decode_expr_op(std::string_view bytes) {
  require_size(bytes, kExprOpSize, "an expr_op record");
  const ByteReader in(bytes);
  return ExprOp{in.u8(0), in.u8(1), in.u32(2)};
}

std::string write_db_file(const DbFile& file) {
  // The reader expects a group header at the very start, so a file without groups could not be
  // read back.
  if (file.groups.empty())
    throw IntermediateFileError(IfileErrorKind::Empty, "a DB file needs at least one group");
  std::string out;
  for (std::size_t i = 0; i < file.groups.size(); ++i) {
    write_group(out, file.groups[i], i);
    // Three groups are thus followed by ".xend", ".xend" and ".fini". The reader depends on this
    // to know when to stop.
    const bool last = i + 1 == file.groups.size();
    out += encode_expr_op(ExprOp{last ? kOpFini : kOpXend, 0, 0});
  }
  return out;
}

DbFile read_db_file(std::string_view bytes) {
  Cursor in(bytes);
  DbFile file;
  // The loop has no bound of its own: it ends at ".fini" or by an exception. After ".xend" another
  // full group must follow, so a file that stops there fails as Truncated.
  for (std::size_t index = 0;; ++index) {
    in.set_group(index);
    DbGroup group;
    const std::uint8_t separator = read_group(in, group);
    file.groups.push_back(std::move(group));
    if (separator == kOpFini) break;
  }
  // Reaching ".fini" is not enough; the file must also end there, so two DB files joined together
  // are refused.
  if (in.remaining() != 0)
    in.fail(IfileErrorKind::TrailingBytes,
            std::to_string(in.remaining()) + " bytes after the end-of-file record");
  return file;
}

}  // namespace drom::common

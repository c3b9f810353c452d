#include "compiler/common/intermediate_file.hpp"

#include <algorithm>
#include <cstring>

#include "compiler/common/ifile_codec.hpp"

namespace drom::common {
namespace {

using codec::Cursor;
using codec::get_u16;
using codec::get_u32;
using codec::put_u16;
using codec::put_u32;
using codec::require_size;

// Writes `text` into a char[field] at `at`, leaving room for the NUL.
void put_text(std::string& out, std::size_t at, std::size_t field, const std::string& text,
              const char* what) {
  if (text.size() >= field)
    throw IntermediateFileError(
        IfileErrorKind::BadField,
        std::string(what) + " \"" + text + "\" is longer than " + std::to_string(field - 1) + " characters");
  if (text.find('\0') != std::string::npos)
    throw IntermediateFileError(IfileErrorKind::BadField, std::string(what) + " contains a NUL character");
  std::memcpy(out.data() + at, text.data(), text.size());
}

// The NUL-ended text of a char[field] at `at`; a field without its NUL is an error.
std::string get_text(std::string_view in, std::size_t at, std::size_t field, const char* what) {
  std::string_view f = in.substr(at, field);
  std::size_t nul = f.find('\0');
  if (nul == std::string_view::npos)
    throw IntermediateFileError(IfileErrorKind::BadField,
                                std::string(what) + " field has no terminating NUL");
  return std::string(f.substr(0, nul));
}

void write_group(std::string& out, const DbGroup& group, std::size_t index) {
  // Fixed records, symbols and the end-of-table record.
  out += codec::encode_group_head(group.header, group.symbols.size() + 1, group.texts,
                                  "group " + std::to_string(index));
  for (const IfileSymbol& s : group.symbols) {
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
    if ((eq.head.flags & kOpOwn) == 0)
      throw IntermediateFileError(IfileErrorKind::BadEquation,
                                  "group " + std::to_string(index) + ": equation head without the own bit");
    out += encode_expr_op(eq.head);
    for (const ExprOp& op : eq.body) {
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
  group.header = codec::read_group_head(in, group.texts, [&](std::string_view raw, std::size_t) {
    // Magic and version first: a file of another kind is "invalid file", whatever else it holds.
    const std::uint16_t magic = get_u16(raw, ifile_header_field::kMagic);
    if (magic != kDbMagic)
      in.fail(IfileErrorKind::BadMagic,
              "invalid file: magic " + std::to_string(magic) + ", expected " + std::to_string(kDbMagic));
    const std::uint16_t version = get_u16(raw, ifile_header_field::kVersion);
    if (version != kDbVersion)
      in.fail(IfileErrorKind::BadVersion,
              "unsupported version " + std::to_string(version) + ", expected " + std::to_string(kDbVersion));
  });
  const IfileHeader& h = group.header;

  if (h.nsym == 0)
    in.fail(IfileErrorKind::SymbolCount, "nsym is 0 (the end-of-table record at least is counted)");
  if (static_cast<std::size_t>(h.nsym) * kDbSymbolSize > in.remaining())
    in.fail(IfileErrorKind::SymbolCount,
            "nsym " + std::to_string(h.nsym) + " needs " + std::to_string(h.nsym * kDbSymbolSize) +
                " bytes of symbol records, " + std::to_string(in.remaining()) + " left");
  for (;;) {
    const std::size_t at = in.offset();
    std::string_view rec = in.take(kDbSymbolSize, "a symbol record");
    IfileSymbol s = in.decode_at(at, [&] { return decode_db_symbol(rec); });
    if (s.kind() == kSymEndOfTable) break;
    if (group.symbols.size() + 1 >= h.nsym)
      in.fail(IfileErrorKind::SymbolCount,
              "more symbol records than nsym " + std::to_string(h.nsym) + " before the end-of-table record");
    group.symbols.push_back(std::move(s));
  }
  if (group.symbols.size() + 1 != h.nsym)
    in.fail(IfileErrorKind::SymbolCount, "nsym " + std::to_string(h.nsym) + " but " +
                                             std::to_string(group.symbols.size() + 1) +
                                             " symbol records including the end-of-table record");

  DbEquation* open = nullptr;  // the equation whose ".pend" is still to come
  for (;;) {
    std::string_view rec = in.take(kExprOpSize, "the equation records");
    ExprOp op = decode_expr_op(rec);
    if (op.op == kOpXend || op.op == kOpFini) {
      if (open != nullptr)
        in.fail(IfileErrorKind::BadEquation,
                "equation of ord " + std::to_string(open->ord()) + " is cut short by a group separator");
      return op.op;
    }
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

IfileSymbol constant_symbol(int which) {
  IfileSymbol s;
  s.type = which == 0 ? kSymConstant0 : kSymConstant1;
  s.ord = which == 0 ? 0 : 1;
  return s;
}

std::string encode_ifile_header(const IfileHeader& header) {
  namespace f = ifile_header_field;
  std::string out(kIfileHeaderSize, '\0');
  put_u16(out, f::kMagic, header.magic);
  put_u16(out, f::kVersion, header.version);
  put_u16(out, f::kNsym, header.nsym);
  put_text(out, f::kText, kIfileTextField, header.text, "header text");
  put_text(out, f::kName, kIfileNameField, header.name, "group name");
  std::memcpy(out.data() + f::kDevice, header.device.bytes.data(), kDirectoryEntrySize);
  put_u16(out, f::kTextlen, header.textlen);
  return out;
}

IfileHeader decode_ifile_header(std::string_view bytes) {
  namespace f = ifile_header_field;
  require_size(bytes, kIfileHeaderSize, "an intermediate-file header");
  IfileHeader h;
  h.magic = get_u16(bytes, f::kMagic);
  h.version = get_u16(bytes, f::kVersion);
  h.nsym = get_u16(bytes, f::kNsym);
  h.text = get_text(bytes, f::kText, kIfileTextField, "header text");
  h.name = get_text(bytes, f::kName, kIfileNameField, "group name");
  std::memcpy(h.device.bytes.data(), bytes.data() + f::kDevice, kDirectoryEntrySize);
  h.textlen = get_u16(bytes, f::kTextlen);
  return h;
}

std::string encode_db_symbol(const IfileSymbol& symbol) {
  namespace f = ifile_symbol_field;
  std::string out(kDbSymbolSize, '\0');
  put_text(out, f::kName, kSymbolNameField, symbol.name, "symbol name");
  put_text(out, f::kExt, kSymbolExtField, symbol.ext, "symbol extension");
  put_u16(out, f::kPin, symbol.pin);
  out[f::kType] = static_cast<char>(symbol.type);
  out[f::kFlags] = static_cast<char>(symbol.flags);
  put_u16(out, f::kOrd, symbol.ord);
  out[f::kDemorg] = static_cast<char>(symbol.demorg);
  out[f::kFf] = static_cast<char>(symbol.ff);
  return out;
}

IfileSymbol decode_db_symbol(std::string_view bytes) {
  namespace f = ifile_symbol_field;
  require_size(bytes, kDbSymbolSize, "a symbol record");
  IfileSymbol s;
  s.name = get_text(bytes, f::kName, kSymbolNameField, "symbol name");
  s.ext = get_text(bytes, f::kExt, kSymbolExtField, "symbol extension");
  s.pin = get_u16(bytes, f::kPin);
  s.type = static_cast<std::uint8_t>(bytes[f::kType]);
  s.flags = static_cast<std::uint8_t>(bytes[f::kFlags]);
  s.ord = get_u16(bytes, f::kOrd);
  s.demorg = static_cast<std::uint8_t>(bytes[f::kDemorg]);
  s.ff = static_cast<std::uint8_t>(bytes[f::kFf]);
  return s;
}

std::string encode_expr_op(const ExprOp& op) {
  std::string out(kExprOpSize, '\0');
  out[0] = static_cast<char>(op.op);
  out[1] = static_cast<char>(op.flags);
  put_u32(out, 2, op.value);
  return out;
}

ExprOp decode_expr_op(std::string_view bytes) {
  require_size(bytes, kExprOpSize, "an expr_op record");
  return ExprOp{static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]), get_u32(bytes, 2)};
}

std::string write_db_file(const DbFile& file) {
  if (file.groups.empty())
    throw IntermediateFileError(IfileErrorKind::Empty, "a DB file needs at least one group");
  std::string out;
  for (std::size_t i = 0; i < file.groups.size(); ++i) {
    write_group(out, file.groups[i], i);
    const bool last = i + 1 == file.groups.size();
    out += encode_expr_op(ExprOp{last ? kOpFini : kOpXend, 0, 0});
  }
  return out;
}

DbFile read_db_file(std::string_view bytes) {
  Cursor in(bytes);
  DbFile file;
  for (std::size_t index = 0;; ++index) {
    in.set_group(index);
    DbGroup group;
    const std::uint8_t separator = read_group(in, group);
    file.groups.push_back(std::move(group));
    if (separator == kOpFini) break;
  }
  if (in.remaining() != 0)
    in.fail(IfileErrorKind::TrailingBytes,
            std::to_string(in.remaining()) + " bytes after the end-of-file record");
  return file;
}

}  // namespace drom::common

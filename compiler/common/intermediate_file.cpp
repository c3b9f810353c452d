#include "compiler/common/intermediate_file.hpp"

#include <algorithm>
#include <cstring>

namespace drom::common {
namespace {

void put_u16(std::string& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>(v >> 8);
}

void put_u32(std::string& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint16_t get_u16(std::string_view in, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(in[at]) |
                                    (static_cast<unsigned char>(in[at + 1]) << 8));
}

std::uint32_t get_u32(std::string_view in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[at + i]);
  return v;
}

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

void require_size(std::string_view bytes, std::size_t size, const char* what) {
  if (bytes.size() < size)
    throw IntermediateFileError(IfileErrorKind::Truncated, std::string(what) + " needs " +
                                                               std::to_string(size) + " bytes, " +
                                                               std::to_string(bytes.size()) + " given");
}

// A read position in the file; every take checks the bytes that remain.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
  std::size_t offset() const { return offset_; }
  std::size_t remaining() const { return bytes_.size() - offset_; }
  void set_group(std::size_t group) { group_ = group; }

  std::string_view take(std::size_t size, const char* what) {
    if (size > remaining())
      fail(IfileErrorKind::Truncated, std::string("file ends inside ") + what + " (" + std::to_string(size) +
                                          " bytes needed, " + std::to_string(remaining()) + " left)");
    std::string_view part = bytes_.substr(offset_, size);
    offset_ += size;
    return part;
  }

  [[noreturn]] void fail(IfileErrorKind kind, const std::string& text) const {
    throw IntermediateFileError(kind, "intermediate file, group " + std::to_string(group_) + ", offset " +
                                          std::to_string(offset_) + ": " + text);
  }

  // Runs `decode` and restates a field error with the position.
  template <typename F>
  auto decode_at(std::size_t start, F decode) const {
    try {
      return decode();
    } catch (const IntermediateFileError& e) {
      throw IntermediateFileError(e.kind(), "intermediate file, group " + std::to_string(group_) +
                                                ", offset " + std::to_string(start) + ": " + e.what());
    }
  }

 private:
  std::string_view bytes_;
  std::size_t offset_ = 0;
  std::size_t group_ = 0;
};

void write_group(std::string& out, const DbGroup& group, std::size_t index) {
  IfileHeader header = group.header;
  // Fixed records, symbols and the end-of-table record.
  const std::size_t nsym = group.symbols.size() + 1;
  if (nsym > 0xFFFF)
    throw IntermediateFileError(IfileErrorKind::SymbolCount,
                                "group " + std::to_string(index) + " has too many symbols for nsym");
  std::size_t textlen = 0;
  for (const std::string& t : group.texts) {
    if (t.find('\0') != std::string::npos)
      throw IntermediateFileError(IfileErrorKind::HeaderText, "group " + std::to_string(index) +
                                                                  ": a header text contains a NUL character");
    textlen += t.size() + 1;
  }
  if (textlen > 0xFFFF)
    throw IntermediateFileError(IfileErrorKind::HeaderText,
                                "group " + std::to_string(index) + ": header texts longer than 65535 bytes");
  header.nsym = static_cast<std::uint16_t>(nsym);
  header.textlen = static_cast<std::uint16_t>(textlen);
  out += encode_ifile_header(header);
  for (const std::string& t : group.texts) {
    out += t;
    out += '\0';
  }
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
  const std::size_t header_at = in.offset();
  std::string_view raw = in.take(kIfileHeaderSize, "a group header");
  // Magic and version first: a file of another kind is "invalid file", whatever else it holds.
  const std::uint16_t magic = get_u16(raw, ifile_header_field::kMagic);
  if (magic != kDbMagic)
    in.fail(IfileErrorKind::BadMagic,
            "invalid file: magic " + std::to_string(magic) + ", expected " + std::to_string(kDbMagic));
  const std::uint16_t version = get_u16(raw, ifile_header_field::kVersion);
  if (version != kDbVersion)
    in.fail(IfileErrorKind::BadVersion,
            "unsupported version " + std::to_string(version) + ", expected " + std::to_string(kDbVersion));
  group.header = in.decode_at(header_at, [&] { return decode_ifile_header(raw); });
  const IfileHeader& h = group.header;

  if (h.textlen > in.remaining())
    in.fail(IfileErrorKind::HeaderText, "header-text length " + std::to_string(h.textlen) +
                                            " runs past the end (" + std::to_string(in.remaining()) +
                                            " bytes left)");
  std::string_view block = in.take(h.textlen, "the header-text block");
  if (!block.empty() && block.back() != '\0')
    in.fail(IfileErrorKind::HeaderText, "header-text block does not end with a NUL");
  while (!block.empty()) {
    std::size_t nul = block.find('\0');
    group.texts.emplace_back(block.substr(0, nul));
    block.remove_prefix(nul + 1);
  }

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

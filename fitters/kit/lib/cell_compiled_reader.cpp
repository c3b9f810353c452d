// The compiled form of a cell library: 32-bit little-endian words, reals as IEEE single
// precision, texts as a length that counts the terminating zero (0: absent) and the bytes.
// Nothing in it is trusted: every count and length is checked against the bytes left
// (each item it counts takes at least a known number of bytes), every text must end in its
// zero byte, and nesting is bounded; any violation fails the read as a short read does.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "fitters/kit/lib/cell_reader.hpp"

namespace drom::fitkit {
namespace {

constexpr std::uint32_t kSignature1 = 48, kSignature2 = 13;
constexpr int kMaxDepth = 200;

// Smallest sizes in bytes of the counted items.
constexpr std::size_t kMinCell = 12;     // kind, don't touch, don't use
constexpr std::size_t kMinPin = 12;      // name length, phase, parameter count
constexpr std::size_t kMinRelated = 16;  // output length, fanout, pin count, shared flag
constexpr std::size_t kMinExpr = 32;     // text length, type, reserved, child count, 4 reserved
constexpr std::size_t kMinTree = 8;      // selector and its value, name length or child count
constexpr std::size_t kMinText = 4;      // a length

class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

  std::size_t left() const { return bytes_.size() - at_; }

  bool Word(std::uint32_t& value) {
    if (left() < 4) return false;
    unsigned char b[4];
    std::memcpy(b, bytes_.data() + at_, 4);
    at_ += 4;
    value = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
            static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    return true;
  }
  bool Int(int& value) {
    std::uint32_t w = 0;
    if (!Word(w)) return false;
    value = static_cast<int>(w);
    return true;
  }
  bool Real(double& value) {
    std::uint32_t w = 0;
    if (!Word(w)) return false;
    value = std::bit_cast<float>(w);
    return true;
  }
  // A count of items of at least `min_size` bytes each, which the bytes left must hold.
  bool Count(int& n, std::size_t min_size) {
    std::uint32_t w = 0;
    if (!Word(w) || w > left() / min_size) return false;
    n = static_cast<int>(w);
    return true;
  }
  // A text: absent (empty) for length 0; otherwise the bytes, the last of them the only zero.
  bool Text(std::string& text, bool required = false) {
    std::uint32_t n = 0;
    if (!Word(n) || n > left()) return false;
    text.clear();
    if (n == 0) return !required;
    const std::string_view body = bytes_.substr(at_, n);
    if (body.back() != '\0' || body.find('\0') != n - 1) return false;
    text.assign(body.data(), n - 1);
    at_ += n;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

bool ReadPinList(Cursor& in, LibPinList& list) {
  int count = 0;
  int shared = 0;
  if (!in.Count(count, kMinPin) || !in.Int(shared)) return false;
  list.shared = shared == 1;
  for (int i = 0; i < count; ++i) {
    LibPinTiming pin;
    int n = 0;
    if (!in.Text(pin.name) || !in.Int(pin.phase) || !in.Count(n, 4)) return false;
    pin.params = std::make_shared<List<double>>();
    for (int k = 0; k < n; ++k) {
      double value = 0;
      if (!in.Real(value)) return false;
      pin.params->add(value);
    }
    if (list.shared && i > 0) pin.params = list.pins.at(1).params;
    list.pins.add(std::move(pin));
  }
  return true;
}

bool ReadRelated(Cursor& in, List<LibRelatedOutput>& related) {
  int count = 0;
  if (!in.Count(count, kMinRelated)) return false;
  for (int i = 0; i < count; ++i) {
    LibRelatedOutput entry;
    if (!in.Text(entry.output) || !in.Real(entry.max_fanout) || !ReadPinList(in, entry.pins)) return false;
    related.add(std::move(entry));
  }
  return true;
}

LibExprPtr ReadExpr(Cursor& in, int depth) {
  auto node = std::make_unique<LibExpr>();
  std::uint32_t reserved = 0;
  int count = 0;
  if (depth > kMaxDepth || !in.Text(node->text) || !in.Int(node->type) || !in.Word(reserved) ||
      !in.Count(count, kMinExpr))
    return nullptr;
  for (int i = 0; i < count; ++i) {
    LibExprPtr child = ReadExpr(in, depth + 1);
    if (!child) return nullptr;
    node->children.add(std::move(child));
  }
  for (int i = 0; i < 4; ++i) {
    if (!in.Word(reserved)) return nullptr;
  }
  return node;
}

// A function tree node: 'C' with its value, 'I' with its pin name, or an operator ('!' with
// one son, '*', '+', '^', '=') with its sons; any other selector is refused.
TreePtr ReadTree(Cursor& in, int depth) {
  auto node = std::make_unique<FctTree>();
  int selector = 0;
  if (depth > kMaxDepth || !in.Int(selector)) return nullptr;
  if (selector == kConst) {
    int value = 0;
    if (!in.Int(value)) return nullptr;
    node->selector = kConst;
    node->value = value;
    return node;
  }
  if (selector == kVarLeaf) {
    node->selector = kVarLeaf;
    node->var = std::make_unique<Var>();
    if (!in.Text(node->var->name)) return nullptr;
    return node;
  }
  int count = 0;
  if (selector != kNot && selector != kAnd && selector != kOr && selector != kXor && selector != kXnor)
    return nullptr;
  if (!in.Count(count, kMinTree) || (selector == kNot && count != 1)) return nullptr;
  node->selector = static_cast<char>(selector);
  for (int i = 0; i < count; ++i) {
    TreePtr son = ReadTree(in, depth + 1);
    if (!son) return nullptr;
    node->sons.add(std::move(son));
  }
  return node;
}

bool ReadGate(Cursor& in, LibGate& g) {
  if (!in.Text(g.name, true) || !in.Text(g.output, true) || !in.Real(g.area) || !in.Real(g.max_fanout))
    return false;
  g.expression = ReadExpr(in, 0);
  if (!g.expression || !ReadPinList(in, g.pins)) return false;
  g.function = ReadTree(in, 0);
  return g.function != nullptr;
}

bool ReadNames(Cursor& in, List<std::string>& names) {
  int count = 0;
  if (!in.Count(count, kMinText)) return false;
  for (int i = 0; i < count; ++i) {
    std::string name;
    if (!in.Text(name)) return false;
    names.add(std::move(name));
  }
  return true;
}

bool ReadUgate(Cursor& in, LibUgate& u) {
  return in.Text(u.name) && in.Real(u.area) && in.Int(u.adder) && ReadNames(in, u.inputs) &&
         ReadNames(in, u.outputs) && ReadRelated(in, u.related);
}

bool ReadBuffer(Cursor& in, LibBuffer& b) {
  return in.Int(b.buffer_kind) && in.Real(b.area) && in.Text(b.name) && in.Text(b.in) && in.Text(b.out) &&
         in.Text(b.pad) && in.Text(b.en) && in.Int(b.en_phase) && ReadRelated(in, b.related);
}

bool ReadPrimitive(Cursor& in, LibPrimitive& p) {
  return in.Text(p.name) && in.Real(p.area) && in.Text(p.clock) && in.Int(p.clock_kind) && in.Text(p.reset) &&
         in.Int(p.reset_phase) && in.Text(p.set) && in.Int(p.set_phase) && in.Text(p.enable) &&
         in.Int(p.enable_phase) && in.Text(p.oe) && in.Int(p.oe_phase) && in.Text(p.data) && in.Text(p.j) &&
         in.Int(p.j_phase) && in.Text(p.k) && in.Int(p.k_phase) && in.Text(p.a) && in.Text(p.b) &&
         in.Text(p.select) && in.Text(p.out) && in.Text(p.out_bar) && in.Text(p.out_z) &&
         ReadRelated(in, p.related);
}

bool ReadCell(Cursor& in, LibCell& cell) {
  if (!in.Int(cell.kind) || !in.Int(cell.dont_touch) || !in.Int(cell.dont_use)) return false;
  switch (cell.kind) {
    case kLibGate:
      return ReadGate(in, cell.body.emplace<LibGate>());
    case kLibUgate:
      return ReadUgate(in, cell.body.emplace<LibUgate>());
    case kLibBuf:
      return ReadBuffer(in, cell.body.emplace<LibBuffer>());
    default:
      return ReadPrimitive(in, cell.body.emplace<LibPrimitive>());
  }
}

}  // namespace

bool LibIsCompiled(std::string_view bytes) {
  Cursor in(bytes);
  std::uint32_t first = 0, second = 0;
  return in.Word(first) && in.Word(second) && first == kSignature1 && second == kSignature2;
}

int LibReadCellsCompiled(std::string_view bytes, List<LibCellPtr>& cells, LibHeader& header) {
  if (!LibIsCompiled(bytes)) return 0;
  Cursor in(bytes.substr(8));
  std::string comment;
  double default_fanout = 0;  // stored by the writer; each gate carries its own fanout
  int count = 0;
  if (!in.Text(comment) || !in.Real(default_fanout) || !in.Count(count, kMinCell)) return 0;
  List<LibCellPtr> read;
  for (int i = 0; i < count; ++i) {
    auto cell = std::make_unique<LibCell>();
    if (!ReadCell(in, *cell)) return 0;
    read.add(std::move(cell));
  }
  cells = std::move(read);
  header.comment.reset();
  if (!comment.empty()) header.comment = comment;
  return 1;
}

}  // namespace drom::fitkit

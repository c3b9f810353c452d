#pragma once
// The signal names a design source declares, for the argument choice of Insert Macro
// Reference. A plain text scan, not the compiler: every place where the letters "pin",
// "node" or "field" stand (in any case, also inside a longer word) and that lies outside a
// comment starts a declaration line, whose right side gives names. The list keeps each
// name once, in ascending order, letter case ignored for order and sameness (the form
// added first stays); "!" in front and an extension (".d") are cut off.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace drom::ide {

// A range declaration naming more signals than this is taken as a syntax error: a typing
// slip such as "[a0..999999999]" must not fill the list with a billion names.
inline constexpr long long kMaxRangeNames = 1024;

// The message for a right side that gives no name.
std::string symbol_syntax_message(std::string_view declared);

class SymbolTable {
 public:
  using Reporter = std::function<void(const std::string& message)>;

  // Scans `text` (LF or CR LF line ends) and adds what it declares; the list is not
  // emptied first. Each right side that gives no name is reported once.
  void load(std::string_view text, const Reporter& report);
  // Splits one right side ("a", "!oe.d", "[a,b]", "[d3..0]") into names.
  void add_declared(std::string_view declared, const Reporter& report);
  // Files one name in its place.
  void add(std::string_view name);
  void clear() { names_.clear(); }

  // The 1-based position at which `name` stands or belongs (0 for an empty list): an
  // equal entry's position, else that of the neighbour found by bisection.
  int find_position(std::string_view name) const;
  // True when an entry equals `name` with letter case ignored.
  bool contains(std::string_view name) const;
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

// Compares two names with the ASCII letters' case ignored: <0, 0, >0.
int compare_names(std::string_view a, std::string_view b);

}  // namespace drom::ide

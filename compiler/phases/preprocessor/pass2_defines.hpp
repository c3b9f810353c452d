#pragma once
// Names defined with $define and their values. An entry, once made, stays for the run;
// $undef only clears its defined flag. There is no limit on the number of names or on
// the length of names and values.
#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace drom::preprocessor {

struct Define {
  std::string name;
  std::string value;
  bool defined = true;
};

class DefineTable {
 public:
  // The entry of `name` (compared with case), or null when it was never defined.
  Define* find(std::string_view name);
  const Define* find(std::string_view name) const;
  bool is_defined(std::string_view name) const;

  // Makes a new, defined entry for a non-empty name that has none yet.
  Define& add(std::string_view name);
  // Defines an entry again after $undef.
  void redefine(Define& entry);
  void undefine(std::string_view name);

  // The longest name that substitution has to look for: the longest defined name when
  // the last entry was made, and never less than a name defined again since. $undef
  // leaves it as it is.
  std::size_t longest() const { return longest_; }

  // The defined entry whose name begins `window`, longest names first, and is not
  // followed in the window by a letter; null when there is none. A name longer than
  // the window is not compared.
  const Define* match(const std::deque<char>& window) const;

 private:
  std::deque<Define> entries_;  // in order of definition; references stay valid
  std::map<std::string, Define*, std::less<>> by_name_;
  // Per first character of the name: decreasing name length, ties in order of definition.
  std::array<std::vector<const Define*>, 256> by_length_;
  std::size_t longest_ = 0;
};

}  // namespace drom::preprocessor

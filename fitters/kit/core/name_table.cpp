/*
 * Numbers names through a hash table: NameHash picks the bucket from the upper-cased name, and
 * NameId searches it and enters a missing name.
 */
#include "fitters/kit/core/name_table.hpp"

#include <cstdint>

#include "fitters/kit/core/str.hpp"

namespace drom::fitkit {

int NameHash(std::string_view text) {
  std::uint32_t h = 0;
  for (const char c : text) {
    h = h * 16 + static_cast<unsigned char>(c);
    // Clears the top four bits and folds them into bits 4 to 7, keeping h below 2^28.
    if (h >= 0x10000000U) h ^= (h >> 28) * 0x10000010U;
  }
  return static_cast<int>(h % kNameBuckets);
}

int NameId(NameTable& table, std::string_view name, int& found) {
  if (name.size() >= 2 && name.front() == '&' && StrStartsWithLetter(name.substr(1))) name.remove_prefix(1);
  std::string upper(name);
  StrUpper(upper);
  List<NameEntry>& bucket = table.buckets[static_cast<std::size_t>(NameHash(upper))];
  for (const NameEntry& entry : bucket) {
    if (StrCmp(entry.name.c_str(), upper.c_str()) == 0) {
      found = 1;
      return entry.id;
    }
  }
  found = 0;
  const int id = table.counter++;
  // The entry keeps the first spelling seen, not the upper-cased one.
  bucket.add(NameEntry{std::string(name), id});
  table.names.add(std::string(name));
  return id;
}

}  // namespace drom::fitkit

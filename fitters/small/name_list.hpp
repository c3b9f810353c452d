#pragma once
// NameList: a list of distinct names with a cursor, each of which can be given an alias
// that differs from every name and every other alias of the list (MakeUnique). Insert
// puts a name between the entry last passed and the cursor, so on a new list, or after a
// full walk, it appends.
#include <list>
#include <string>
#include <string_view>

namespace drom::small {

class NameList {
 public:
  struct Entry {
    std::string name;
    std::string alias;  // empty until MakeUnique
  };

  NameList() = default;
  NameList(const NameList&) = delete;  // the cursor belongs to one list
  NameList& operator=(const NameList&) = delete;

  // Forgets every entry (Clear) or frees every entry (DeleteAll): both empty the list.
  void Clear();
  void DeleteAll();

  void Rewind();   // cursor = first entry, nothing passed yet
  void Advance();  // the cursor moves on one entry (nothing at the end)
  bool AtEnd() const { return cursor_ == entries_.end(); }
  // Of the cursor entry; null at the end.
  const std::string* CurrentName() const;
  const std::string* CurrentAlias() const;

  // A new entry with a copy of name after the entry last passed and before the cursor; it
  // becomes the entry last passed.
  void Insert(std::string_view name);
  // Rewinds and walks to the first entry of exactly that name; it stays under the cursor.
  // Null when there is none (the cursor is then at the end).
  const Entry* Find(std::string_view name);
  // Gives every entry, in list order, the alias name + "_" + k for the first k from start
  // such that no other entry has that name or alias, nor an alias equal to this name.
  void MakeUnique(int start);

  std::size_t size() const { return entries_.size(); }
  const std::list<Entry>& entries() const { return entries_; }

 private:
  std::list<Entry> entries_;
  std::list<Entry>::iterator cursor_ = entries_.end();
};

}  // namespace drom::small

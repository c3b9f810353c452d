/*
 * Keeps names in a linked list with one shared cursor, which Find moves as well, so a search
 * changes where the next Insert lands.
 */
#include "fitters/small/name_list.hpp"

namespace drom::small {

void NameList::Clear() {
  entries_.clear();
  cursor_ = entries_.end();
}

void NameList::DeleteAll() { Clear(); }

void NameList::Rewind() { cursor_ = entries_.begin(); }

void NameList::Advance() {
  if (cursor_ != entries_.end()) ++cursor_;
}

const std::string* NameList::CurrentName() const { return AtEnd() ? nullptr : &cursor_->name; }

const std::string* NameList::CurrentAlias() const { return AtEnd() ? nullptr : &cursor_->alias; }

// Inserting leaves the cursor on its entry, so successive names keep their order: A then B before
// C gives A, B, C.
void NameList::Insert(std::string_view name) { entries_.insert(cursor_, Entry{std::string(name), {}}); }

const NameList::Entry* NameList::Find(std::string_view name) {
  for (Rewind(); !AtEnd(); Advance()) {
    if (cursor_->name == name) return &*cursor_;
  }
  return nullptr;
}

// Names must be distinct, since no k can settle two equal ones. With "a" and "a_1" and start 1,
// "a" skips the taken "a_1" and gets "a_2".
void NameList::MakeUnique(int start) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    int k = start;
    for (;;) {
      it->alias = it->name + "_" + std::to_string(k);
      bool clash = false;
      for (auto other = entries_.begin(); other != entries_.end() && !clash; ++other) {
        if (other == it) continue;
        clash = other->name == it->name || other->name == it->alias || other->alias == it->name ||
                other->alias == it->alias;
      }
      if (!clash) break;
      ++k;
    }
  }
}

}  // namespace drom::small

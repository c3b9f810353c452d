#pragma once
// The signals of a waveform document and the ordered, keyed collection that holds them.
// One collection class serves three lists: the signals and buses of a document in ORDER
// sequence, the members of a bus, and the design signal list read from the compiler's
// signal file. Keys are the signal names compared without regard to case; positions count
// from 1. New entries go to the end; Swap, Move and Rename are the only way to reorder.
//
// Bus names are plain here: a name written with a trailing "*" (the view's mark of a bus)
// makes a bus of the name without it, and lookups ignore such a mark.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "waveform/document/cell.hpp"

namespace drom::wavedoc {

struct cSignal;

// A failed operation on a document, with the number that the reader's "Error reading file"
// message shows: here a missing entry or a key that is already present; the readers add
// theirs (read_report.hpp).
class Failure : public std::runtime_error {
 public:
  Failure(int number, const std::string& what) : std::runtime_error(what), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};
inline constexpr int kErrMissingEntry = 9;
inline constexpr int kErrKeyPresent = 457;

// The key a name is looked up by: lower case, without a leading "!" and a trailing "*"
// (a stored name has had those taken when it was added).
std::string SignalKey(std::string_view name);

class cSignals {
 public:
  cSignals();
  ~cSignals();
  cSignals(cSignals&&) noexcept;
  cSignals& operator=(cSignals&&) noexcept;

  // A new signal at the end: a leading "!" sets Polarity 1 and is dropped, a trailing "*"
  // sets Bus and is dropped. Failure when the name is present.
  cSignal& Add(std::string_view name, bool displayed);
  // A bus of the design signal list: members split at commas ("A2, A1,A0"), each added by
  // Add with Displayed clear.
  cSignal& AddBus(std::string_view name, std::string_view members);
  // Exchanges two entries; a position of count + 1 stands for the end (the other entry
  // moves there). Nothing happens for equal or other positions.
  void Swap(int i, int j);
  // Moves the entry at `from` before the entry at `to` (count + 1: the end).
  void Move(int from, int to);
  // Replaces the entry by a new one under the new name at the same position, with its
  // Displayed flag and cells; a bus takes its members along, each renamed when its name
  // starts with the old bus name.
  void Rename(std::string_view old_name, std::string_view new_name);
  // 1-based position of the first entry whose Name equals `name` exactly; 0 when none.
  int Position(std::string_view name) const;
  // Presence without regard to case; a leading "!" and a trailing "*" are ignored.
  bool Exist(std::string_view name) const;
  cSignal& Item(int position);
  const cSignal& Item(int position) const;
  cSignal& Item(std::string_view name);
  const cSignal& Item(std::string_view name) const;
  // The entry of that name (as Exist finds it), or null.
  cSignal* Find(std::string_view name);
  const cSignal* Find(std::string_view name) const;
  int count() const { return static_cast<int>(mCol_.size()); }
  void Remove(int position);
  void Remove(std::string_view name);
  void Clear() {
    mCol_.clear();
    keys_.clear();
  }

  // NewEnum: the entries in order.
  template <typename Signal, typename Base>
  class BasicIterator {
   public:
    explicit BasicIterator(Base it) : it_(it) {}
    Signal& operator*() const { return **it_; }
    Signal* operator->() const { return it_->get(); }
    BasicIterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const BasicIterator& other) const { return it_ == other.it_; }

   private:
    Base it_;
  };
  using iterator = BasicIterator<cSignal, std::vector<std::unique_ptr<cSignal>>::iterator>;
  using const_iterator = BasicIterator<const cSignal, std::vector<std::unique_ptr<cSignal>>::const_iterator>;
  iterator begin() { return iterator(mCol_.begin()); }
  iterator end() { return iterator(mCol_.end()); }
  const_iterator begin() const { return const_iterator(mCol_.begin()); }
  const_iterator end() const { return const_iterator(mCol_.end()); }

  // The underlying ordered collection.
  const std::vector<std::unique_ptr<cSignal>>& mCol() const { return mCol_; }

 private:
  std::size_t index_of(std::string_view name) const;  // npos when absent
  cSignal* lookup(std::string_view name) const;
  void check_position(int position) const;
  cSignal& append(std::unique_ptr<cSignal> signal);

  std::vector<std::unique_ptr<cSignal>> mCol_;
  // The entries by their names in lower case: lookups stay fast for buses of thousands
  // of members.
  std::unordered_map<std::string, cSignal*> keys_;
};

// `cSignal`: one signal or bus.
struct cSignal {
  std::string Name;
  bool Displayed = false;     // in a document: shown; in the design list: already in the document
  std::uint8_t IOType = 0;    // declared; nothing reads it
  std::uint8_t Polarity = 0;  // 1: active-low, written with a leading "!" in the ORDER list
  std::int16_t Base = 0;      // set to 0; nothing reads it
  std::string Equation;       // the signal's equation text from the design's signal file
  std::int16_t Spacing = 0;   // the spacing entry after the signal in the ORDER list; 0 none
  bool Bus = false;
  std::string Comment;          // the comment after the signal in the ORDER list, with "/*" "*/"
  cSignals BusMembers;          // a bus's members in order (an index range: most significant first)
  std::vector<cVector> Vector;  // the cells, position 0 first
  // Quoted texts that follow the signal in the ORDER list (the simulator prints them
  // between the columns of its listing), each with its double quotes.
  std::vector<std::string> Texts;
};

}  // namespace drom::wavedoc

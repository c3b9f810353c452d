#pragma once
// The substitution window: the characters read but not yet written, just enough of them
// to recognise the longest defined name. Names are looked for at the start of the
// window only, so a name is replaced where it ends a longer word (XON) but not where a
// letter follows it in the window.
#include <deque>

#include "compiler/phases/preprocessor/pass2_defines.hpp"
#include "compiler/phases/preprocessor/pass2_hand_over.hpp"

namespace drom::preprocessor {

class SubstitutionWindow {
 public:
  SubstitutionWindow(const DefineTable& defines, HandOverText& out) : defines_(defines), out_(out) {}

  // Takes one character of live text: writes what no name can start with any more and
  // replaces a name found at the start of the window.
  void push(char c);
  // Writes every waiting character, replacing the names among them (at the end of a
  // file and before a directive line, since no name goes on past either).
  void drain();
  bool empty() const { return window_.empty(); }

 private:
  void substitute(const Define& entry);

  const DefineTable& defines_;
  HandOverText& out_;
  std::deque<char> window_;
};

}  // namespace drom::preprocessor

#include "compiler/phases/preprocessor/pass2_substitution.hpp"

namespace drom::preprocessor {

void SubstitutionWindow::push(char c) {
  window_.push_back(c);
  while (window_.size() > defines_.longest()) {
    out_.put(window_.front());
    window_.pop_front();
  }
  // In the steady state the window holds exactly the longest name's length, so a name
  // of that length matches without a look at what follows it.
  if (window_.size() >= defines_.longest()) {
    if (const Define* entry = defines_.match(window_)) substitute(*entry);
  }
}

void SubstitutionWindow::drain() {
  while (!window_.empty()) {
    if (const Define* entry = defines_.match(window_)) {
      substitute(*entry);
    } else {
      out_.put(window_.front());
      window_.pop_front();
    }
  }
}

void SubstitutionWindow::substitute(const Define& entry) {
  window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(entry.name.size()));
  out_.put(entry.value);  // written as it is, never searched again
}

}  // namespace drom::preprocessor

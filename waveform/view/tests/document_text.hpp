#pragma once
// Test support: a document's cells as text, to compare documents and look for patterns.
#include <string>

#include "waveform/document/document.hpp"

namespace drom::waveview::testing {

// A signal's Expected letters, one a vector; "B" for the cells of a bus row.
inline std::string letters(const wavedoc::cSignal& s) {
  std::string out;
  for (const auto& c : s.Vector) out += c.Expected.is_bus() ? 'B' : c.Expected.ch();
  return out;
}

// "name:letters;" for every signal in order, each bus followed by its members.
inline std::string cells_text(const wavedoc::Document& doc) {
  std::string out;
  for (const wavedoc::cSignal& s : doc.collSignals) {
    out += s.Name + ":" + letters(s) + ";";
    for (const wavedoc::cSignal& m : s.BusMembers) out += m.Name + ":" + letters(m) + ";";
  }
  return out;
}

}  // namespace drom::waveview::testing

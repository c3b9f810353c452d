// The JEDEC file's header, product terms, debug block and configuration area.
#include <map>

#include "fitters/cpld/jedec/jedec_tables.hpp"
#include "fitters/cpld/jedec/jedec_writer.hpp"

namespace drom::cpld {

// The fuses "10000010" complete a byte of 1 + 64 = 65, as the first character is bit 0 and the
// seventh bit 6.
void JedWriter::PutFuse(char c) {
  text += c;
  if (counting && c == '1') byte |= 1u << bits;
  if (++bits == 8) {
    sum += byte;
    byte = 0;
    bits = 0;
  }
  ++fuse;
}

bool JedWriter::At(int first, std::string_view section) {
  if (fuse == first) return true;
  // Keeps the first fault: a skipped section leaves the number behind, so the sections after it
  // fail too and would hide the cause.
  if (fault.empty())
    fault = "the " + std::string(section) + " start at fuse " + std::to_string(fuse) + ", not " +
            std::to_string(first);
  return false;
}

void JedWriteHeader(JedWriter& w, bool secured, int qp, std::string_view created) {
  w.Put("\x02JEDEC file for: " + std::string(w.layout.chip) + "\n");
  // The date text brings its own line end, so the closing '*' lands at the start of the next line.
  w.Put("Created on: " + std::string(created) + "*\n");
  w.Put("QF" + std::to_string(w.layout.fuse_count) + "* QP" + std::to_string(qp) + " * F0*" +
        (secured ? " G1*\n" : "\n"));
  w.Put("NOTE\n0         0         0         0         0         *\n");
}

void JedWritePTerms(JedWriter& w) {
  for (const PTermRow& row : PTermRowOrder(w.layout)) {
    // Rows are stored by macrocell and then term, whatever the writing order: term 3 of macrocell
    // 2 is index 7.
    const std::size_t index =
        static_cast<std::size_t>((row.macrocell - 1) * kTermsPerMacrocell + row.term - 1);
    const std::string& foldback = w.fuses.foldback_rows[index];
    const std::string& inputs = w.fuses.pterm_rows[index];
    if (foldback.find('0') == std::string::npos && inputs.find('0') == std::string::npos) {
      // An unwritten row still takes its 96 numbers, so the next L field and the later At checks
      // keep their addresses.
      w.fuse += kPTermRowFuses;
      continue;
    }
    w.PutL("\n");
    w.PutFuses(foldback);
    w.Put("\n");
    w.PutFuses(std::string_view(inputs).substr(0, kPTermInputFuses / 2));
    w.Put("\n");
    w.PutFuses(std::string_view(inputs).substr(kPTermInputFuses / 2));
    w.Put("*  NOTE PT " + std::to_string(row.term) + " of MC " + std::to_string(row.macrocell) + " *\n");
  }
}

void JedWriteDebugConfig(JedWriter& w) {
  const int fuse = w.fuse;
  // The characters still step the bit position, but each configuration is 24 long, three whole
  // bytes, so the block ends at the position where it began.
  w.counting = false;
  w.Put("\nNOTE config for DEBUG\nN        0         0         0 *\n");
  for (std::size_t m = 0; m < w.fuses.mc_configs.size(); ++m) {
    w.Put("N MC" + std::to_string(m + 1) + "\t");
    w.PutFuses(w.fuses.mc_configs[m]);
    w.Put("*\n");
  }
  w.counting = true;
  w.fuse = fuse;  // notes only: the fuse numbering goes on where it was
}

void JedWriteConfigArea(JedWriter& w) {
  if (!w.At(w.layout.config_first, "configuration area")) return;
  const std::map<int, std::string> notes = SBitNoteTable(w.layout);
  // Looks up the fuse number at the moment of the call. Each note must therefore be fetched before
  // its field is written, since PutFuses moves the number on; the note text also supplies the line
  // end.
  const auto note = [&] {
    const auto it = notes.find(w.fuse);
    return it == notes.end() ? std::string() : it->second;
  };
  w.Put("\nNOTE macrocell configurations\n        0         0         0         0 *\n");
  const std::string_view area = w.fuses.config_area;
  for (std::size_t run = 0; run < area.size(); run += kConfigRunFuses) {
    w.PutL(" ");
    w.PutFuses(area.substr(run, 16));
    w.Put("*\n");
    const std::string first_note = note();
    w.PutL(" ");
    w.PutFuses(area.substr(run + 16, 32));
    w.Put("*" + first_note);
    const std::string second_note = note();
    w.PutL(" ");
    w.PutFuses(area.substr(run + 48, 32));
    w.Put("*" + second_note);
  }
}

}  // namespace drom::cpld

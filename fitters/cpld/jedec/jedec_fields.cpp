// The JEDEC file's UIM, global output-enable, device configuration, JTAG, UES and reserved
// fields and the fuse checksum.
#include <cstdio>
#include <string>

#include "fitters/cpld/jedec/jedec_tables.hpp"
#include "fitters/cpld/jedec/jedec_writer.hpp"
#include "fitters/cpld/place/site_table.hpp"

namespace drom::cpld {
namespace {

// One UIM row as an L field, its candidates in the build's order.
void JedWriteUimRow(JedWriter& w, int block, int line) {
  const std::string& row = w.fuses.uim_rows[static_cast<std::size_t>((block - 1) * kUimLinesPerBlock + line)];
  w.PutL(" ");
  // Reverses a copy: the image keeps its one order and only the printed candidates turn round.
  w.PutFuses(w.layout.uim_candidates_descending ? std::string(row.rbegin(), row.rend()) : row);
  w.Put("*  NOTE Mux-" + std::to_string(line) + " of block " + BlockLetter(block) + "*\n");
}

void JedWriteUimPair(JedWriter& w, int a, int b) {
  w.Put("\nNOTE   UIM for block " + BlockLetter(a) + " and " + BlockLetter(b) + " *\n");
  w.Put("NOTE         0         0         0*\n");
  if (w.layout.crossed_line_pairs) {
    for (int i = 0; i < kUimLinesPerBlock; i += 2) {
      JedWriteUimRow(w, a, i);
      JedWriteUimRow(w, b, i + 1);
      JedWriteUimRow(w, b, i);
      JedWriteUimRow(w, a, i + 1);
    }
  } else {
    for (int i = kUimLinesPerBlock - 1; i > 0; i -= 2) {
      JedWriteUimRow(w, a, i);
      JedWriteUimRow(w, b, i);
      JedWriteUimRow(w, a, i - 1);
      JedWriteUimRow(w, b, i - 1);
    }
  }
}

}  // namespace

void JedWriteUimBlocks(JedWriter& w) {
  // On a wrong start nothing is written and the fuse number stays put; JedecText finds the fault
  // after the last section and returns no text.
  if (!w.At(w.layout.uim_first, "UIM section")) return;
  for (const auto& [a, b] : w.layout.uim_block_pairs) JedWriteUimPair(w, a, b);
}

void JedWriteGlobalOe(JedWriter& w) {
  if (!w.At(w.layout.oe_first, "global OE section")) return;
  w.Put("\nNOTE  6 global OE \n0         0         0*\n");
  w.PutL("\n");
  for (int n = 0; n < kGlobalOeLines; ++n) {
    const int line = w.layout.oe_descending ? kGlobalOeLines - 1 - n : n;
    w.PutFuses(w.fuses.oe_rows[static_cast<std::size_t>(line)]);
    w.Put("\n");
  }
  w.Put("*\n");
}

void JedWriteDeviceConfig(JedWriter& w) {
  if (!w.At(w.layout.device_config_first, "device configuration")) return;
  w.Put("\nNOTE  device configuration bits*\nNOTE   0         0         0*\n");
  w.PutL(" ");
  // Bits 47 down to 16 of the global configuration, 32 fuses; the low 16 are left to
  // JedWriteUesBits, which prints them in ascending order.
  for (int c = 47; c >= 16; --c) w.PutFuse(w.fuses.global_config[static_cast<std::size_t>(c)]);
  w.Put("*\n");
}

void JedWriteJtagBits(JedWriter& w, bool jtag) {
  if (!w.At(w.layout.jtag_first, "JTAG bits")) return;
  w.Put("\nNOTE  Special Purpose Bits (JTAG) *\n");
  w.PutL(" ");
  // The setting changes only the second of the four fuses.
  w.PutFuses(jtag ? "1111" : "1011");
  w.Put("*\n");
}

void JedWriteUesBits(JedWriter& w) {
  if (!w.At(w.layout.ues_first, "UES bits")) return;
  w.Put("\nNOTE  UES bits*\n");
  w.PutL(" ");
  w.PutFuses(std::string_view(w.fuses.global_config).substr(0, 16));
  w.Put("*\n");
}

void JedWriteReservedBits(JedWriter& w) {
  if (!w.At(w.layout.reserved_first, "reserved bits")) return;
  w.Put("\nNOTE  Reserved bits *\n");
  w.PutL(" ");
  // Zeros add nothing to the checksum, but they must pass through PutFuses to move the fuse number
  // on to the layout's fuse count.
  w.PutFuses(std::string(static_cast<std::size_t>(w.layout.reserved_count), '0'));
  w.Put("*\n\n");
}

void JedWriteChecksum(JedWriter& w) {
  if (!w.At(w.layout.fuse_count, "end of the fuses")) return;
  char field[16];
  // Only the low 16 bits of the sum are printed: 0x12345 gives "C2345*".
  std::snprintf(field, sizeof field, "C%04X*\n", static_cast<unsigned>(w.sum % 65536));
  w.Put(field);
}

}  // namespace drom::cpld

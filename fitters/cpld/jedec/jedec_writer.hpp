#pragma once
// The JEDEC writer's sections, in file order, over one writer state: the text so far (with
// '\n' line ends; the caller makes them CR LF), the next fuse number, and the fuse checksum.
// Every fuse character goes through PutFuse, which counts it: eight characters in writing
// order make one byte, the first of them bit 0 and '1' a one bit; every completed byte is
// added to the sum. While `counting` is off (the debug block) the characters still take
// their places in the bytes but add no bits. A section that does not start at the fuse
// number of the layout names the fault in `fault` (an internal error of the writer).
#include <cstdint>
#include <string>
#include <string_view>

#include "fitters/cpld/devices/fuse_layout.hpp"
#include "fitters/cpld/fuse/fuse_state.hpp"

namespace drom::cpld {

struct JedWriter {
  JedWriter(const FuseLayout& fuse_layout, const FuseArray& image) : layout(fuse_layout), fuses(image) {}

  const FuseLayout& layout;
  const FuseArray& fuses;
  std::string text;
  int fuse = 0;
  std::uint32_t sum = 0;
  unsigned byte = 0;
  int bits = 0;
  bool counting = true;
  std::string fault;

  void Put(std::string_view s) { text += s; }
  void PutFuse(char c);
  void PutFuses(std::string_view s) {
    for (const char c : s) PutFuse(c);
  }
  // "L<fuse>" and the text after it.
  void PutL(std::string_view after) { Put("L" + std::to_string(fuse) + std::string(after)); }
  // Whether the next fuse is `first`, the start of `section` in the layout.
  bool At(int first, std::string_view section);
};

// The header: STX, chip, creation time (ctime form, ending in '\n'), QF, QP, F0 (and G1 when
// secured), the NOTE ruler.
void JedWriteHeader(JedWriter& w, bool secured, int qp, std::string_view created);
void JedWritePTerms(JedWriter& w);
void JedWriteDebugConfig(JedWriter& w);
void JedWriteConfigArea(JedWriter& w);
void JedWriteUimBlocks(JedWriter& w);
void JedWriteGlobalOe(JedWriter& w);
void JedWriteDeviceConfig(JedWriter& w);
void JedWriteJtagBits(JedWriter& w, bool jtag);
void JedWriteUesBits(JedWriter& w);
void JedWriteReservedBits(JedWriter& w);
void JedWriteChecksum(JedWriter& w);

}  // namespace drom::cpld

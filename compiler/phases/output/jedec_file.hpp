// The JEDEC fuse-map file (JESD3 fields STX, design text, QP, QF, G, F, L, C, ETX and the
// transmission checksum), written as text by a pure function; only write_jedec_file touches
// the disk.
//
// Line ends: the transmission checksum counts every line end as CR LF (13 + 10 = 23), as device
// programmers and jedutil check it, so the text uses "\r\n" for every line end and must be
// written byte for byte (binary mode). A file with LF line ends would fail its checksum.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/phases/output/fuse_map.hpp"

namespace drom::output {

// The texts of the title block at the head of the file (the same block heads the
// documentation file).
struct JedecTitle {
  std::string device_name;
  std::string library_revision;           // the device library's revision text
  std::uint16_t library_header_word = 0;  // the library header's word at offset 2
  std::uint16_t device_revision = 0;      // the device record's revision
  std::string created;                    // creation time, C library 24-character form
  // Name, Partno, Revision, Date, Designer, Company, Assembly, Location, in this order.
  std::array<std::string, 8> header_texts;
  unsigned pin_count = 0;
};

struct JedecResult {
  std::string text;  // the whole file, "\r\n" line ends, ending in the four checksum digits
  std::uint16_t fuse_checksum = 0;
  std::uint16_t transmission_checksum = 0;
};

// The eleven lines of the title block ("\n" line ends): the program and version, the device
// and library, the creation time and the eight header texts. The JEDEC file puts an empty
// line before them; the documentation file writes them right after its design banner.
std::vector<std::string> title_block_lines(const JedecTitle& title);

// Sum, modulo 65536, of the 8-bit words of the map (fuses 0..7 the first word, fuse 0 its least
// significant bit; a last incomplete word padded with zero bits).
std::uint16_t jedec_fuse_checksum(const FuseMap& fuses);

// The whole JEDEC file: STX, title block, QP/QF/G/F fields, one L line for every 32-fuse block
// (aligned at multiples of 32) holding a blown fuse, the C field, "*", ETX and the transmission
// checksum as four upper-case hexadecimal digits. `security_fuse` writes G1 instead of G0.
JedecResult write_jedec(const FuseMap& fuses, const JedecTitle& title, bool security_fuse);

// Writes the text byte for byte to a temporary file beside `path` and renames it to `path`.
// Returns false (leaving no temporary file behind) when the file cannot be written.
bool write_jedec_file(const std::string& path, const JedecResult& result);

}  // namespace drom::output

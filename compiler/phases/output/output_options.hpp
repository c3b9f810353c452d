#pragma once
// The option letters of the output phase (na[6]) and the flag word they fill. The flag
// word says which output files a run writes; the run switches beside it select the IDE
// message form, the EDIF netlist and the fitter requests.
#include <cstdint>
#include <string_view>

namespace drom::output {

// Bits of the 16-bit flag word.
enum OutputFlag : std::uint16_t {
  kFlagListing = 0x0002,           // l, q: listing file appended, messages copied to it
  kFlagDocumentation = 0x0004,     // x: documentation file with the expanded product terms
  kFlagFusePlot = 0x0008,          // f: fuse plot in the documentation file (no fitter)
  kFlagAbsolute = 0x0010,          // a, s: absolute file and signal file
  kFlagSecurity = 0x0020,          // g: security fuse ("*G1" and the PLA/POF marks)
  kFlagBerkeleyPla = 0x0040,       // b, zq: Berkeley PLA file
  kFlagPdif = 0x0080,              // p: PDIF file
  kFlagJedec = 0x0100,             // j: JEDEC (or POF) file, fitter command file
  kFlagHlDownload = 0x0200,        // i: HL download file
  kFlagHexProm = 0x0400,           // h: ASCII-hex PROM file
  kFlagNoMerge = 0x1000,           // r: no product-term merging
  kFlagBlowUnusedRows = 0x2000,    // d: blow every unoccupied row (architecture kind 3)
  kFlagNamedAfterSource = 0x4000,  // n: JEDEC, hex and HL files named after the source
  kFlagPalasm = 0x8000,            // c: PALASM source file
};

// The flag word and the run switches of one run; all clear at the start of each call.
struct OutputOptions {
  std::uint16_t flags = 0;
  bool q = false;        // IDE message form
  bool t = false;        // EDIF netlist
  bool zq = false;       // fitter PLA request
  bool zx = false;       // netlist download request
  bool console = false;  // v: the list-box printer writes to the console

  bool has(std::uint16_t bit) const { return (flags & bit) != 0; }
};

// Translates one option text. k and z take the next letter with them (k: no effect here;
// z: "zq" sets the Berkeley PLA bit and zq, "zx" sets zx, others nothing); a k or z at the
// end of the text has nothing to take and ends it. The text ends at its first NUL, as an
// argument string does. Every character the table does not name is ignored.
OutputOptions output_parse_options(std::string_view letters);

// The bits a design group's format text adds to the flag word: h the hex PROM file, i
// the HL download file, j the JEDEC file; every other character is ignored.
std::uint16_t header_format_letters(std::string_view format_text, std::uint16_t flags);

}  // namespace drom::output

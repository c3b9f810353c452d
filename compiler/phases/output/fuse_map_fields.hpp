#pragma once
// Offsets of the device-record bytes the fuse map construction reads (shared by its
// source files only).
#include <cstddef>
#include <cstdint>

namespace drom::output::fuse_field {

// Information block.
inline constexpr std::size_t kInfoPinCount = 8;       // u8
inline constexpr std::size_t kInfoNodesA = 12;        // u16
inline constexpr std::size_t kInfoNodesB = 14;        // u8
inline constexpr std::size_t kInfoNodesC = 15;        // u8
inline constexpr std::size_t kInfoNodesD = 16;        // u8
inline constexpr std::size_t kInfoDefault = 19;       // u8: 0 or 1
inline constexpr std::size_t kInfoFuseCount = 21;     // u32
inline constexpr std::size_t kInfoProductTerms = 29;  // u16: capacity of the rows list
inline constexpr std::size_t kInfoLiteralPlain = 48;  // u8: 1: "&" literals are never inverted
inline constexpr std::size_t kInfoUesBits = 61;       // u8
inline constexpr std::size_t kInfoUesFirst = 62;      // u32

// Pin entry.
inline constexpr std::size_t kPinNumber = 2;      // u16
inline constexpr std::size_t kPinType = 4;        // u8
inline constexpr std::size_t kPinKind = 5;        // u8
inline constexpr std::size_t kPinFlip = 6;        // u8
inline constexpr std::size_t kPinTrue = 7;        // u8: true-input column
inline constexpr std::size_t kPinComplement = 8;  // u8: complement-input column
inline constexpr std::size_t kPinCfgValue = 10;   // u8
inline constexpr std::size_t kPinCfgBits = 11;    // u8
inline constexpr std::size_t kPinCfgFirst = 12;   // u32

// Cell (output cell or term cell).
inline constexpr std::size_t kCellPin = 2;   // u16
inline constexpr std::size_t kCellType = 4;  // u8
// The cell type whose literal selects only the true column of its pin.
inline constexpr std::uint8_t kCellTypeTrueOnly = 13;
inline constexpr std::size_t kCellPol = 5;           // u8
inline constexpr std::size_t kCellFlip = 6;          // u8
inline constexpr std::size_t kCellCfgValue = 7;      // u16
inline constexpr std::size_t kCellCfg2Value = 9;     // u8
inline constexpr std::size_t kCellFirst = 10;        // u32: first fuse (AND array or configuration)
inline constexpr std::size_t kCellOrOffset = 14;     // u32: OR connection / OR cursor / PROM column
inline constexpr std::size_t kCellCfg2First = 18;    // u32
inline constexpr std::size_t kCellSelectFirst = 22;  // u32
inline constexpr std::size_t kCellWidth = 27;        // u8: row inputs (term) / configuration bits (output)
inline constexpr std::size_t kCellExtra = 28;        // u8: OR fuses per row
inline constexpr std::size_t kCellCfg2Bits = 29;     // u8
inline constexpr std::size_t kCellSelectBits = 30;   // u8
inline constexpr std::size_t kCellMaxTerms = 31;     // u16
inline constexpr std::size_t kCellFirstBlock = 33;   // u8: rows of the first block
inline constexpr std::size_t kCellKind = 36;         // u8
inline constexpr std::size_t kCellMain = 37;         // u8: 1: the pin's main cell (cell table)

// Fuse-map-record values.
inline constexpr std::size_t kFuseRangeFirst = 0;  // u32
inline constexpr std::size_t kFuseRangeLast = 4;   // u32
inline constexpr std::size_t kFuseRangeValue = 8;  // u8

// Cell kinds of term cells.
inline constexpr std::uint8_t kKindUnwritten = 3;  // terms counted, written only in shared-pin mode
inline constexpr std::uint8_t kKindPromColumn = 255;

// Symbol flags.
inline constexpr std::uint8_t kSymbolDpol = 0x10;
inline constexpr std::uint8_t kSymbolRhsv = 0x80;

}  // namespace drom::output::fuse_field

#pragma once
// The design the fuzz targets read their inputs against: the signal file of a small design
// with pins, an active-low pin and a field, and a document read from a test program of it.
#include <string_view>

namespace drom::wavedoc::fuzz {

inline constexpr std::string_view kSignalFile =
    "%SIGNAL\n"
    "PIN   1 =  CLK \n"
    "PIN   2 = !OE \n"
    "PIN   3 =  A \n"
    "PIN   4 =  B \n"
    "PIN  14 =  Y \n"
    "PIN  16 =  D0 \n"
    "PIN  17 =  D1 \n"
    "PIN  18 =  D2 \n"
    "PIN  19 =  D3 \n"
    "%END\n"
    "%FIELD\n"
    "FIELD F = D3,D2,D1,D0\n"
    "%END\n"
    "%EQUATION\n"
    "Y =>\n"
    "    A & B\n"
    "Y.oe  =>\n"
    "    1 \n"
    "%END\n";

inline constexpr std::string_view kTestProgram =
    "NAME x;\n"
    "ORDER: CLK, !OE, %2, F, A, Num3..0, B;\n"
    "VECTORS:\n"
    "C 1 '5' 0 \"A\" 1\n"
    "$MSG \"m\";\n"
    "0 0 LHLH 1 01XZ 0  /* c */\n"
    "$REPEAT 3;\n"
    "1 1 'X' 0 'F' 1\n";

}  // namespace drom::wavedoc::fuzz

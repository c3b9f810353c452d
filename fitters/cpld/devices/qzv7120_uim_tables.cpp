// The QZV7120's block UIM candidate table: for each of the 40 UIM lines of a logic block, the
// 5 sources it can select, in the order of the row character that selects them. The table is
// the same for every block.
#include "fitters/cpld/devices/qzv7120_tables.hpp"

namespace drom::cpld::qzv7120 {

const std::array<UimSourceLine, kUimLines> kUimSources = {{
    {"B22p", "B29fb", "A16fb", "GND", "GCLK"},   // line 0
    {"B31fb", "B30fb", "A6p", "GND", "A13fb"},   // line 1
    {"B32fb", "B31fb", "A8p", "A5p", "A13fb"},   // line 2
    {"B21p", "B30fb", "A6p", "A14fb", "GND"},    // line 3
    {"B32fb", "B23p", "A7p", "A14fb", "GND"},    // line 4
    {"B23p", "B29fb", "A15fb", "A5p", "GND"},    // line 5
    {"B24p", "B31fb", "A8p", "A15fb", "GND"},    // line 6
    {"B22p", "B30fb", "A16fb", "A7p", "GND"},    // line 7
    {"B24p", "B21p", "A16fb", "A15fb", "GCLK"},  // line 8
    {"B32fb", "B29fb", "A14fb", "GND", "GCLK"},  // line 9
    {"B18p", "B25fb", "A12fb", "GND", "OE1"},    // line 10
    {"B27fb", "B26fb", "A2p", "GND", "A9fb"},    // line 11
    {"B28fb", "B27fb", "A4p", "A1p", "A9fb"},    // line 12
    {"B17p", "B26fb", "A2p", "A10fb", "GND"},    // line 13
    {"B28fb", "B19p", "A3p", "A10fb", "GND"},    // line 14
    {"B19p", "B25fb", "A11fb", "A1p", "GND"},    // line 15
    {"B20p", "B27fb", "A4p", "A11fb", "GND"},    // line 16
    {"B18p", "B26fb", "A12fb", "A3p", "GND"},    // line 17
    {"B20p", "B17p", "A12fb", "A11fb", "OE1"},   // line 18
    {"B28fb", "B25fb", "A10fb", "GND", "OE1"},   // line 19
    {"A15p", "A8fb", "B21fb", "GND", "GCLR"},    // line 20
    {"A6fb", "A7fb", "B31p", "GND", "B24fb"},    // line 21
    {"A5fb", "A6fb", "B29p", "B32p", "B24fb"},   // line 22
    {"A16p", "A7fb", "B31p", "B23fb", "GND"},    // line 23
    {"A5fb", "A14p", "B30p", "B23fb", "GND"},    // line 24
    {"A14p", "A8fb", "B22fb", "B32p", "GND"},    // line 25
    {"A13p", "A6fb", "B29p", "B22fb", "GND"},    // line 26
    {"A15p", "A7fb", "B21fb", "B30p", "GND"},    // line 27
    {"A13p", "A16p", "B21fb", "B22fb", "GCLR"},  // line 28
    {"A5fb", "A8fb", "B23fb", "GND", "GCLR"},    // line 29
    {"A11p", "A4fb", "B17fb", "GND", "OE2"},     // line 30
    {"A2fb", "A3fb", "B27p", "GND", "B20fb"},    // line 31
    {"A1fb", "A2fb", "B25p", "B28p", "B20fb"},   // line 32
    {"A12p", "A3fb", "B27p", "B19fb", "GND"},    // line 33
    {"A1fb", "A10p", "B26p", "B19fb", "GND"},    // line 34
    {"A10p", "A4fb", "B18fb", "B28p", "GND"},    // line 35
    {"A9p", "A2fb", "B25p", "B18fb", "GND"},     // line 36
    {"A11p", "A3fb", "B17fb", "B26p", "GND"},    // line 37
    {"A9p", "A12p", "B17fb", "B18fb", "OE2"},    // line 38
    {"A1fb", "A4fb", "B19fb", "GND", "OE2"},     // line 39
}};

}  // namespace drom::cpld::qzv7120

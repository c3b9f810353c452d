// The QZV7140's block UIM candidate table: for each of the 40 UIM lines of a logic block, the
// 9 sources it can select, in the order of the row character that selects them. The table is
// the same for every block.
#include "fitters/cpld/devices/qzv7140_tables.hpp"

namespace drom::cpld::qzv7140 {

const std::array<UimSourceLine, kUimLines> kUimSources = {{
    {"A9p", "A2fb", "A11p", "B24fb", "B31p", "C40fb", "C48p", "D60p", "D51fb"},      // line 0
    {"D52p", "D59fb", "D50p", "C45fb", "C38p", "B29fb", "B21p", "A1p", "A10fb"},     // line 1
    {"C46p", "A3fb", "B29p", "B22fb", "B32p", "C38fb", "D60p", "D52fb", "GND"},      // line 2
    {"B23p", "D58fb", "C40p", "C47fb", "C37p", "B31fb", "A1p", "A9fb", "GND"},       // line 3
    {"D59p", "A4fb", "B21fb", "B23fb", "B30p", "C37fb", "C48p", "D52fb", "GND"},     // line 4
    {"A2p", "D57fb", "C48fb", "C46fb", "C39p", "B32fb", "B21p", "A9fb", "GND"},      // line 5
    {"A1fb", "A3fb", "A11p", "B22fb", "B30p", "C39fb", "D58p", "C47p", "D51fb"},     // line 6
    {"D60fb", "D58fb", "D50p", "C47fb", "C39p", "B30fb", "A3p", "B22p", "A10fb"},    // line 7
    {"D57p", "A1fb", "A10p", "B21fb", "B31p", "C37fb", "D49fb", "GND", "D51fb"},     // line 8
    {"A4p", "D60fb", "D51p", "C48fb", "C38p", "B32fb", "A12fb", "GND", "A10fb"},     // line 9
    {"C46p", "A1fb", "A12p", "B23fb", "C39fb", "C40fb", "D58p", "D50fb", "GND"},     // line 10
    {"B23p", "D60fb", "D49p", "C46fb", "B30fb", "B29fb", "A3p", "A11fb", "GND"},     // line 11
    {"A9p", "A4fb", "A10p", "B23fb", "C45p", "C38fb", "C47p", "D50fb", "OE2"},       // line 12
    {"D52p", "D57fb", "D51p", "C46fb", "B24p", "B31fb", "B22p", "A11fb", "OE1"},     // line 13
    {"D59p", "A2fb", "B29p", "B21fb", "C45p", "C39fb", "D49fb", "D52fb", "GND"},     // line 14
    {"A2p", "D59fb", "C40p", "C48fb", "B24p", "B30fb", "A12fb", "A9fb", "GND"},      // line 15
    {"D57p", "A3fb", "A12p", "B24fb", "B32p", "C37fb", "D49fb", "GND", "OE2"},       // line 16
    {"A4p", "D58fb", "D49p", "C45fb", "C37p", "B32fb", "A12fb", "GND", "OE1"},       // line 17
    {"A2fb", "A4fb", "B22fb", "B24fb", "C38fb", "C40fb", "D50fb", "GND", "OE2"},     // line 18
    {"D59fb", "D57fb", "C47fb", "C45fb", "B31fb", "B29fb", "A11fb", "GND", "OE1"},   // line 19
    {"A13p", "A6fb", "A15p", "B20fb", "B27p", "C36fb", "C44p", "D64p", "D55fb"},     // line 20
    {"D56p", "D63fb", "D54p", "C41fb", "C34p", "B25fb", "B17p", "A5p", "A14fb"},     // line 21
    {"C42p", "A7fb", "B25p", "B18fb", "B28p", "C34fb", "D64p", "D56fb", "GND"},      // line 22
    {"B19p", "D62fb", "C36p", "C43fb", "C33p", "B27fb", "A5p", "A13fb", "GND"},      // line 23
    {"D63p", "A8fb", "B17fb", "B19fb", "B26p", "C33fb", "C44p", "D56fb", "GND"},     // line 24
    {"A6p", "D61fb", "C44fb", "C42fb", "C35p", "B28fb", "B17p", "A13fb", "GND"},     // line 25
    {"A5fb", "A7fb", "A15p", "B18fb", "B26p", "C35fb", "D62p", "C43p", "D55fb"},     // line 26
    {"D64fb", "D62fb", "D54p", "C43fb", "C35p", "B26fb", "A7p", "B18p", "A14fb"},    // line 27
    {"D61p", "A5fb", "A14p", "B17fb", "B27p", "C33fb", "D53fb", "GND", "D55fb"},     // line 28
    {"A8p", "D64fb", "D55p", "C44fb", "C34p", "B28fb", "A16fb", "GND", "A14fb"},     // line 29
    {"C42p", "A5fb", "A16p", "B19fb", "C35fb", "C36fb", "D62p", "D54fb", "GND"},     // line 30
    {"B19p", "D64fb", "D53p", "C42fb", "B26fb", "B25fb", "A7p", "A15fb", "GND"},     // line 31
    {"A13p", "A8fb", "A14p", "B19fb", "C41p", "C34fb", "C43p", "D54fb", "GCLR"},     // line 32
    {"D56p", "D61fb", "D55p", "C42fb", "B20p", "B27fb", "B18p", "A15fb", "GCLK"},    // line 33
    {"D63p", "A6fb", "B25p", "B17fb", "C41p", "C35fb", "D53fb", "D56fb", "GND"},     // line 34
    {"A6p", "D63fb", "C36p", "C44fb", "B20p", "B26fb", "A16fb", "A13fb", "GND"},     // line 35
    {"D61p", "A7fb", "A16p", "B20fb", "B28p", "C33fb", "D53fb", "GND", "GCLR"},      // line 36
    {"A8p", "D62fb", "D53p", "C41fb", "C33p", "B28fb", "A16fb", "GND", "GCLK"},      // line 37
    {"A6fb", "A8fb", "B18fb", "B20fb", "C34fb", "C36fb", "D54fb", "GND", "GCLR"},    // line 38
    {"D63fb", "D61fb", "C43fb", "C41fb", "B27fb", "B25fb", "A15fb", "GND", "GCLK"},  // line 39
}};

}  // namespace drom::cpld::qzv7140

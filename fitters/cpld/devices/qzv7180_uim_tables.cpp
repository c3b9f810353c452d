// The QZV7180's block UIM candidate table: for each of the 40 UIM lines of a logic block, the
// 27 sources it can select, in the order of the row character that selects them. The table is
// the same for every block. Candidate 20 of line 24 reads "E88fb", which names no macrocell
// (macrocell 88 lies in block F): no source ever matches it.
#include "fitters/cpld/devices/qzv7180_tables.hpp"

namespace drom::cpld::qzv7180 {

const std::array<UimSourceLine, kUimLines> kUimSources = {{
    // line 0
    {"B30p",  "B23fb",  "C43p",  "C36fb", "E77p",   "D56fb", "E71fb", "F92p", "F84fb",
     "A9p",   "H113fb", "H124p", "B18fb", "B27p",   "C46p",  "C40fb", "E73p", "D52fb",
     "E67fb", "F96p",   "F88fb", "A13p",  "H117fb", "H128p", "A3fb",  "A7fb", "B19fb"},
    // line 1
    {"G99p",  "G106fb", "F86p",  "F93fb",  "D52p",  "E73fb", "D58fb",  "C37p",   "C45fb",
     "H120p", "A16fb",  "A5p",   "G111fb", "G102p", "F83p",  "F89fb",  "D56p",   "E77fb",
     "D62fb", "C33p",   "C41fb", "H116p",  "A12fb", "A1p",   "H126fb", "H122fb", "G110fb"},
    // line 2
    {"GCLR",  "B24fb", "C41p",   "D54fb", "E70fb",  "F89p",  "F81fb", "F92p",  "G103fb",
     "A12p",  "H121p", "H113fb", "B27p",  "B20fb",  "C38fb", "C48p",  "D52fb", "E76p",
     "E68fb", "G105p", "C35fb",  "G98fb", "H118fb", "GND",   "A1fb",  "A4fb",  "A5fb"},
    // line 3
    {"OE1",   "G105fb", "F88p",  "E75fb", "D59fb",  "C40p",  "C48fb",  "C37p",   "B26fb",
     "H117p", "A8p",    "A16fb", "G102p", "G109fb", "F91fb", "F81p",   "E77fb",  "D53p",
     "D61fb", "B24p",   "F94fb", "B31fb", "A11fb",  "GND",   "H128fb", "H125fb", "H124fb"},
    // line 4
    {"B30p",   "B24fb",  "C34fb", "C44p",  "D56fb", "E80p",   "E72fb", "G109p", "F84fb",
     "G102fb", "H114fb", "OE2",   "B20fb", "C45p",  "D57p",   "D50fb", "D51fb", "F93p",
     "F96p",   "F85fb",  "G99fb", "A16p",  "H125p", "H117fb", "A1fb",  "A8fb",  "E66fb"},
    // line 5
    {"G99p",  "G105fb", "F95fb", "F85p",   "E73fb", "D49p",  "D57fb",  "B20p",   "C45fb",
     "B27fb", "A15fb",  "GCLK",  "G109fb", "F84p",  "E72p",  "E79fb",  "E78fb",  "C36p",
     "C33p",  "C44fb",  "B30fb", "H113p",  "A4p",   "A12fb", "H128fb", "H121fb", "D63fb"},
    // line 6
    {"B32p",   "C33fb", "D53fb",  "D64p",  "E69fb", "F91p",   "G109p", "F83fb", "A11p",
     "G104fb", "H121p", "H114fb", "B18fb", "B28p",  "D57p",   "C40fb", "E75p",  "E65fb",
     "F85fb",  "G107p", "G97fb",  "A13p",  "H126p", "H119fb", "A3fb",  "A8fb",  "A5fb"},
    // line 7
    {"G97p",  "F96fb", "E76fb", "E65p",   "D60fb", "C38p",  "B20p",   "C46fb",  "H118p",
     "B25fb", "A8p",   "A15fb", "G111fb", "G101p", "E72p",  "F89fb",  "D54p",   "D64fb",
     "C44fb", "B22p",  "B32fb", "H116p",  "A3p",   "A10fb", "H126fb", "H121fb", "H124fb"},
    // line 8
    {"B22fb", "B32p",  "D61p",   "C36fb",  "E78p",  "E69fb",  "F81fb", "G110p", "G101fb",
     "A9p",   "H123p", "H115fb", "B28p",   "C37fb", "D49fb",  "D60p",  "E65fb", "F94p",
     "G105p", "F87fb", "A14p",   "G100fb", "H125p", "H118fb", "A1fb",  "A7fb",  "E66fb"},
    // line 9
    {"G107fb", "G97p",  "E68p",  "F93fb", "D51p",  "D60fb", "C48fb",  "B19p",   "B28fb",
     "H120p",  "A6p",   "A14fb", "G101p", "F92fb", "E80fb", "E69p",   "D64fb",  "C35p",
     "B24p",   "C42fb", "H115p", "B29fb", "A4p",   "A11fb", "H128fb", "H122fb", "D63fb"},
    // line 10
    {"C43p",   "C34fb",  "D62p",   "D53fb", "F89p",  "E71fb",  "F82fb", "G110p", "A11p",
     "G103fb", "H113fb", "H115fb", "C48p",  "C39fb", "D60p",   "D50fb", "E75p",  "E68fb",
     "G108p",  "F87fb",  "G97fb",  "A16p",  "H128p", "H120fb", "B21fb", "A2fb",  "B17fb"},
    // line 11
    {"F86p",  "F95fb", "E67p",  "E76fb", "C40p",  "D58fb", "C47fb",  "B19p",   "H118p",
     "B26fb", "A16fb", "A14fb", "F81p",  "F90fb", "E69p",  "E79fb",  "D54p",   "D61fb",
     "B21p",  "C42fb", "B32fb", "H113p", "A1p",   "A9fb",  "G108fb", "H127fb", "G112fb"},
    // line 12
    {"B24fb", "C44p",  "D64p",   "D54fb", "E78p",  "E72fb",  "F83fb", "G112p", "G101fb",
     "A12p",  "H124p", "H116fb", "C46p",  "C38fb", "D59p",   "D49fb", "F93p",  "E67fb",
     "G107p", "F86fb", "C35fb",  "A14p",  "G99fb", "H119fb", "B21fb", "A6fb",  "B17fb"},
    // line 13
    {"G105fb", "F85p",  "E65p",  "E75fb", "D51p",  "D57fb", "C46fb",  "B17p",   "B28fb",
     "H117p",  "A5p",   "A13fb", "F83p",  "F91fb", "E70p",  "E80fb",  "C36p",   "D62fb",
     "B22p",   "C43fb", "F94fb", "H115p", "B30fb", "A10fb", "G108fb", "H123fb", "G112fb"},
    // line 14
    {"GCLR",   "B23fb", "C33fb",  "D62p",   "B29p",  "E80p",   "F82fb", "G112p", "D55fb",
     "G102fb", "H123p", "H116fb", "B25p",   "B18fb", "C45p",   "C39fb", "E73p",  "D51fb",
     "F94p",   "F87fb", "F88fb",  "G100fb", "GND",   "H120fb", "A4fb",  "A6fb",  "E66fb"},
    // line 15
    {"OE1",   "G106fb", "F96fb", "E67p",  "G100p",  "D49p", "C47fb",  "B17p",   "E74fb",
     "B27fb", "A6p",    "A13fb", "G104p", "G111fb", "F84p", "F90fb",  "D56p",   "E78fb",
     "C35p",  "C42fb",  "C41fb", "B29fb", "GND",    "A9fb", "H125fb", "H123fb", "D63fb"},
    // line 16
    {"B22fb", "C41p",   "GND",   "D54fb", "B29p",  "E77p",   "E70fb", "F91p",  "D55fb",
     "F84fb", "G104fb", "OE2",   "B25p",  "C37fb", "D59p",   "D50fb", "D51fb", "E76p",
     "F86fb", "G108p",  "C35fb", "G98fb", "H126p", "H120fb", "A2fb",  "A8fb",  "B19fb"},
    // line 17
    {"G107fb", "F88p",  "GND",   "E75fb", "G100p", "D52p", "D59fb",  "C38p",   "E74fb",
     "C45fb",  "B25fb", "GCLK",  "G104p", "F92fb", "E70p", "E79fb",  "E78fb",  "D53p",
     "C43fb",  "B21p",  "F94fb", "B31fb", "A3p",   "A9fb", "H127fb", "H121fb", "G110fb"},
    // line 18
    {"B30p", "B23fb",  "C43p",  "C36fb", "E77p",  "D56fb",  "E71fb", "F92p",  "F84fb",
     "A9p",  "H113fb", "H124p", "B20fb", "C45p",  "D57p",   "D50fb", "D52fb", "F93p",
     "F96p", "F85fb",  "G99fb", "A16p",  "H125p", "H117fb", "A3fb",  "A8fb",  "E66fb"},
    // line 19
    {"G99p",  "G106fb", "F86p",  "F93fb",  "D52p", "E73fb", "D58fb",  "C37p",   "C45fb",
     "H120p", "A16fb",  "A5p",   "G109fb", "F84p", "E72p",  "E79fb",  "E77fb",  "C36p",
     "C33p",  "C44fb",  "B30fb", "H113p",  "A4p",  "A12fb", "H126fb", "H121fb", "D63fb"},
    // line 20
    {"B24fb", "C41p",  "D61p",   "D54fb", "E70fb",  "F89p",  "F81fb", "F92p", "G103fb",
     "A12p",  "H121p", "H113fb", "B27p",  "B20fb",  "C46p",  "C40fb", "E73p", "D52fb",
     "E67fb", "F96p",  "F88fb",  "A13p",  "H117fb", "H128p", "A4fb",  "A7fb", "B19fb"},
    // line 21
    {"G105fb", "F88p", "E68p",  "E75fb", "D59fb",  "C40p", "C48fb",  "C37p",   "B26fb",
     "H117p",  "A8p",  "A16fb", "G102p", "G109fb", "F83p", "F89fb",  "D56p",   "E77fb",
     "D62fb",  "C33p", "C41fb", "H116p", "A12fb",  "A1p",  "H125fb", "H122fb", "G110fb"},
    // line 22
    {"B30p",   "B24fb",  "C34fb", "C44p",   "D56fb", "E80p",   "E72fb", "G109p", "G102fb",
     "G103fb", "H114fb", "OE2",   "B28p",   "C37fb", "D49fb",  "D60p",  "E65fb", "F94p",
     "G105p",  "F87fb",  "A14p",  "G100fb", "H125p", "H118fb", "A1fb",  "A7fb",  "B19fb"},
    // line 23
    {"G99p",  "G105fb", "F95fb", "F85p",  "E73fb", "D49p",  "D57fb",  "B20p",   "B27fb",
     "B26fb", "A15fb",  "GCLK",  "G101p", "F92fb", "E80fb", "E69p",   "D64fb",  "C35p",
     "B24p",  "C42fb",  "H115p", "B29fb", "A4p",   "A11fb", "H128fb", "H122fb", "G110fb"},
    // line 24
    {"GCLR",   "B32p",  "C33fb",  "D53fb", "E69fb",  "F91p",  "G109p", "F83fb", "A11p",
     "G104fb", "H121p", "H114fb", "B27p",  "B20fb",  "C38fb", "C48p",  "D52fb", "E76p",
     "E68fb",  "G105p", "E88fb",  "G98fb", "H118fb", "GND",   "A3fb",  "A7fb",  "A5fb"},
    // line 25
    {"OE1",   "G97p", "F96fb", "E76fb", "D60fb",  "C38p",  "B20p",   "C46fb",  "H118p",
     "B25fb", "A8p",  "A15fb", "G102p", "G109fb", "F91fb", "F81p",   "E77fb",  "D53p",
     "D61fb", "B24p", "C41fb", "B31fb", "A11fb",  "GND",   "H126fb", "H122fb", "H124fb"},
    // line 26
    {"B22fb", "B32p",  "D61p",   "C36fb", "E78p",   "E69fb",  "F81fb", "G110p", "G101fb",
     "A9p",   "H123p", "H115fb", "C46p",  "C38fb",  "D59p",   "D49fb", "F93p",  "E67fb",
     "G107p", "F86fb", "A14p",   "G99fb", "H118fb", "H119fb", "A1fb",  "A6fb",  "B17fb"},
    // line 27
    {"G107fb", "G97p",  "E68p",  "F93fb", "D51p",  "D60fb", "C48fb",  "B19p",   "B28fb",
     "H120p",  "A6p",   "A14fb", "F83p",  "F91fb", "E70p",  "E80fb",  "C36p",   "D62fb",
     "B22p",   "C43fb", "H115p", "B30fb", "A11fb", "A10fb", "H128fb", "H123fb", "G112fb"},
    // line 28
    {"C43p",   "C34fb", "D62p",   "D53fb", "F89p",  "E71fb",  "F82fb", "G110p", "A11p",
     "G103fb", "GND",   "H115fb", "B18fb", "B28p",  "D57p",   "C40fb", "E75p",  "E65fb",
     "F85fb",  "G107p", "G97fb",  "A13p",  "H126p", "H119fb", "B21fb", "A2fb",  "A5fb"},
    // line 29
    {"F86p",  "F95fb", "E67p",  "E76fb",  "C40p",  "D58fb", "C47fb",  "B19p",   "H118p",
     "B26fb", "GND",   "A14fb", "G111fb", "G101p", "E72p",  "F89fb",  "D54p",   "D64fb",
     "C44fb", "B22p",  "B32fb", "H116p",  "A3p",   "A10fb", "G108fb", "H127fb", "H124fb"},
    // line 30
    {"B22fb", "C44p",  "D64p",   "D54fb", "E78p",  "E72fb",  "F83fb", "G112p", "G101fb",
     "A12p",  "H124p", "H116fb", "B25p",  "C37fb", "D59p",   "D49fb", "D51fb", "E76p",
     "F86fb", "G108p", "C35fb",  "G98fb", "H126p", "H120fb", "B21fb", "A8fb",  "B19fb"},
    // line 31
    {"G107fb", "F85p", "E65p",  "E75fb", "D51p",  "D57fb", "C46fb",  "B17p",   "B28fb",
     "H117p",  "A5p",  "A13fb", "G104p", "F92fb", "E70p",  "E80fb",  "E78fb",  "D53p",
     "C43fb",  "B21p", "F94fb", "B31fb", "A3p",   "A9fb",  "G108fb", "H121fb", "G110fb"},
    // line 32
    {"B23fb",  "C33fb", "D62p",   "GND",  "B29p",  "E80p",   "F82fb", "G112p", "D55fb",
     "G102fb", "H123p", "H116fb", "C48p", "C39fb", "D60p",   "D50fb", "E75p",  "E68fb",
     "G108p",  "F87fb", "G97fb",  "A16p", "H128p", "H120fb", "A4fb",  "A6fb",  "B17fb"},
    // line 33
    {"G106fb", "F96fb", "E67p",  "GND",   "G100p", "D49p", "C47fb",  "B17p",   "E74fb",
     "B27fb",  "A6p",   "A13fb", "F81p",  "F90fb", "E69p", "E79fb",  "D54p",   "D61fb",
     "B21p",   "C42fb", "B32fb", "H113p", "A1p",   "A9fb", "H125fb", "H123fb", "G112fb"},
    // line 34
    {"GCLR",  "B22fb",  "C41p",  "D53fb", "B29p",   "E77p", "E70fb", "F91p", "D55fb",
     "F84fb", "G104fb", "OE2",   "B25p",  "B18fb",  "C45p", "C39fb", "E73p", "D51fb",
     "F94p",  "F86fb",  "C35fb", "F88fb", "G100fb", "GND",  "A2fb",  "A6fb", "E66fb"},
    // line 35
    {"OE1",   "G107fb", "F88p",  "E76fb", "G100p",  "D52p", "D59fb",  "C38p",   "E74fb",
     "C45fb", "B25fb",  "GCLK",  "G104p", "G111fb", "F84p", "F90fb",  "D56p",   "E78fb",
     "C35p",  "C43fb",  "F94fb", "C41fb", "B29fb",  "GND",  "H127fb", "H123fb", "D63fb"},
    // line 36
    {"GCLR",   "C34fb",  "D61p",   "C36fb", "D56fb",  "E70fb", "E72fb", "F82fb", "G101fb",
     "G104fb", "H114fb", "H116fb", "GND",   "C37fb",  "C39fb", "GND",   "GND",   "E65fb",
     "E68fb",  "GND",    "G97fb",  "G99fb", "H117fb", "GND",   "B21fb", "A3fb",  "B17fb"},
    // line 37
    {"OE1",   "F95fb", "E68p",  "F93fb", "E73fb", "D59fb", "D57fb",  "C47fb",  "B28fb",
     "B25fb", "A15fb", "A13fb", "GND",   "F92fb", "F90fb", "GND",    "GND",    "D64fb",
     "D61fb", "GND",   "B32fb", "B30fb", "A12fb", "GND",   "G108fb", "H126fb", "G112fb"},
    // line 38
    {"B23fb",  "C33fb",  "GND",   "D64p",   "E69fb",  "E71fb", "F81fb", "F83fb", "D55fb",
     "G102fb", "H115fb", "OE2",   "GND",    "C38fb",  "C40fb", "GND",   "GND",   "E67fb",
     "F85fb",  "GND",    "G98fb", "G100fb", "H119fb", "GND",   "A2fb",  "A4fb",  "A5fb"},
    // line 39
    {"G106fb", "F96fb", "GND",   "E65p",  "D60fb", "D58fb", "C48fb",  "C46fb",  "E74fb",
     "B27fb",  "A14fb", "GCLK",  "GND",   "F91fb", "F89fb", "GND",    "GND",    "D62fb",
     "C44fb",  "GND",   "B31fb", "B29fb", "A10fb", "GND",   "H127fb", "H125fb", "H124fb"},
}};

}  // namespace drom::cpld::qzv7180

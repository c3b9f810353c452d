#pragma once
// The option letters an engine run takes from na[6]. Every other character, '-' and
// "&" included, is ignored.
#include <string_view>

namespace drom::sim {

struct EngineOptions {
  bool jedec = false;             // j: test vectors appended to the JEDEC file
  bool listing = false;           // l or w: the listing and waveform files
  bool name_from_source = false;  // n: the JEDEC file is named after the source
  bool console = false;           // v: results to the console instead of the list box
};

EngineOptions parse_engine_options(std::string_view letters);

}  // namespace drom::sim

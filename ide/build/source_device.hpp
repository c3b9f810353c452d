#pragma once
// The device a design source names for itself, for the commands that need it while
// Options > Devices is left at "Device In File" (PadSync): found as a compilation finds it,
// by the compiler's own preprocessor (includes, defines and conditionals taken as the
// compile takes them) and then its parser (the DEVICE header item, parser/target_device).
#include <optional>
#include <string>

namespace drom::ide {

// The device of the design whose text is `text` and whose file is `source_path` (includes
// are found from its directory); none when the source names none, or when the compile
// would stop before it reaches one.
std::optional<std::string> source_device(const std::string& text, const std::string& source_path);

// The same for the text of the file `source_path`; none when it cannot be read.
std::optional<std::string> source_device(const std::string& source_path);

}  // namespace drom::ide

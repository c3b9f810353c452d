#pragma once
// The design's test vector file (".tmv"): blocks of a signal count line ("S<n>"), n signal
// names with "->" between the inputs and the outputs, and vector lines of one character
// per signal between '$' lines. Each vector becomes a JEDEC test vector over the device's
// pin positions: an input's character as it is, an output's '0'/'1' as 'L'/'H', 'N' on the
// power pins and 'X' where no signal sits.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace drom::small {

class Device;
class Log;

// The package pin (1-44) of the signal of that name; 0 when there is none.
using PinOfName = std::function<int(std::string_view name)>;

struct VectorLayout {
  int package = 0;     // package::kPlcc or package::kTqfp: where the power pins are
  bool dip48 = false;  // 48 positions instead of 44
};

// Reads the vector file's text into pin vectors appended to `vectors`. 0 when read (also
// without any vector), 1 when a vector line does not hold one character per signal ("Invalid
// number of test vectors in <file>" in the report); the caller then uses no vector.
int ReadVectorText(std::string_view text, const std::string& file_name, const PinOfName& pin_of,
                   const VectorLayout& layout, std::vector<std::string>& vectors, Log& log);

// The same from the named file: 1 also when the name is empty or the file is not a
// regular file or cannot be read (said in the report with the debug switch only).
int ReadVectorFile(const std::string& file_name, const PinOfName& pin_of, const VectorLayout& layout,
                   std::vector<std::string>& vectors, Log& log);

// The pins of the device's placed signals, by name without regard to case.
PinOfName DevicePins(const Device& device);

}  // namespace drom::small

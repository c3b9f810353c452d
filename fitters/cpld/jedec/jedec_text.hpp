#pragma once
// The QZV71xx JEDEC file: the run's fuse image (run.fuse.fuses) printed in the fuse layout of
// the run's build, with the design's test vectors, as one text with CR LF line ends. The
// writer prints only what the image holds: an image whose rows do not have the layout's
// sizes, or that holds a character other than '0' and '1', is an internal error (reported on
// the console and in the report) and gives no text. The caller writes the file.
#include <optional>
#include <string>

namespace drom::cpld {

struct CpldRun;
struct FuseArray;
struct FuseLayout;

// The whole ".jed" text, or none (internal error) when the image does not fit the layout.
std::optional<std::string> JedecText(CpldRun& run, const std::string& base);

// The file the JEDEC text goes to: the QZV7140 build's jedec_file when given (as it is),
// else "<base>.jed".
std::string JedecFileName(const CpldRun& run, const std::string& base);
// The test-vector file: the QZV7140 build's vector_file when given, else "<base>.tmv".
std::string VectorFileName(const CpldRun& run, const std::string& base);

// What in the image does not fit the layout ("" when it fits); the configurations of the
// macrocells are read only by the debug block.
std::string FuseImageFault(const FuseLayout& layout, const FuseArray& fuses, bool debug);

}  // namespace drom::cpld

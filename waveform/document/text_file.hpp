#pragma once
// Text files of the waveform editor: read whole, split into lines ending in LF or CR LF,
// and the files derived from a design's simulation input, named in lower case
// ("x.sim", "x.wo") and found in any case ("X.SIM").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drom::wavedoc {

// The bytes of a regular file; none when it is missing, not a regular file or unreadable.
std::optional<std::string> ReadTextFile(const std::string& path);
// The lines of a text without their line ends (LF, or CR LF, and any further CR before
// them); a last line without a line end counts, an empty text has no lines.
std::vector<std::string_view> SplitLines(std::string_view text);
// `path` when a regular file has that name, else the first regular file of the same
// directory whose name differs from it only in letter case; none when neither exists.
std::optional<std::string> FindFileAnyCase(const std::string& path);
// The name of a file derived from the document's path without extension (sProjFile):
// sProjFile + `extension` in lower case (".sim", ".wo", ".si").
std::string DerivedName(std::string_view proj_file, std::string_view extension);

}  // namespace drom::wavedoc

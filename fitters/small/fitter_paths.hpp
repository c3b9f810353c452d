#pragma once
// File names of the fitter. A path is split at its last '/' or '\' (a design may come from
// Windows); a directory and a name are joined with '/'. An extension is the part of the
// file-name part from its last '.' on, so "../out/x" has none and "my.design.tt2" has
// ".tt2".
#include <string>
#include <string_view>

namespace drom::small {

// The part after the last '/' or '\' (the whole path when it has neither).
std::string_view FileNamePart(std::string_view path);
// The part up to and including the last '/' or '\' (empty when it has neither).
std::string_view DirectoryPart(std::string_view path);
// Whether the file-name part holds a '.'.
bool HasExtension(std::string_view path);
// The extension with its '.', or empty.
std::string_view ExtensionOf(std::string_view path);
// The path without its extension.
std::string_view WithoutExtension(std::string_view path);
// The path with its extension (if any) replaced by `extension` (".jed").
std::string ReplaceExtension(std::string_view path, std::string_view extension);
// directory + '/' + name; no second separator when the directory ends in one, and just the
// name for an empty directory.
std::string JoinPath(std::string_view directory, std::string_view name);

// The name of the timing data file in a directory: "<dir>/qrn7100.tim".
std::string TimingFilePath(std::string_view directory);

}  // namespace drom::small

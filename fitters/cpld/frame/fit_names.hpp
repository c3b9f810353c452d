#pragma once
// File names of the fitter: a path's file part and the name without its extension. Both
// '/' and '\' separate directories, so a design named the way a DOS tool names it splits
// the same way as a POSIX path.
#include <string>
#include <string_view>

namespace drom::cpld {

// The name without its extension: the text after the last '.' of the file part, when it has
// at most 3 characters, goes together with that dot. A file part without a dot, or with a
// longer text after its last dot, is returned unchanged; a dot in a directory name is never
// an extension ("a.b/c" stays "a.b/c").
std::string FitStripExt(std::string_view name);

// The file part of the name: the text after its last '/' or '\'.
std::string FitBaseName(std::string_view name);

}  // namespace drom::cpld

#pragma once
// Names of the libraries a build file names: a word is reduced to its base name (the
// directory part stripped, then cut at its first '.') and the file is <base>.dl in the
// current directory.
#include <string>
#include <string_view>

namespace drom::devlib {

// The part after the last '/' or '\' (when there is neither, after the last ':'), cut
// at its first '.': "../lib/new.v2" -> "new", "c:\\libs\\x.dl" -> "x", "a:b" -> "b".
std::string library_base_name(std::string_view word);

// "<base>.dl"
std::string library_file_name(std::string_view base);

}  // namespace drom::devlib

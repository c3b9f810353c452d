#pragma once
// The six recently-used files, index 0 the newest.
#include <array>
#include <string>

namespace drom::ide {

using RecentFiles = std::array<std::string, 6>;

// Puts `file` first: an entry equal to it (exactly, case kept) moves up from its place,
// every other entry moves down one place, the sixth drops off. `last_dir` becomes the
// file's directory with its separator (the file itself when it has none).
void add_recent_file(RecentFiles& files, std::string& last_dir, const std::string& file);

}  // namespace drom::ide

#pragma once
// Where the waveform editor's installation lies, worked out once from the program's own
// path: the program sits in <root>/wavoria/, so <root> is the parent of its directory,
// with Shared/ (libraries, device library) and Examples/ beside it, the help pages in the
// program's directory and the IDE in <root>/dromstudio/. Directories end with '/', the
// root excepted.
#include <string>

namespace drom::wavoria {

struct WavePaths {
  std::string program_dir;   // <root>/wavoria/
  std::string install_dir;   // <root>
  std::string shared_dir;    // <root>/Shared/
  std::string examples_dir;  // <root>/Examples/
  std::string help_dir;      // <root>/wavoria/help/
  std::string ide_program;   // <root>/dromstudio/dromstudio
};

WavePaths compute_wave_paths(const std::string& program_path);

// The directory part of a path with its separator ("/" or "\"), or the whole path when
// it holds none after its first character.
std::string directory_of(const std::string& path);

// The path from the root: a relative one is taken from the current directory (and its
// "." and ".." parts resolved), so that it names the same file when it is read later from
// another directory. A path from the root and the empty path stay as they are.
std::string whole_path(const std::string& path);

}  // namespace drom::wavoria

/*
 * Derives the installation's directories from the program's path by string and path arithmetic,
 * without checking that they exist; only whole_path consults the system, for the current
 * directory.
 */
#include "waveform/frame/wave_paths.hpp"

#include <filesystem>

namespace drom::wavoria {

WavePaths compute_wave_paths(const std::string& program_path) {
  namespace fs = std::filesystem;
  const fs::path program = fs::path(program_path).lexically_normal();
  fs::path dir = program.parent_path();
  fs::path root = dir.parent_path();
  // A relative "wavoria/prog" has no grandparent, so its own directory serves as root.
  if (root.empty()) root = dir;
  WavePaths p;
  p.program_dir = dir.string() + "/";
  std::string r = root.string();
  if (r.size() > 1 && r.back() == '/') r.pop_back();
  p.install_dir = r;
  // With "/" as root the base is empty, giving "/Shared/" instead of "//Shared/".
  const std::string base = r == "/" ? "" : r;
  p.shared_dir = base + "/Shared/";
  p.examples_dir = base + "/Examples/";
  p.help_dir = p.program_dir + "help/";
  p.ide_program = base + "/dromstudio/dromstudio";
  return p;
}

std::string directory_of(const std::string& path) {
  const std::size_t last = path.find_last_of("/\\");
  if (last == std::string::npos || last == 0) return path;
  return path.substr(0, last + 1);
}

std::string whole_path(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty() || path.front() == '/') return path;
  std::error_code error;
  const fs::path here = fs::current_path(error);
  // Without a current directory the relative path is returned unchanged.
  if (error) return path;
  return (here / path).lexically_normal().string();
}

}  // namespace drom::wavoria

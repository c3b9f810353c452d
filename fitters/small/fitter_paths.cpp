/*
 * Two offsets, name_start and extension_start, decide where a path is cut, and the splitting
 * functions slice there. The slices are views into the caller's characters, which must outlive
 * them; ReplaceExtension and JoinPath build new strings.
 */
#include "fitters/small/fitter_paths.hpp"

namespace drom::small {
namespace {

std::size_t name_start(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? 0 : slash + 1;
}

std::size_t extension_start(std::string_view path) {
  const std::size_t start = name_start(path);
  const std::size_t dot = path.rfind('.');
  // In "../out/x" the last dot is at 1 but the name starts at 7, so the result is 8, the path's
  // size, which substr accepts as an empty tail.
  return dot == std::string_view::npos || dot < start ? path.size() : dot;
}

}  // namespace

std::string_view FileNamePart(std::string_view path) { return path.substr(name_start(path)); }

std::string_view DirectoryPart(std::string_view path) { return path.substr(0, name_start(path)); }

bool HasExtension(std::string_view path) { return extension_start(path) < path.size(); }

std::string_view ExtensionOf(std::string_view path) { return path.substr(extension_start(path)); }

std::string_view WithoutExtension(std::string_view path) { return path.substr(0, extension_start(path)); }

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
  return std::string(WithoutExtension(path)) + std::string(extension);
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  // The early return above matters here: back() on an empty view is undefined.
  const char last = directory.back();
  if (last == '/' || last == '\\') return std::string(directory) + std::string(name);
  return std::string(directory) + "/" + std::string(name);
}

std::string TimingFilePath(std::string_view directory) { return JoinPath(directory, "qrn7100.tim"); }

}  // namespace drom::small

/*
 * Cuts path strings by their characters alone, without looking at the file system.
 */
#include "fitters/cpld/frame/fit_names.hpp"

namespace drom::cpld {
namespace {

constexpr std::size_t kMaxExtension = 3;

// Where the file part of the name begins.
std::size_t FilePartStart(std::string_view name) {
  const std::size_t separator = name.find_last_of("/\\");
  // For a name ending in a separator this is the name's length, which substr accepts, so the file
  // part is empty.
  return separator == std::string_view::npos ? 0 : separator + 1;
}

}  // namespace

std::string FitStripExt(std::string_view name) {
  const std::size_t start = FilePartStart(name);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < start) return std::string(name);
  // The dot is not counted: "a.tt3" becomes "a", "a.jedec" stays, and "a." loses its dot.
  if (name.size() - dot - 1 > kMaxExtension) return std::string(name);
  return std::string(name.substr(0, dot));
}

std::string FitBaseName(std::string_view name) { return std::string(name.substr(FilePartStart(name))); }

}  // namespace drom::cpld

/*
 * Derives the installation's directories from the program path by text alone, then tests three of
 * them on disk. check_install_layout expects a layout made by compute_install_layout and changes
 * it in place.
 */
#include "ide/shell/install_layout.hpp"

#include <filesystem>

namespace drom::ide {
namespace fs = std::filesystem;
namespace {

// Gives "/opt/drom" for "/opt/drom/dromstudio". For "/dromstudio" the result is empty, so that
// appending "/Shared/" still gives a path at the root.
std::string parent_of(const std::string& dir) {
  const std::size_t slash = dir.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "";
  return dir.substr(0, slash);
}

bool is_dir(const std::string& dir) {
  // With an error_code a failed lookup counts as no directory instead of throwing.
  std::error_code ec;
  return !dir.empty() && fs::is_directory(dir, ec);
}

}  // namespace

InstallLayout compute_install_layout(const std::string& program_path) {
  const std::size_t slash = program_path.find_last_of('/');
  const std::string program_dir = slash == std::string::npos ? "." : program_path.substr(0, slash);
  InstallLayout l;
  l.install_dir = parent_of(program_dir);
  l.shared_dir = l.install_dir + "/Shared/";
  l.examples_dir = l.install_dir + "/Examples/";
  l.parlance_dir = l.install_dir + "/Parlance/";
  l.program_dir = program_dir + "/";
  l.chipspl_dir = l.program_dir + "Chipspl/";
  l.utility_dir = l.program_dir + "Utility/";
  l.quarn_hlp_dir = l.program_dir + "QuarnHlp/";
  return l;
}

bool check_install_layout(InstallLayout& layout) {
  const bool shared = is_dir(layout.shared_dir.substr(0, layout.shared_dir.size() - 1));
  if (!is_dir(layout.chipspl_dir)) layout.chipspl_dir.clear();
  if (!is_dir(layout.utility_dir)) layout.utility_dir.clear();
  return shared;
}

}  // namespace drom::ide

/*
 * Collects a run's output texts as temporaries, renames them into place together, and deletes what
 * earlier runs left under the same base. A set is filled by Add calls and ended by one Commit;
 * failed_path() is set only when Commit fails. The removal functions take their names from
 * RunOutputPaths and spare inputs by file identity, not by spelling.
 */
#include "fitters/cpld/driver/output_set.hpp"

#include <cstdio>
#include <filesystem>

#include "fitters/cpld/core/cpld_settings.hpp"
#include "fitters/kit/writers/tt3_text.hpp"

namespace drom::cpld {

bool SameFile(const std::string& path, const std::string& other) {
  if (other.empty()) return false;
  std::error_code error;
  // The error_code overload gives false instead of throwing when a path does not exist, as for an
  // output not yet written.
  return std::filesystem::equivalent(path, other, error);
}

bool SamePlace(const std::string& a, const std::string& b) {
  std::error_code error;
  // Purely textual, so "x/../a.jed" and "a.jed" match before either file exists.
  const std::filesystem::path left = std::filesystem::absolute(a, error).lexically_normal();
  const std::filesystem::path right = std::filesystem::absolute(b, error).lexically_normal();
  return left == right || SameFile(a, b);
}

bool OutputSet::Add(const std::string& path, std::string_view text) {
  if (SameFile(path, input_path_)) return false;
  auto file = std::make_unique<platform::AtomicOutput>(path);
  if (!file->open() || !file->write(text)) return false;
  files_.push_back(std::move(file));
  return true;
}

bool OutputSet::Commit() {
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (files_[i]->commit()) continue;
    failed_path_ = files_[i]->path();
    // Entries before i already have their final names and must be deleted by path: if the third of
    // five fails, two are removed and clear() drops the rest.
    for (std::size_t done = 0; done < i; ++done) std::remove(files_[done]->path().c_str());
    files_.clear();
    return false;
  }
  files_.clear();
  return true;
}

std::vector<std::string> RunOutputPaths(const std::string& base, const std::string& jedec_path) {
  std::vector<std::string> paths{base + ".jed", fitkit::Tt3FileName(base),
                                 base + ".pin", base + ".io",
                                 base + ".edn", base + ".sdo",
                                 base + ".vho", base + ".vo"};
  // With base "a", jedec_path "a.jed" adds nothing, while "b.jed" becomes a ninth name.
  if (!jedec_path.empty() && jedec_path != paths.front()) paths.push_back(jedec_path);
  return paths;
}

std::vector<std::string> RunInputPaths(const CpldSettings& settings) {
  std::vector<std::string> inputs;
  for (const std::string* path : {&settings.input_path, &settings.pin_file_path})
    if (!path->empty()) inputs.push_back(*path);
  return inputs;
}

void RemoveRunOutput(const std::string& path, const std::vector<std::string>& inputs) {
  // Files and links only: a directory or a device of that name is no output of a run.
  std::error_code error;
  // symlink_status does not follow links, so a link is removed itself and its target stays.
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  const bool file = std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status);
  if (!file) return;
  for (const std::string& input : inputs)
    if (SameFile(path, input)) return;
  std::filesystem::remove(path, error);
}

void RemoveRunOutputs(const std::string& base, const std::vector<std::string>& inputs,
                      const std::string& jedec_path) {
  for (const std::string& path : RunOutputPaths(base, jedec_path)) RemoveRunOutput(path, inputs);
}

}  // namespace drom::cpld

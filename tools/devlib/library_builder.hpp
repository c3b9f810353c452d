#pragma once
// The build of device libraries from a build file:
//
//   target <word> source <word> { <device> | * | source <word> } ... [ target ... ]
//
// Each target library is written with byte-for-byte copies of the chosen source
// records, in the order the build file names them, behind a new header and directory.
//
// The build file is read twice. The first pass takes every decision and reports every
// problem of the build file and its sources; it works out each target's header and
// directory and makes sure a file can be created beside each target, but changes no
// target. The second pass takes the same decisions again, writes
// each target into a temporary file beside it and, when the target is complete and its
// directory is the one the first pass worked out, puts it in place of the target. So a
// fatal error leaves every target that was not yet complete as it was before the build.
// A library is never a source of its own target, nor of a later target of the same
// build file (the passes would read it before and after the build wrote it).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compiler/common/message_reporter.hpp"
#include "tools/devlib/library_access.hpp"
#include "tools/devlib/pending_file.hpp"
#include "tools/devlib/target_directory.hpp"

namespace drom::devlib {

class LibraryBuilder {
 public:
  explicit LibraryBuilder(common::MessageReporter& reporter) : reporter_(reporter) {}

  // Reads the build file (fatal 2 when it cannot be read) and runs both passes over it.
  // Target and source files are <base>.dl in the current directory.
  void build(const std::string& build_file);

 private:
  struct Target {
    std::string path;
    TargetDirectory directory;
    std::unique_ptr<PendingFile> file;  // second pass only
  };

  void build_text(const std::string& text);
  void run_pass(int pass, const std::string& text);
  void syntax_error(const std::string& token_text);
  void begin_target(const std::string& word);
  void open_source(const std::string& word);
  void close_source() { source_.reset(); }
  void copy_device(const std::string& name);
  void copy_all();
  void copy_slot(const common::DirectoryEntry& slot);
  void end_target();
  bool is_target_file(const std::string& source_path) const;

  common::MessageReporter& reporter_;
  int pass_ = 0;
  std::optional<Target> target_;
  std::unique_ptr<SourceLibrary> source_;
  std::vector<std::string> pass_targets_;  // target paths of this pass so far
  // Header and directory of each target as the first pass worked them out; none for a
  // target without devices, which stays an empty file.
  std::vector<std::optional<std::vector<std::uint8_t>>> plans_;
};

}  // namespace drom::devlib

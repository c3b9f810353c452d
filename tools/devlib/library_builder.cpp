#include "tools/devlib/library_builder.hpp"

#include <sys/stat.h>

#include <cstdio>

#include "compiler/common/file_names.hpp"
#include "tools/devlib/build_lexer.hpp"
#include "tools/devlib/library_names.hpp"
#include "tools/devlib/messages.hpp"

namespace drom::devlib {
namespace {

enum class State {
  Start,         // "target"
  TargetName,    // a word
  ExpectSource,  // "source"
  SourceName,    // a word
  Devices,       // a device name, "*", "target" or "source"
};

std::string lower(std::string text) {
  common::str_lower(text);
  return text;
}

bool is_keyword(const Token& token, const char* keyword) {
  return token.kind == TokenKind::Name && lower(token.text) == keyword;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

void LibraryBuilder::build(const std::string& build_file) {
  // The file is read once; both passes read the same text.
  std::FILE* file = std::fopen(build_file.c_str(), "rb");
  struct stat status {};
  if (file == nullptr || ::fstat(::fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
    if (file != nullptr) std::fclose(file);
    reporter_.fatal(kCouldNotOpen, build_file);
  }
  std::string text;
  char buffer[8192];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) reporter_.fatal(kCouldNotOpen, build_file);
  build_text(text);
}

void LibraryBuilder::build_text(const std::string& text) {
  plans_.clear();
  run_pass(1, text);
  run_pass(2, text);
  reporter_.set_line(0);
}

void LibraryBuilder::run_pass(int pass, const std::string& text) {
  pass_ = pass;
  target_.reset();
  source_.reset();
  pass_targets_.clear();

  BuildLexer lexer(text);
  State state = State::Start;
  reporter_.set_line(lexer.line());
  for (;;) {
    const bool word = state == State::TargetName || state == State::SourceName;
    const Token token = word ? lexer.next_word() : lexer.next();
    reporter_.set_line(lexer.line());
    if (token.kind == TokenKind::End) break;

    switch (state) {
      case State::Start:
        if (!is_keyword(token, "target")) syntax_error(token.text);
        state = State::TargetName;
        break;
      case State::TargetName:
        if (token.kind != TokenKind::Name) syntax_error(token.text);
        begin_target(token.text);
        state = State::ExpectSource;
        break;
      case State::ExpectSource:
        if (!is_keyword(token, "source")) syntax_error(token.text);
        state = State::SourceName;
        break;
      case State::SourceName:
        if (token.kind != TokenKind::Name) syntax_error(token.text);
        open_source(token.text);
        state = State::Devices;
        break;
      case State::Devices:
        if (token.kind == TokenKind::Star) {
          copy_all();
        } else if (is_keyword(token, "target")) {
          end_target();
          state = State::TargetName;
        } else if (is_keyword(token, "source")) {
          close_source();
          state = State::SourceName;
        } else if (token.kind == TokenKind::Name) {
          copy_device(token.text);
        } else {
          syntax_error(token.text);
        }
        break;
    }
  }
  end_target();
}

void LibraryBuilder::syntax_error(const std::string& token_text) {
  reporter_.fatal(kInvalidSyntax, token_text);
}

void LibraryBuilder::begin_target(const std::string& word) {
  const std::string base = library_base_name(lower(word));
  // The base is the library name in the header: it must fit its 16-character field.
  if (base.empty() || base.size() > kMaxFieldText) {
    reporter_.fatal(kBadNameLength, base.empty() ? lower(word) : base);
  }
  const std::string path = library_file_name(base);
  // The finished target replaces whatever regular file has its name, never a directory
  // or a device.
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) reporter_.fatal(kCouldNotOpen, path);

  std::unique_ptr<PendingFile> file = PendingFile::create(path);
  if (!file) reporter_.fatal(kCouldNotOpen, path);
  // The first pass only makes sure the target can be written.
  if (pass_ == 1) file.reset();

  if (pass_ == 2) {
    const std::size_t number = pass_targets_.size();
    if (number >= plans_.size()) reporter_.fatal(kPassesDisagree, path);
    if (plans_[number] && !file->write(*plans_[number])) reporter_.fatal(kWriteError, path);
  }
  pass_targets_.push_back(path);
  target_.emplace(Target{path, TargetDirectory(base), std::move(file)});
}

bool LibraryBuilder::is_target_file(const std::string& source_path) const {
  // Targets earlier in the build file count too: the first pass would read them as
  // they were before the build and the second as the build has just written them.
  for (const std::string& target : pass_targets_) {
    if (target == source_path || same_file(target, source_path)) return true;
  }
  return false;
}

void LibraryBuilder::open_source(const std::string& word) {
  reporter_.check(target_.has_value(), kNoTarget);
  close_source();
  const std::string path = library_file_name(library_base_name(lower(word)));
  if (is_target_file(path)) reporter_.fatal(kSourceIsTarget, path);

  source_ = std::make_unique<SourceLibrary>(path, reporter_);
  if (target_->directory.take_source_header(source_->header())) reporter_.warning(kInconsistentRevision, "");
  source_->read_directory();
}

void LibraryBuilder::copy_device(const std::string& word) {
  reporter_.check(target_.has_value() && source_ != nullptr, kNoTarget);
  const std::string name = lower(word);
  // No directory slot holds a longer name; a longer one is a mistake, not a device.
  if (name.size() > kMaxFieldText) reporter_.fatal(kBadNameLength, name);
  const std::optional<std::size_t> slot = source_->find(name);
  if (!slot) {
    reporter_.error(kNotInSource, name);
    return;
  }
  copy_slot(source_->directory()[*slot]);
}

void LibraryBuilder::copy_all() {
  reporter_.check(target_.has_value() && source_ != nullptr, kNoTarget);
  for (const common::DirectoryEntry& slot : source_->directory()) {
    if (slot.in_use()) copy_slot(slot);
  }
}

void LibraryBuilder::copy_slot(const common::DirectoryEntry& slot) {
  const common::DeviceRecord record = source_->load(slot);
  if (!target_->directory.has_room_for(slot)) reporter_.fatal(kTooManyDevices, target_->path);
  target_->directory.add(slot);
  if (pass_ == 2 && !target_->file->write(record.bytes())) reporter_.fatal(kWriteError, target_->path);
}

void LibraryBuilder::end_target() {
  if (!target_) return;
  close_source();
  std::optional<std::vector<std::uint8_t>> directory;
  if (target_->directory.size() != 0) directory = target_->directory.bytes();
  if (pass_ == 1) {
    plans_.push_back(std::move(directory));
  } else {
    // The sources are read again in this pass; if one changed in between, the records
    // written would not be those the directory describes.
    if (directory != plans_[pass_targets_.size() - 1]) reporter_.fatal(kPassesDisagree, target_->path);
    if (!target_->file->commit()) reporter_.fatal(kWriteError, target_->path);
  }
  target_.reset();
}

}  // namespace drom::devlib

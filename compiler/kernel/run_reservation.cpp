#include "compiler/kernel/run_reservation.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "compiler/common/file_names.hpp"
#include "compiler/common/text_format.hpp"
#include "compiler/common/work_files.hpp"
#include "compiler/kernel/kernel_messages.hpp"

namespace drom::kernel {
namespace {

// Numbers tried after the caller's; each one skipped is held by another run or blocked
// by a file of one of its names, so a few are enough in any real directory.
constexpr int kAttempts = 1000;
constexpr int kNumbers = 1000000;

bool name_exists(const std::string& name) {
  struct stat info {};
  return ::lstat(name.c_str(), &info) == 0 || errno != ENOENT;
}

enum class Claim { Taken, Busy, Failed };

// Creates the mark of `number` exclusively, then checks its work files; the mark goes
// again when one of them exists.
Claim claim(const std::string& number) {
  const std::string mark = run_mark_name(number);
  const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? Claim::Busy : Claim::Failed;
  ::close(fd);
  for (common::WorkFile file : common::kWorkFiles) {
    if (name_exists(common::work_file_name(file, number))) {
      ::unlink(mark.c_str());
      return Claim::Busy;
    }
  }
  return Claim::Taken;
}

}  // namespace

std::string run_mark_name(const std::string& run_number) {
  return common::make_temp_name("DKXXXXXX", run_number);
}

RunReservation::RunReservation(KernelContext& ctx) {
  const int base = static_cast<int>(::getpid() % kNumbers);
  std::string number = ctx.run_number_text;
  for (int attempt = 0;; ++attempt) {
    const Claim result = claim(number);
    if (result == Claim::Taken) break;
    if (result == Claim::Failed || attempt == kAttempts) ctx.fatal(kCouldNotOpen, run_mark_name(number));
    number = common::format("%06d", (base + attempt) % kNumbers);
  }
  number_ = number;
  mark_ = run_mark_name(number);
  ctx.run_number_text = number;
  ctx.set_na(3, ctx.run_number_text.c_str());
}

RunReservation::~RunReservation() {
  for (common::WorkFile file : common::kWorkFiles) std::remove(common::work_file_name(file, number_).c_str());
  std::remove(mark_.c_str());
}

}  // namespace drom::kernel

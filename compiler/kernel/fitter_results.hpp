#pragma once
// What a fitter leaves that passes for the compile's result: its JEDEC file, its pin and
// placement files and its timing models, named after the design. A fitter program reports
// only through its exit status and its files, and a program that was killed or failed to
// start removes nothing, so the kernel keeps the rule itself: a compile whose fitter failed
// leaves none of these files, neither this run's nor an earlier compile's, and a fitter
// program that ends with status 0 has fitted only when it wrote its JEDEC file.
//
// The files lie beside the design (the base name the output phase gives the fitter's PLA):
// every fitter writes its outputs there, whatever directory the compile runs in, so a file
// of the same name in another directory (another design's) is never taken for the result.
#include <string>
#include <vector>

#include "compiler/kernel/kernel_context.hpp"

namespace drom::kernel {

// The state of the files a fitter's JEDEC file may be, taken before the fitter starts; a
// file that is there afterwards and differs (another file, another time) was written by it.
class FitterJedecWatch {
 public:
  explicit FitterJedecWatch(const KernelContext& ctx);
  bool written() const;
  // The JEDEC file beside the design (empty when the run names no design).
  std::string path() const { return paths_.empty() ? std::string() : paths_.front(); }

 private:
  struct Stamp {
    bool exists = false;
    unsigned long long device = 0, inode = 0;
    long long seconds = 0, nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp stamp_of(const std::string& path);
  std::vector<std::string> paths_;
  std::vector<Stamp> before_;
};

// The result files of the design's fitter, beside the design: named after the source, and
// (once the parser has named them) after each of the design's names.
std::vector<std::string> fitter_result_files(const KernelContext& ctx);

// Removes them (files and links only; a directory of such a name is left alone, and so is
// the source, whatever its name).
void remove_fitter_results(const KernelContext& ctx);

}  // namespace drom::kernel

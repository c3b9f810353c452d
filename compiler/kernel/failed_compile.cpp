#include "compiler/kernel/failed_compile.hpp"

#include <cstdio>
#include <string>

#include "compiler/common/absolute_file_name.hpp"
#include "compiler/common/file_names.hpp"

namespace drom::kernel {

void remove_results_of_failed_compile(const KernelContext& ctx) {
  const std::string source = ctx.na(5) != nullptr ? ctx.na(5) : "";
  if (source.empty() || source == "&") return;
  const std::string dir = common::dir_part(source);
  if (ctx.absolute_flag) {
    std::remove(common::absolute_file_name(source).c_str());
    std::remove(common::make_out_name(dir, source, ".sim").c_str());
  }
  if (ctx.j_flag && ctx.n_flag) std::remove(common::make_out_name(dir, source, ".jed").c_str());
}

}  // namespace drom::kernel

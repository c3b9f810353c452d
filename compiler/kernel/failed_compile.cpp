#include "compiler/kernel/failed_compile.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "compiler/common/absolute_file_name.hpp"
#include "compiler/common/file_names.hpp"
#include "compiler/common/intermediate_file.hpp"
#include "compiler/common/work_files.hpp"

namespace drom::kernel {

void note_design_names(KernelContext& ctx) {
  ctx.design_names.clear();
  const std::string db = common::work_file_name(common::WorkFile::Intermediate, ctx.run_number_text);
  std::ifstream in(db, std::ios::binary);
  if (!in) return;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  try {
    for (const common::DbGroup& group : common::read_db_file(bytes.str()).groups)
      ctx.design_names.push_back(group.header.name);
  } catch (const common::IntermediateFileError&) {
    ctx.design_names.clear();  // a damaged file is the next phase's to report
  }
}

void remove_results_of_failed_compile(const KernelContext& ctx) {
  const std::string source = ctx.na(5) != nullptr ? ctx.na(5) : "";
  if (source.empty() || source == "&") return;
  const std::string dir = common::dir_part(source);
  if (ctx.absolute_flag) {
    std::remove(common::absolute_file_name(source).c_str());
    std::remove(common::make_out_name(dir, source, ".sim").c_str());
  }
  if (ctx.j_flag && ctx.n_flag) std::remove(common::make_out_name(dir, source, ".jed").c_str());
  if (ctx.n_flag) return;
  const bool hex = ctx.letters.find('h') != std::string::npos;
  const bool hl = ctx.letters.find('i') != std::string::npos;
  for (const std::string& name : ctx.design_names) {
    if (common::refused_design_name(name)) continue;  // the writers made no file of it
    if (ctx.j_flag) std::remove(common::make_out_name(dir, name, ".jed").c_str());
    if (hex) std::remove(common::make_out_name("", name, ".hex").c_str());
    if (hl) std::remove(common::make_out_name(dir, name, ".hl").c_str());
  }
}

}  // namespace drom::kernel

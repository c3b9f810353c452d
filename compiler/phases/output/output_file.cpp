#include "compiler/phases/output/output_file.hpp"

#include <cstdio>

#include "compiler/common/run_files.hpp"

namespace drom::output {

bool write_text_file(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".part";
  common::RemoveOnExit remove_temporary(temporary);
  common::FilePtr file(std::fopen(temporary.c_str(), "wb"));
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  const bool closed = std::fclose(file.release()) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) return false;
  remove_temporary.keep();
  return true;
}

}  // namespace drom::output

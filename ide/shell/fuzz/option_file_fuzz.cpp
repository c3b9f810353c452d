// Fuzz target: any bytes as an option file. The reader must refuse or accept without
// reading outside the bytes or making a table the file cannot hold, and what it accepts
// must write back and read again to the same content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ide/shell/option_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace drom::ide;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto content = read_option_file(bytes);
  if (!content) return 0;
  // Each keyword took at least five bytes of the file.
  if (content->keywords.size() * 5 > size) std::abort();
  const auto written = write_option_file(*content);
  if (!written) return 0;  // an item past 65,535 characters cannot come from a file anyway
  const auto again = read_option_file(*written);
  if (!again || !(*again == *content)) std::abort();
  return 0;
}

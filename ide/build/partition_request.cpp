/*
 * Fills the record handed to the partitioning libraries, reads its text fields back and formats
 * solution lines. The functions are independent and keep no state.
 */
#include "ide/build/partition_request.hpp"

#include <cstring>

#include "ide/build/device_choice.hpp"
#include "platform/gui/run_record_fill.hpp"

namespace drom::ide {

partition_request make_partition_request(std::uint32_t text_window, std::uint32_t list_window,
                                         std::string_view options, std::string_view design,
                                         std::string_view directory) {
  partition_request request;
  // Clears padding too, so bytes not set below are zero.
  std::memset(&request, 0, sizeof request);
  request.text_window = text_window;
  request.list_window = list_window;
  gui::put_text(request.options, options);
  gui::put_text(request.design, design);
  // The device choice file under the name the parameters dialog writes: names differ by
  // case here.
  gui::put_text(request.file, std::string(directory) + kDeviceChoiceFile);
  gui::put_text(request.directory, directory);
  return request;
}

std::string request_text(const char (&field)[256]) {
  // The bound matters for a field without a NUL: it reads as 256 characters.
  return std::string(field, strnlen(field, sizeof field));
}

std::string solution_line(std::string_view entry) {
  // Cut before trimming, so leading blanks count: five of them leave at most 55 characters.
  entry = entry.substr(0, 60);
  const auto first = entry.find_first_not_of(' ');
  // A blank entry still gives a line, an empty one.
  if (first == std::string_view::npos) return "\r\n";
  return std::string(entry.substr(first, entry.find_last_not_of(' ') - first + 1)) + "\r\n";
}

}  // namespace drom::ide

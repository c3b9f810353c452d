/*
 * Keeps the partitioner's device choice as text. The names read from the library set the box
 * order, and the checked flags run parallel to them by index, both when the text is parsed and
 * when it is written.
 */
#include "ide/build/device_choice.hpp"

#include <filesystem>
#include <sstream>

#include "compiler/common/device_library.hpp"
#include "platform/atomic_output.hpp"

namespace drom::ide {

std::vector<std::string> partition_device_names(const std::string& library) {
  std::vector<std::string> names;
  common::DeviceLibrary reader;
  if (reader.open(common::kDlInterface, library) != common::DlOpenResult::Opened) return names;
  for (const common::DirectoryEntry& entry : reader.read_directory()) {
    if (!entry.in_use() || entry.name() == "virtual") continue;
    names.push_back(entry.name());
    // Counted after the skips, so unused entries and "virtual" take up none of the 56 places.
    if (static_cast<int>(names.size()) == kDeviceBoxes) break;
  }
  return names;
}

std::vector<bool> read_device_choice(const std::string& text, const std::vector<std::string>& names) {
  std::vector<bool> checked(names.size(), false);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // getline stops at the LF and leaves the CR, which would keep "name\r" from equalling "name".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == line) checked[i] = true;
    }
  }
  return checked;
}

std::string device_choice_text(const std::vector<std::string>& names, const std::vector<bool>& checked) {
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < checked.size(); ++i) {
    if (checked[i]) text += names[i] + "\r\n";
  }
  return text;
}

bool save_device_choice(const std::string& directory, const std::string& text) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  // The result of creating the directory is not examined: if that failed, the write fails too and
  // gives the false. The names are joined without a separator, hence the required final '/'.
  return platform::write_file_atomically(directory + kDeviceChoiceFile, text);
}

}  // namespace drom::ide

#pragma once
// The device types the partitioner may use: the 56 device boxes of the partitioning
// parameters dialog carry the names of the shipped device library (boxes beyond its
// devices stay hidden), and the checked ones are kept in the device choice file
// "TEMP.DEV" of the partitioning directory, one name a line ended by CR LF, in box order.
#include <string>
#include <vector>

namespace drom::ide {

inline constexpr int kDeviceBoxes = 56;
inline constexpr char kDeviceChoiceFile[] = "TEMP.DEV";

// The names of the devices in `library` (drom.dl), in directory order, at most 56;
// "virtual", the device of device-independent runs, is no device type and is left out.
// Empty when the library cannot be read.
std::vector<std::string> partition_device_names(const std::string& library);

// Which of `names` the device choice text checks: a line names a box when it equals its
// caption exactly; other lines are ignored.
std::vector<bool> read_device_choice(const std::string& text, const std::vector<std::string>& names);

// The file's text for the checked names.
std::string device_choice_text(const std::vector<std::string>& names, const std::vector<bool>& checked);

// Writes the file in `directory` (ending with '/'), creating the directory when it is
// missing; false when it cannot be written.
bool save_device_choice(const std::string& directory, const std::string& text);

}  // namespace drom::ide

/*
 * Builds the two lines of the fitter command file as one string. The first line comes from fixed
 * text fields of the device's information block, and the second is put together from its argument
 * entries, each of which selects a file path, a device name, a directory or a literal text by its
 * type byte.
 */
#include "compiler/phases/output/runfit_file.hpp"

#include "compiler/common/argument_line.hpp"
#include "compiler/common/file_names.hpp"

namespace drom::output {
namespace {

constexpr std::size_t kAttachTextField = 23;  // char[23] at 1

}  // namespace

std::string runfit_text(const OutputDevice& device, std::string_view device_name, std::string_view source,
                        std::string_view shared_dir) {
  const common::ByteView info = device.info();
  std::string fitter_device = info.text(kInfoFitterDevice, 20);
  // The same fallback name also serves the type 4 arguments below.
  if (fitter_device.empty()) fitter_device = device_name;
  const std::string program = info.text(kInfoFitterProgram, 13);
  const std::string entry = info.text(kInfoFitterEntry, 32);

  std::string text = std::to_string(info.u8(common::info_field::kFitter)) + " ";
  text += fitter_device + " ";
  // Placeholders stand in for empty texts, so the line keeps its four words: number 3 and device D
  // alone give "3 D . ~ ".
  text += program.empty() ? std::string(".") + " " : program + " ";
  text += entry.empty() ? std::string("~") + " " : entry + " ";
  text += "\n";

  // The paths are quoted where they hold a blank, so each reaches the fitter as one word;
  // the device's own texts are written as they are.
  const std::string base =
      common::quote_argument(common::make_out_name(common::dir_part(source), source, ""));
  for (std::size_t i = 0; i < device.attach_count(); ++i) {
    const common::ByteView attach = device.attach(i);
    const std::uint8_t type = attach.u8(0);
    const std::string argument = attach.text(1, kAttachTextField);
    if (type == 1) {
      text += " " + base + ".pla";
    } else if (type == 2) {
      // The entry's own text is appended directly to the path, so it has to bring its own dot.
      text += " " + base + argument;
    } else if (type == 3) {
      text += " " + base + ".jed";
    } else if (type == 4) {
      text += " " + fitter_device;
    } else if (type == 5) {
      text += " " + argument;
    } else if (type == 6) {
      text += " " + common::quote_argument(shared_dir);
    } else {
      break;
    }
  }
  return text;
}

}  // namespace drom::output

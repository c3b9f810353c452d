/*
 * Turns the PROM words of a design group into an ASCII hex text and writes it to a .hex file.
 * write_hex checks that there are words, chooses the path and hands the text from hex_text to the
 * file writer; hex_word formats the single words. The text has address lines of up to 16 words
 * between an STX and an ETX character, followed by a checksum line.
 */
#include "compiler/phases/output/hex_file.hpp"

#include <cstdio>

#include "compiler/common/file_names.hpp"
#include "compiler/phases/output/jedec_output.hpp"
#include "compiler/phases/output/output_file.hpp"

namespace drom::output {
namespace {

constexpr std::size_t kWordsPerLine = 16;

// Bits above the width are cut off: 0x1AB prints as "AB " for width 8 and "1AB " for width 12.
// Other widths print one digit.
std::string hex_word(std::uint16_t word, unsigned width) {
  char buffer[8];
  switch (width) {
    case 8:
      std::snprintf(buffer, sizeof buffer, "%02X ", static_cast<unsigned>(word & 0xFFu));
      break;
    case 12:
      std::snprintf(buffer, sizeof buffer, "%03X ", static_cast<unsigned>(word & 0xFFFu));
      break;
    case 16:
      std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(word));
      break;
    default:
      std::snprintf(buffer, sizeof buffer, "%X ", static_cast<unsigned>(word & 0xFu));
      break;
  }
  return buffer;
}

}  // namespace

std::string hex_text(const PromWords& prom) {
  std::string text = "\x02\n";
  std::uint16_t checksum = 0;
  char buffer[16];
  for (std::size_t first = 0; first < prom.words.size(); first += kWordsPerLine) {
    // The address counts words, so the second line starts at 0010; it is cut to 16 bits and starts
    // again at 0000 after 65536 words.
    std::snprintf(buffer, sizeof buffer, "$A%04X,", static_cast<unsigned>(first & 0xFFFFu));
    text += buffer;
    for (std::size_t i = first; i < prom.words.size() && i < first + kWordsPerLine; ++i) {
      text += hex_word(prom.words[i], prom.width);
      // The sum wraps at 16 bits: 0xFFFF plus 2 gives 0001.
      checksum = static_cast<std::uint16_t>(checksum + prom.words[i]);
    }
    text += "\n";
  }
  text += "\x03\n";
  std::snprintf(buffer, sizeof buffer, "$S%04X,", static_cast<unsigned>(checksum));
  return text + buffer + std::string(40, ' ');
}

void write_hex(OutputRun& run, const GroupContext& group) {
  if (!group.prom.present) {
    run.messages.error(kInternalNoPromWords, "");
    return;
  }
  std::string path;
  if (run.options.has(kFlagNamedAfterSource)) {
    path = common::make_out_name(common::dir_part(run.source), run.source, ".hex");
  } else {
    const std::string& name = group.design.design_name;
    // The placeholder name only brings a warning and the file is still written under it, while a
    // refused name ends in a fatal message before any file is opened.
    if (name == "no_name") run.messages.warning(kHeaderNameUndefined, "hex");
    if (common::refused_design_name(name)) run.messages.fatal(kCouldNotOpen, name);
    path = common::make_out_name("", name, ".hex");
  }
  if (!write_text_file(path, hex_text(group.prom))) run.messages.fatal(kCouldNotOpen, path);
}

}  // namespace drom::output

/*
 * Checks a run's inputs and packs its settings into the fixed-size record the kernel entry takes.
 * The input check returns the first complaint, in the order library, catalogue, design file, or an
 * empty string when all three are given.
 */
#include "platform/gui/run_record_fill.hpp"

#include <cctype>
#include <cstring>

namespace drom::gui {

std::string check_run_inputs(const std::string& library, const std::string& catalogue,
                             const std::string& project) {
  if (library.empty())
    return "No library specified.  You must select a library with the Library tab from the Options, Compiler "
           "menu.";
  if (catalogue.empty())
    return "No device catalog specified.  You must select a device catalog with the compiler Options.";
  if (project.empty()) return "No Design File Specified.";
  return {};
}

namespace {

// Removes the first match in either case; the letter itself must be passed in lower case.
void erase_first(std::string& letters, char letter) {
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(letters[i])) == letter) {
      letters.erase(i, 1);
      return;
    }
  }
}

}  // namespace

std::string dep_compile_options(std::string letters, bool si_exists) {
  if (si_exists) return letters;
  // Without the si file, "SaW" becomes "aW" here and then "a"; the other letters keep their order.
  erase_first(letters, 's');
  erase_first(letters, 'w');
  return letters;
}

bool has_letter(std::string_view letters, char letter) {
  for (char c : letters)
    if (std::tolower(static_cast<unsigned char>(c)) == letter) return true;
  return false;
}

void put_text(char (&field)[256], std::string_view text) {
  // The 256th byte is kept for the terminator: 300 characters are cut to 255, while "ab" gives the
  // two letters, a null and 253 blanks.
  const std::size_t length = std::min<std::size_t>(text.size(), 255);
  std::memset(field, ' ', sizeof field);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

run_record make_run_record(const RunFields& fields) {
  run_record record{};
  // The status window's id goes into the record twice, here as a signed number and below as
  // notify.
  record.number = static_cast<std::int32_t>(fields.status_window);
  record.listbox = fields.list_box;
  record.notify = fields.status_window;
  put_text(record.progdir, fields.program_dir);
  put_text(record.options, fields.options);
  put_text(record.library, fields.library);
  put_text(record.device, fields.device);
  put_text(record.source, fields.source);
  put_text(record.reserved1, "");
  put_text(record.reserved2, "");
  put_text(record.tail, fields.tail);
  return record;
}

}  // namespace drom::gui

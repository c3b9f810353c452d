#pragma once
// The File menu's importers: converter programs outside the suite that turn another
// tool's design description into a DROM source written beside it as "<input without
// extension>.PLD". Each is run with an argument vector (the chosen path stays one
// argument, blanks and all); only the AHDL converter is also told the output name.
#include <array>
#include <string>
#include <vector>

#include "ide/shell/install_layout.hpp"

namespace drom::ide {

struct Importer {
  const char* name;      // the menu entry's object name
  const char* caption;   // the menu entry's text
  const char* title;     // the file dialog's title
  const char* filter;    // the file dialog's filter (Qt form)
  const char* program;   // the converter's file name
  bool in_parlance_dir;  // in the Parlance directory instead of the Utility directory
  bool passes_output;    // the output name is the second argument
};

const std::array<Importer, 5>& importers();
const Importer* find_importer(const std::string& name);

// The converter's full path in the installation (empty when its directory is missing).
std::string importer_program(const Importer& importer, const InstallLayout& layout);
// The design a conversion of `input` leaves: `input` without its extension, ".PLD".
std::string imported_design(const std::string& input);
// The arguments after the program's name.
std::vector<std::string> importer_arguments(const Importer& importer, const std::string& input);

}  // namespace drom::ide

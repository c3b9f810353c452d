#pragma once
// The state the IDE's windows share while the program runs: the installation layout,
// the settings, the option strings and keyword table, the chosen device, the current
// design and the counters that number the editor windows. One object, owned by the
// start-up and handed to the windows by reference.
#include <string>

#include "ide/shell/install_layout.hpp"
#include "ide/shell/option_file.hpp"
#include "ide/shell/settings.hpp"

namespace drom::ide {

struct IdeState {
  InstallLayout layout;
  IdeSettings settings;
  OptionFileContent options{startup_options(), {}};
  std::string device_name = "&";  // "&": no device chosen
  std::string design_base;        // the current design's path without extension
  // The last window number and the last untitled number handed out; both only grow, so
  // no two windows share a number and no untitled number comes twice.
  int document_counter = 0;
  int untitled_counter = 0;
  std::string find_string;  // the search text Find Next repeats
  // The other settings of the last Find or Replace: the replacement, the options (4 match
  // case, 2 whole words) and whether each replacement is asked for.
  std::string replace_string;
  int find_options = 0;
  bool prompt_on_replace = false;
  int text_color = 0;       // the plain text colour of the editor after the last load
};

}  // namespace drom::ide

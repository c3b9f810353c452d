#pragma once
// Where the installation lies, worked out once from the program's own path: the program
// sits in <root>/dromstudio/, so <root> is the parent of the program's directory. Every
// other part of the IDE finds the installation through these values. Directory values
// end with '/', the installation root excepted.
#include <string>

namespace drom::ide {

struct InstallLayout {
  std::string install_dir;    // <root>, no trailing '/'
  std::string shared_dir;     // <root>/Shared/
  std::string examples_dir;   // <root>/Examples/
  std::string parlance_dir;   // <root>/Parlance/
  std::string program_dir;    // <root>/dromstudio/
  std::string chipspl_dir;    // program dir + Chipspl/, empty when it does not exist
  std::string utility_dir;    // program dir + Utility/, empty when it does not exist
  std::string quarn_hlp_dir;  // program dir + QuarnHlp/
};

// The layout of a program at `program_path`, before the directories are tested. A
// program at the root of the file system takes the root as its installation.
InstallLayout compute_install_layout(const std::string& program_path);

// Tests the directories as start-up does: a missing Chipspl or Utility directory leaves
// its value empty. True when the shared directory exists.
bool check_install_layout(InstallLayout& layout);

}  // namespace drom::ide

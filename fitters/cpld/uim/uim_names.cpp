// Source names of the UIM tables: which names denote a source of the build, how a table
// candidate matches a name, and the two part lists of the routing recovery.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/uim/uim_model.hpp"
#include "fitters/kit/core/str.hpp"

namespace drom::cpld {

namespace {

// The copies supply the terminating null that a string_view does not guarantee and that a C-string
// comparison needs.
bool SameName(std::string_view a, std::string_view b) {
  return fitkit::StrEqual(std::string(a).c_str(), std::string(b).c_str()) != 0;
}

}  // namespace

int UimMacrocellOfName(const DeviceParams& params, std::string_view name) {
  // The shortest valid form is a letter, one digit and "p". The two count checks keep per_block
  // below at least 1, so the division cannot be by zero.
  if (name.size() < 3 || params.block_count < 1 || params.macrocell_count < params.block_count) return 0;
  const int block = std::toupper(static_cast<unsigned char>(name.front())) - 'A' + 1;
  if (block < 1 || block > params.block_count) return 0;
  std::size_t end = 1;
  int number = 0;
  // Digits stop being read once the number passes the macrocell count, so a long digit run cannot
  // overflow the int; the name is then rejected below.
  while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end])) != 0 &&
         number <= params.macrocell_count)
    number = number * 10 + (name[end++] - '0');
  if (end == 1) return 0;
  const std::string_view suffix = name.substr(end);
  if (!SameName(suffix, "p") && !SameName(suffix, "fb")) return 0;
  if (number < 1 || number > params.macrocell_count) return 0;
  const int per_block = params.macrocell_count / params.block_count;
  // With 128 macrocells in 8 blocks, per_block is 16: "B23fb" gives 22 / 16 + 1 = 2, which is B,
  // so 23 is returned, while "C23fb" gives 0.
  return (number - 1) / per_block + 1 == block ? number : 0;
}

bool UimNameIsSource(CpldRun& run, std::string_view name) {
  for (std::string_view dedicated : {"GCLK", "GCLR", "OE1", "OE2", "GND"})
    if (SameName(name, dedicated)) return true;
  return UimMacrocellOfName(run.device.params, name) != 0;
}

bool UimCandidateMatches(CpldRun& run, std::string_view candidate, std::string_view name) {
  // The names are already equal ignoring case, so testing the candidate alone settles both.
  return SameName(candidate, name) && UimNameIsSource(run, candidate);
}

fitkit::List<fitkit::List<std::string>> UimSourceLists(CpldRun& run) {
  const DeviceHooks& hooks = DevHooks(run.device);
  // At least one part must exist, or the clamp of p below would have an upper bound of -1.
  const int part_count = std::max(hooks.UimPartCount(), 1);
  std::vector<fitkit::List<std::string>> parts(static_cast<std::size_t>(part_count));
  const int count = std::min(run.device.params.uim_candidate_count, static_cast<int>(UimSourceLine{}.size()));
  int line_number = 0;
  for (const UimSourceLine& line : run.device.uim_sources) {
    // The number advances for every table line, even one that adds no name, so it stays the line's
    // table index.
    const int p = std::clamp(hooks.UimPartOfLine(line_number++), 0, part_count - 1);
    fitkit::List<std::string>& part = parts[static_cast<std::size_t>(p)];
    for (int k = 0; k < count; ++k) {
      const std::string_view name = line[static_cast<std::size_t>(k)];
      if (!UimNameIsSource(run, name)) continue;
      bool seen = false;
      for (const std::string& known : part) seen = seen || SameName(known, name);
      if (!seen) part.add(std::string(name));
    }
  }
  fitkit::List<fitkit::List<std::string>> lists;
  // Parts without names are added too, so a list's position still tells its part.
  for (fitkit::List<std::string>& part : parts) lists.add(std::move(part));
  return lists;
}

int UimGroupLimit(CpldRun& run) { return run.device.uim_group_limit; }

}  // namespace drom::cpld

// Stand-ins until the UIM model is built.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/uim/uim_model.hpp"

namespace drom::cpld {

using namespace fitkit;

bool UimLineHasSource(CpldRun& /*run*/, const UimEntry& /*entry*/, std::string_view /*name*/, int /*k*/) {
  return false;
}
int UimSourceIndex(CpldRun& /*run*/, const UimEntry& /*entry*/) { return -1; }
int UimFind(CpldRun& /*run*/, const UimEntry& /*entry*/) { return -1; }
int OeUimSourceIndex(CpldRun& /*run*/, const UimEntry& /*oe_line*/) { return -1; }
int FuseFindOeUim(CpldRun& /*run*/, const UimEntry& /*oe_line*/) { return -1; }
std::string UimPinSourceName(CpldRun& /*run*/, const McSite& /*site*/) { return {}; }
int DevOeIndex(CpldRun& /*run*/, const McSite& /*site*/) { return 0; }
bool UimAssignGlobalSource(CpldRun& /*run*/, const McSite& /*site*/) { return false; }
bool UimRouteMc(CpldRun& /*run*/, const McSite& /*site*/, bool /*assign*/, int /*form*/) { return false; }
List<List<std::string>> UimSourceLists(CpldRun& /*run*/) { return {}; }
int UimGroupLimit(CpldRun& /*run*/) { return 20; }

}  // namespace drom::cpld

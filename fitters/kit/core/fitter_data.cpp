/*
 * Collects the macrocells of one logic block that give their product terms to a site's signal, by
 * one scan of the table.
 */
#include "fitters/kit/core/fitter_data.hpp"

#include "fitters/kit/core/str.hpp"

namespace drom::fitkit {

List<const McSite*> BlockMcsOfSignal(const std::vector<McSite>& table, const McSite& site) {
  const std::string& signal =
      site.pin_signal != "--" && site.equation != 0 ? site.pin_signal : site.node_name;
  List<const McSite*> sites;
  if (signal == "--") return sites;  // no signal: no site extends it
  for (const McSite& other : table) {
    // The pointers lead into table, so they last only while it is not resized.
    if (other.block == site.block && StrEqual(other.pterm_owner.c_str(), signal.c_str())) sites.add(&other);
  }
  return sites;
}

}  // namespace drom::fitkit

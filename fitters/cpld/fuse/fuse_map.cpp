// The fuse map's steps in order; the first that fails ends it.
#include "fitters/cpld/fuse/fuse_map.hpp"

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/fuse/fuse_steps.hpp"
#include "fitters/cpld/place/site_table.hpp"

namespace drom::cpld {

bool FuseMap(CpldRun& run, const fitkit::Fct& fct) {
  // The fields the map fills start empty, also when a run maps twice.
  for (fitkit::McSite& site : Sites(run)) {
    site.pt_use = {};
    site.clock_code = site.reset_code = site.gate_kind = site.buried_polarity = 0;
    site.oe_select = 0;
  }
  const FuseLayout& layout = FuseLayoutOf(run.device.number);
  const std::vector<fitkit::List<fitkit::McSite*>> groups = BlockGroupsBuild(run);
  FuseMapContext ctx{run, fct, layout, GlobalSitesBuild(run)};
  FuseMapCreate(run, layout);
  FuseGlobalLinesPlan(ctx);
  for (const auto& group : groups)
    for (fitkit::McSite* site : group)
      if (!FuseSiteAssign(ctx, *site)) return false;
  FuseSetMcConfigs(ctx, groups);
  FuseMcConfigArea(run, layout);
  if (!FuseSetUimInputs(run, layout) || !FuseSetOeUims(run, layout)) return false;
  return FuseSetGlobalConfig(run) && FuseSetUes(run);
}

}  // namespace drom::cpld

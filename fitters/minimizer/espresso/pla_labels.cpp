// Labels of a PLA record: the empty array and the made-up names.
#include "fitters/minimizer/espresso/pla_labels.hpp"

namespace drom::espresso {

void pla_labels_alloc(const EspressoRun& run, PlaRecord& pla) {
  if (!pla.has_labels()) pla.labels.assign(static_cast<std::size_t>(run.ctx.cube.size), std::string());
}

// Only empty labels are filled, so names read from the PLA survive. With two binary variables
// followed by an output variable, parts 0 to 4 become v0.bar, v0, v1.bar, v1 and v2.0.
void pla_default_labels(const EspressoRun& run, PlaRecord& pla) {
  const auto& cs = run.ctx.cube;
  pla_labels_alloc(run, pla);
  // The allocation above acts only on a record without labels, so an array shorter than the space
  // is lengthened here before it is indexed.
  if (pla.labels.size() < static_cast<std::size_t>(cs.size))
    pla.labels.resize(static_cast<std::size_t>(cs.size));
  for (int v = 0; v < cs.num_vars; ++v) {
    const auto vi = static_cast<std::size_t>(v);
    for (int i = cs.first_part[vi]; i <= cs.last_part[vi]; ++i) {
      std::string& label = pla.labels[static_cast<std::size_t>(i)];
      if (!label.empty()) continue;
      const int index = i - cs.first_part[vi];
      std::string name = "v";
      name += std::to_string(v);
      if (v >= cs.num_binary_vars) {
        name += '.';
        name += std::to_string(index);
      } else if (index == 0) {
        name += ".bar";
      }
      label = std::move(name);
    }
  }
}

}  // namespace drom::espresso

// The control-flow, variable, expression and macro statements: not built yet. The reader
// runs without them; every statement that needs them fails at its placeholder rule.
#include "simulator/core/si_control.hpp"

namespace drom::sim {

class SiControl : public SiControlHooks {};

std::unique_ptr<SiControl> install_control_statements(SiReader& reader) {
  auto control = std::make_unique<SiControl>();
  reader.set_control(control.get());
  return control;
}

}  // namespace drom::sim

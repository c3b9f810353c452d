// The local-feedback check of family D: not made yet.
#include "compiler/phases/output/output_writers.hpp"

namespace drom::output {

bool family_d_local_feedback_faults(const DesignGroup&, const OutputDevice&, const PinIndex&,
                                    common::MessageReporter&) {
  return false;
}

}  // namespace drom::output

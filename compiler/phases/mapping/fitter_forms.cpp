#include "compiler/phases/mapping/fitter_forms.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace drom::mapping {
namespace {

// Message 28 held back for the life of the object, unless the form is the last one.
class HeldRefusal {
 public:
  HeldRefusal(MappingMessages& messages, bool hold) : messages_(messages) { messages_.hold_refusal(hold); }
  ~HeldRefusal() { messages_.hold_refusal(false); }
  HeldRefusal(const HeldRefusal&) = delete;
  HeldRefusal& operator=(const HeldRefusal&) = delete;

 private:
  MappingMessages& messages_;
};

bool ends_in_kept_xor(const NodePool& pool, std::int32_t root) {
  return is_xor(pool[root].kind) && (pool[root].flags & kNodeKeepXor) != 0;
}

// The forms the device's fitter takes for an output with the rewrite `expand`, in the
// order they are tried. The XOR form is the one k x asks for, so with those letters (the
// XOR kept already) or on an output without a sum cell (no XOR kept) it adds nothing.
std::vector<FitterForm> forms_for(const MappingDevice& device, const ExpandOptions& expand) {
  std::vector<FitterForm> forms = {FitterForm::Sum};
  if (device.fitter_reads_phase()) forms.push_back(FitterForm::Complement);
  if (device.fitter_takes_xor() && expand.has_sum_cell && !expand.xor_on_request)
    forms.push_back(FitterForm::KeptXor);
  return forms;
}

// The rewrite of the tree in `form`; message 28 when it passes the bound.
void rewrite_as(FitterForm form, NodePool& pool, std::int32_t root, ExpandOptions expand,
                MappingMessages& messages) {
  if (form == FitterForm::KeptXor) {
    // NOT nodes above an XOR root come off first, so that the root is seen as it is.
    push_complements(pool, root, messages);
    if (!is_xor(pool[root].kind)) messages.refuse_products(expand.output);
    expand.xor_on_request = true;
  }
  demorgan_expand(pool, root, expand, messages);
  // Two XOR columns with a '0' phase: the phase would apply to both and cancel.
  if (form == FitterForm::Complement && ends_in_kept_xor(pool, root)) messages.refuse_products(expand.output);
}

// Whether `form` of the tree is sure to pass the bound before anything is expanded.
bool surely_past_bound(FitterForm form, NodePool& pool, std::int32_t root, ExpandOptions expand,
                       MappingMessages& probe) {
  try {
    if (form == FitterForm::KeptXor) {
      push_complements(pool, root, probe);
      if (!is_xor(pool[root].kind)) return true;
      expand.xor_on_request = true;
    }
    demorgan_prepare(pool, root, expand, probe);
    return form == FitterForm::Complement && ends_in_kept_xor(pool, root);
  } catch (const ProductsPastBound&) {
    return true;
  }
}

bool has_xor(const common::DbEquation& equation) {
  for (const common::ExprOp& op : equation.body)
    if (op.op == common::kOpXor) return true;
  return false;
}

}  // namespace

bool every_form_surely_past_bound(const common::DbEquation& equation, const ExpandOptions& expand,
                                  const MappingDevice& device) {
  if (!has_xor(equation)) return false;
  MappingMessages probe;
  probe.set_silent(true);
  probe.hold_refusal(true);
  NodePool pool;
  ExpressionReader reader(pool, probe);
  try {
    for (const FitterForm form : forms_for(device, expand)) {
      for (const bool complement : {false, true}) {
        pool.reset();
        const ReadExpression read = reader.read(equation.body, false);
        if (read.root == kNoNode || probe.error_count() != 0) return false;
        if (complement) pool[read.root].flags ^= kNodeComplement;
        if (!surely_past_bound(form, pool, read.root, expand, probe) || probe.error_count() != 0) return false;
      }
    }
  } catch (const common::FatalError&) {
    return false;
  }
  return true;
}

bool fitter_takes_other_forms(const MappingDevice& device, const common::MappedSymbol& output) {
  return device.na8() && (device.fitter_reads_phase() || device.fitter_takes_xor()) &&
         is_output_equation(output);
}

FitterForm expand_for_fitter(NodePool& pool, ExpressionReader& reader, const common::DbEquation& equation,
                             ReadExpression& read, const PolarityDecision& decision, const ExpandOptions& expand,
                             const MappingDevice& device, MappingMessages& messages) {
  const std::vector<FitterForm> forms = forms_for(device, expand);
  for (std::size_t i = 0; i < forms.size(); ++i) {
    const FitterForm form = forms[i];
    const bool last = i + 1 == forms.size();
    try {
      const HeldRefusal held(messages, !last);
      if (i > 0) {
        pool.reset();
        read = reader.read(equation.body, false);
        if (read.root == kNoNode) messages.refuse_products(expand.output);
        if (decision.complement_root != (form == FitterForm::Complement)) pool[read.root].flags ^= kNodeComplement;
      }
      rewrite_as(form, pool, read.root, expand, messages);
      return form;
    } catch (const ProductsPastBound&) {
    }
  }
  messages.refuse_products(expand.output);
}

}  // namespace drom::mapping

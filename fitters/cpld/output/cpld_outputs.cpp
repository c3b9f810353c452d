/*
 * Adapts the driver's output stage interface to free functions: each override forwards its
 * arguments and hands back the result, so all state lives in the run passed in.
 */
#include "fitters/cpld/output/cpld_outputs.hpp"

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/fuse/fuse_map.hpp"
#include "fitters/cpld/jedec/jedec_text.hpp"
#include "fitters/cpld/report/pin_files.hpp"
#include "fitters/cpld/report/report_file.hpp"
#include "fitters/cpld/report/report_strategy.hpp"
#include "fitters/cpld/report/report_write.hpp"

namespace drom::cpld {
namespace {

class Outputs final : public OutputStage {
 public:
  // The cpld:: qualifier is needed because the member hides the free function of the same name;
  // without it this call would recurse forever.
  bool ReportOpen(CpldRun& run, const std::string& base) override { return cpld::ReportOpen(run, base); }
  void ReportStrategy(CpldRun& run, const std::string& stem) override { cpld::ReportStrategy(run, stem); }
  void ReportWrite(CpldRun& run, const fitkit::Fct& fct) override {
    // This call carries no base name, so it comes from the run's settings, which must hold it by
    // now.
    cpld::ReportWrite(run, fct, run.settings.output_base);
  }
  bool FuseMap(CpldRun& run, const fitkit::Fct& fct) override { return cpld::FuseMap(run, fct); }
  std::optional<std::string> JedecText(CpldRun& run, const std::string& base) override {
    return cpld::JedecText(run, base);
  }
  std::string PinChipText(CpldRun& run, const std::string& base) override { return PinFileWriteChip(run, base); }
  std::string PinBlockText(CpldRun& run, const std::string& base) override { return PinFileWriteBlock(run, base); }
};

}  // namespace

OutputStage& CpldOutputs() {
  // Built on the first call and shared by all callers; it has no fields, so runs cannot affect
  // each other through it.
  static Outputs outputs;
  return outputs;
}

}  // namespace drom::cpld

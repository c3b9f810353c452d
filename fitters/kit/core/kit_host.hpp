#pragma once
// What the kit asks of the fitter that drives it. The fitter overrides what it has; the
// defaults are neutral, so the kit runs on its own (tests, kit_run) with no fitter behind it.
// Data the fitter hands the kit are reached through virtuals whose defaults return storage
// of this object, so a run without a fitter still has its own.
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/kit/core/fitter_data.hpp"

namespace drom::fitkit {

struct Fct;
struct SimCell;

class KitHost {
 public:
  KitHost() { report_.stream = &report_text_; }
  virtual ~KitHost() = default;
  KitHost(const KitHost&) = delete;
  KitHost& operator=(const KitHost&) = delete;

  // Adds the signals named by the fitter's foldback, XOR, soft-buffer and node-keeping
  // properties to the Fct's inputs, so that collapsing keeps them as signals.
  virtual void FctKeepPropertyNodes(Fct& /*fct*/, int /*flag*/) {}

  // The fitter's library directory, ending in a separator: the second place where the
  // library load command looks for a library file. By default FITTERDIR followed by '/'
  // (a lone '/' when FITTERDIR is unset).
  virtual std::string FitLibraryDirectory() {
    const char* dir = std::getenv("FITTERDIR");
    return std::string(dir != nullptr ? dir : "") + "/";
  }

  // How the user of the program that drives the kit gives an input format ("edif", "eqn"),
  // for the read command's messages: the kit's own read command takes "-ifmt <format>".
  virtual std::string FormatOption(const std::string& format) { return "-ifmt " + format; }

  // The fit command's design name (the path without extension); the pin file reader
  // reads this name followed by ".pin".
  virtual std::string& FitDesignName() { return design_name_; }

  virtual FitRunSettings& RunSettings() { return settings_; }
  virtual FitterLists& Lists() { return lists_; }
  // The device resource table: all macrocells in order, then the dedicated inputs.
  virtual std::vector<McSite>& McSites() { return sites_; }
  // The fitting report; by default its stream is a text held here.
  virtual FitReport& Report() { return report_; }
  // The variable's 1-based position on the fast input-latch list, 0 when none.
  virtual int FastInlatchIndex(int /*id*/) { return 0; }

  // The output settings of SimOutputsWrite.
  virtual FitOutputSettings& OutputSettings() { return output_settings_; }

  // Timing of the post-fit model, from the selected speed grade's tables. DevNodeDelays sets
  // the delay of each input port of the cell for mode 0, 1 or 3 (see the fitter); the
  // neutral host leaves every delay 0. Setup and hold times in ns.
  virtual void DevNodeDelays(SimCell& /*cell*/, int /*mode*/) {}
  virtual int DevSetupTime() { return 0; }
  virtual int DevHoldTime() { return 0; }
  // The device and package code ("P7180C68", ...) of the current package; none for others.
  virtual std::optional<std::string> DevPackageCode() { return std::nullopt; }

  // The default report's text so far.
  std::string ReportText() const { return report_text_.str(); }

 private:
  std::string design_name_;
  FitRunSettings settings_;
  FitterLists lists_;
  std::vector<McSite> sites_;
  std::ostringstream report_text_;
  FitReport report_;
  FitOutputSettings output_settings_;
};

}  // namespace drom::fitkit

#pragma once
// The simulation of one engine run: the design's absolute file and its device, the
// simulation state, the simulation input reader, and what ties them together while the
// input is read. The reader calls this object (as its VectorSink) for every vector; the
// vector cycle calls it (as its SimTrace) for trace output; the message queue asks it (as
// its MessageHooks) where the reader stands.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/core/a_fast.hpp"
#include "simulator/core/abs_reader.hpp"
#include "simulator/core/device_model.hpp"
#include "simulator/core/jedec_vectors.hpp"
#include "simulator/core/message_queue.hpp"
#include "simulator/core/name_pool.hpp"
#include "simulator/core/order_column.hpp"
#include "simulator/core/si_control.hpp"
#include "simulator/core/si_design.hpp"
#include "simulator/core/si_reader.hpp"
#include "simulator/core/sim_listing.hpp"
#include "simulator/core/sim_state.hpp"
#include "simulator/core/v_model.hpp"
#include "simulator/core/vector_memo.hpp"
#include "simulator/engine/engine_run.hpp"

namespace drom::sim {

// The device quirks that follow from the name of the compiled design's device.
struct DeviceQuirks {
  bool p = false;  // "p1016..." and "p1020..." devices
  bool m = false;  // "p7c331", "p7c330" and the "mach" devices
};
DeviceQuirks quirks_of_device(std::string_view name);

class SimulationRun final : public MessageHooks, public VectorSink, public SimTrace {
 public:
  explicit SimulationRun(EngineRun& run);
  ~SimulationRun() override;
  SimulationRun(const SimulationRun&) = delete;
  SimulationRun& operator=(const SimulationRun&) = delete;

  // The whole simulation: device set-up, the design's fields, the state, the JEDEC
  // vectors, the reading of the simulation input. Failures end through the run's fatal
  // path; counted errors are left in the run's reporter.
  void run();

  // ---- VectorSink ----
  void initial_evaluation() override;
  void order_started(bool first_of_run) override;
  void simulate_vector(int number) override;
  void write_result_line(int number) override;
  void write_jedec_vector(int number) override;
  void layout_result_line() override;
  void build_vector_header() override;
  void write_vector_header() override;
  void forget_vector_header() override;
  void print_text_line(std::string_view text) override;
  bool force_fault(std::uint32_t id, bool high) override;

  // ---- SimTrace ----
  int level() const override;
  void text(std::string_view line) override;
  void result_line() override;
  void row(std::size_t slot, std::size_t row, std::uint8_t value) override;

  // ---- MessageHooks ----
  bool reader_active() const override;
  std::string current_line() const override;
  bool in_vector_section() const override;
  bool simulating_vector() const override { return simulating_; }
  void write_field_lines() override;
  void close_files() override;

 private:
  void setup_device();
  // The same for the engine whose model comes from the design's own symbols.
  void setup_design_symbols_device();
  bool symbol_model() const { return run_.variant == EngineVariant::DesignSymbols; }
  void enter_design_fields();
  void prepare_state();
  // The letter a column shows for its last result.
  char column_letter(const OrderColumn& column) const;

  EngineRun& run_;
  QueueFatal fatal_;
  AbsFile file_;
  DeviceModel device_;
  bool jedec_ = false;
  bool simulating_ = false;
  std::unique_ptr<SimState> state_;
  std::unique_ptr<SiDesign> design_;
  std::unique_ptr<VRun> v_;  // the symbol-driven model; null for the device-record engine
  NamePool pool_;
  OrderColumns columns_;
  std::unique_ptr<SiReader> reader_;
  std::unique_ptr<SiControl> control_;  // the control statements of the reader
  SimListing listing_;
  JedecVectors jedec_vectors_;
  VectorMemo memo_;
  std::unique_ptr<AFast> fast_;  // engine A's fast path, compiled at the first vector
  // What the fast path's vectors owe the state settled, before anything else reads it.
  void settle_fast();
};

}  // namespace drom::sim

#pragma once
// A reader run with the control statements installed and a small device behind the vector
// sink: each simulated vector records its test letters and then gives every column a
// result letter (by default the letter it was driven with), so conditions have something
// to test.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "simulator/core/si_control.hpp"
#include "simulator/core/tests/si_harness.hpp"

namespace drom::sim::testing {

class DeviceSink final : public VectorSink {
 public:
  explicit DeviceSink(OrderColumns& columns) : columns_(columns) {}
  void simulate_vector(int number) override {
    simulated.push_back(std::to_string(number) + ":" + column_letters(columns_));
    for (OrderColumn& column : columns_.columns) column.result = column.test;
    if (device) device(columns_);
  }

  std::vector<std::string> simulated;  // "number:letters"
  std::function<void(OrderColumns&)> device;

 private:
  OrderColumns& columns_;
};

inline constexpr const char* kControlHeader =
    "NAME demo; PARTNO p1; REV 01; DATE today; DESIGNER me; COMPANY co; ASSEMBLY none; LOCATION here;\n";

struct ControlRun {
  SimMessages reporter;
  StringStream console{"console"};
  SourcePosition position;
  MessageQueue messages{reporter, console, position};
  NamePool pool;
  FakeDesign design;
  OrderColumns columns;
  DeviceSink sink{columns};
  SiReader reader{messages, pool, design, sink, columns};
  std::unique_ptr<SiControl> control = install_control_statements(reader);
  int fatal = -1;

  explicit ControlRun(const std::string& symbols = "A B C D Y") {
    design.headers = {"demo", "p1", "01", "today", "me", "co", "none", "here"};
    add_fake_symbols(design, symbols);
  }

  // Reads the header followed by the text.
  void read(const std::string& text) {
    try {
      reader.read_si_text("test.si", std::string(kControlHeader) + text);
    } catch (const common::FatalError& error) {
      fatal = error.code();
    }
  }

  std::vector<std::string> message_lines() const { return numbered_lines(console.text()); }
};

}  // namespace drom::sim::testing

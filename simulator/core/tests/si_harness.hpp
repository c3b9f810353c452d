#pragma once
// A reader run in memory: a small design, a vector sink that records what the reader
// asks of the vector cycle, and the console text with the numbered messages.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "simulator/core/si_reader.hpp"
#include "simulator/core/si_tables.hpp"
#include "simulator/core/sim_messages.hpp"

namespace drom::sim::testing {

struct FakeSymbol {
  std::string name;
  std::int16_t pin = 0;
  bool inverted = false;
};

class FakeDesign final : public SiDesign {
 public:
  std::vector<FakeSymbol> symbols;
  std::vector<std::string> headers;
  int extra_symbols = 8;  // table room beyond the named symbols

  int symbol_count() const override { return static_cast<int>(symbols.size()) + extra_symbols; }
  int find_column_symbol(std::string_view name) const override {
    for (std::size_t i = 0; i < symbols.size(); ++i)
      if (symbols[i].name == name) return static_cast<int>(i);
    return -1;
  }
  std::int16_t symbol_pin(int symbol) const override {
    return symbols.at(static_cast<std::size_t>(symbol)).pin;
  }
  bool symbol_inverted(int symbol) const override {
    return symbols.at(static_cast<std::size_t>(symbol)).inverted;
  }
  std::string header_text(int index) const override {
    return static_cast<std::size_t>(index) < headers.size() ? headers[static_cast<std::size_t>(index)] : "";
  }
};

// The test letters of the columns, one per column.
inline std::string column_letters(const OrderColumns& columns) {
  std::string letters;
  for (const OrderColumn& column : columns.columns)
    letters += std::string(test_value_letter(static_cast<std::uint8_t>(column.test)));
  return letters;
}

// Symbols named by a blank-separated list, numbered on from the design's last; a leading
// '/' marks an active-low symbol.
inline void add_fake_symbols(FakeDesign& design, const std::string& names) {
  std::istringstream in(names);
  std::string name;
  while (in >> name) {
    const bool inverted = name[0] == '/';
    if (inverted) name.erase(0, 1);
    design.symbols.push_back(
        FakeSymbol{name, static_cast<std::int16_t>(design.symbols.size() + 1), inverted});
  }
}

// The numbered message lines of a console text ("[0009sa] invalid syntax:  x").
inline std::vector<std::string> numbered_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] == '[') lines.push_back(line);
  return lines;
}

class FakeSink final : public VectorSink {
 public:
  explicit FakeSink(const OrderColumns& columns) : columns_(columns) {}
  void initial_evaluation() override { ++initial_evaluations; }
  void simulate_vector(int number) override {
    simulated.push_back(std::to_string(number) + ":" + column_letters(columns_));
  }
  void write_result_line(int number) override { results.push_back(number); }
  void write_jedec_vector(int number) override { jedec.push_back(number); }
  void layout_result_line() override { ++layouts; }
  void print_text_line(std::string_view text) override { printed.emplace_back(text); }
  bool force_fault(std::uint32_t id, bool high) override {
    forced.push_back(std::to_string(id) + (high ? "H" : "L"));
    return fault_ids.count(id) != 0;
  }

  int initial_evaluations = 0;
  int layouts = 0;
  std::vector<std::string> simulated;  // "number:letters"
  std::vector<int> results;
  std::vector<int> jedec;
  std::vector<std::string> printed;
  std::vector<std::string> forced;
  std::set<std::uint32_t> fault_ids;

 private:
  const OrderColumns& columns_;
};

struct SiRun {
  SimMessages reporter;
  StringStream console{"console"};
  SourcePosition position;
  MessageQueue messages{reporter, console, position};
  NamePool pool;
  FakeDesign design;
  OrderColumns columns;
  FakeSink sink{columns};
  SiReader reader{messages, pool, design, sink, columns};
  int fatal = -1;

  // Symbols named by a blank-separated list; a leading '/' marks an active-low symbol.
  void add_symbols(const std::string& names) { add_fake_symbols(design, names); }

  void read(const std::string& text) {
    try {
      reader.read_si_text("test.si", text);
    } catch (const common::FatalError& error) {
      fatal = error.code();
    }
  }

  // The same for a test program read from a file (a window of it at a time).
  void read_file(const std::string& path) {
    try {
      reader.read_si_file(path);
    } catch (const common::FatalError& error) {
      fatal = error.code();
    }
  }

  std::vector<std::string> message_lines() const { return numbered_lines(console.text()); }
};

inline TokenList member_list(NamePool& pool, std::initializer_list<const char*> names) {
  TokenList list;
  for (const char* name : names) {
    TokenNode node;
    node.kind = si_code::kIdentifier;
    node.flags = kTokenPolarity;
    node.text = pool.intern_name(name);
    list.append(std::move(node));
  }
  return list;
}

}  // namespace drom::sim::testing

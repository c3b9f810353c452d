// The device models of the QZV7180, QZV7140 and QZV7120 builds: the invariants of their
// tables, the output-enable pin lists, the dedicated pins, the pin records, the I/O budget,
// the speed-grade delays and node sites; and the device records of the shipped library,
// which the compiler uses for these devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_checks.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/devices/device_timing.hpp"
#include "fitters/cpld/devices/fuse_layout.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/readers/tt2_reader.hpp"
#include "fitters/kit/simout/sim_model.hpp"
#include "tests/support/compiled_designs.hpp"

namespace drom::cpld {
namespace device_test {

namespace fs = std::filesystem;

const DeviceModel& Model() { return Qzv7180Device(); }
// The three builds.
const std::vector<const DeviceModel*>& Builds() {
  static const std::vector<const DeviceModel*> builds{&Qzv7180Device(), &Qzv7140Device(), &Qzv7120Device()};
  return builds;
}

std::vector<int> ToVector(const fitkit::List<int>& list) { return {list.begin(), list.end()}; }

// A run on a package, its console captured.
struct PackageRun {
  explicit PackageRun(const std::string& package, const DeviceModel& model = Model()) : run(model, console) {
    run.RunSettings().device_name = package;
  }
  std::ostringstream console;
  CpldRun run;
};

// One package of a build: macrocell rows in order (block, macrocell number), then the four
// dedicated rows; every pin within the package and on one row only, so no dedicated pin is
// on a macrocell row; the I/O budget is the macrocell pins and the four dedicated inputs;
// global clock 3, JTAG and power-down pins are macrocell pins.
void ExpectPackageInvariants(const PackageData& package, std::size_t macrocells) {
  ASSERT_EQ(package.pins.size(), macrocells + 4);
  std::set<int> pins, macrocell_pins;
  for (std::size_t k = 0; k < package.pins.size(); ++k) {
    const PackagePinRow& row = package.pins[k];
    if (k < macrocells) {
      EXPECT_EQ(row.kind, static_cast<int>(k) / 16 + 1);
      EXPECT_EQ(row.index, static_cast<int>(k) + 1);
      if (row.pin != 0) macrocell_pins.insert(row.pin);
    } else {
      EXPECT_EQ(row.kind, 0);
      EXPECT_EQ(row.index, 0);
    }
    if (row.pin == 0) continue;
    EXPECT_GE(row.pin, 1);
    EXPECT_LE(row.pin, package.pin_count);
    EXPECT_TRUE(pins.insert(row.pin).second) << "pin " << row.pin << " twice";
  }
  EXPECT_EQ(static_cast<int>(macrocell_pins.size()) + 4, package.usable_io);
  const DedicatedPins& d = package.dedicated;
  // Dedicated rows: global clock 2 (= output enable 2), global clear, output enable 1, clock 1.
  EXPECT_EQ(package.pins[macrocells].pin, d.global_clocks[1]);
  EXPECT_EQ(package.pins[macrocells + 1].pin, d.global_clear);
  EXPECT_EQ(package.pins[macrocells + 2].pin, d.oe1);
  EXPECT_EQ(package.pins[macrocells + 3].pin, d.global_clocks[0]);
  EXPECT_EQ(d.oe2, d.global_clocks[1]);
  std::vector<int> on_macrocells{d.global_clocks[2]};
  on_macrocells.insert(on_macrocells.end(), d.jtag.begin(), d.jtag.end());
  on_macrocells.insert(on_macrocells.end(), d.power_down.begin(), d.power_down.end());
  for (int pin : on_macrocells) EXPECT_TRUE(macrocell_pins.count(pin)) << "pin " << pin;
}

TEST(DeviceTables, PinsAreUniqueInsideThePackageAndAgreeWithTheFunctionTable) {
  for (const DeviceModel* build : Builds()) {
    const DeviceModel& model = *build;
    ASSERT_EQ(model.package_data.size(), model.packages.size());
    const auto macrocells = static_cast<std::size_t>(model.params.macrocell_count);
    EXPECT_EQ(model.params.macrocell_count, 16 * model.params.block_count);
    for (std::size_t p = 0; p < model.package_data.size(); ++p) {
      const PackageData& package = model.package_data[p];
      SCOPED_TRACE(std::string(model.number) + " " + std::string(package.name));
      EXPECT_EQ(package.name, model.packages[p]);
      ExpectPackageInvariants(package, macrocells);
    }
  }
}

TEST(DeviceTables, CodesBudgetsAndPinCounts) {
  struct Case {
    const char* package;
    const char* code;
    int pins, usable_io;
  } cases[] = {{"PLCC68", "P7180C68", 68, 52},
               {"PLCC84", "P7180C84", 84, 68},
               {"PQFP100", "P7180Q100", 100, 84},
               {"TQFP100", "P7180T100", 100, 84},
               {"PQFP160", "P7180Q160", 160, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.package);
    PackageRun r(c.package);
    EXPECT_EQ(r.run.host.DevPackageCode(), std::optional<std::string>(c.code));
    ASSERT_NE(DevCurrentPackage(r.run), nullptr);
    EXPECT_EQ(DevCurrentPackage(r.run)->pin_count, c.pins);
    r.run.RunSettings().jtag = false;
    EXPECT_EQ(DevIoLimit(r.run), c.usable_io);
  }
  EXPECT_EQ(PackageRun("pqfp160").run.host.DevPackageCode(), std::optional<std::string>("P7180Q160"));
  PackageRun other("PLCC44");
  EXPECT_EQ(other.run.host.DevPackageCode(), std::nullopt);
  other.run.RunSettings().jtag = false;
  EXPECT_EQ(DevIoLimit(other.run), 68);
  EXPECT_EQ(DevNumber(Model()), "7180");
  EXPECT_EQ(DevMcPin(Model(), "plcc68", 2), 10);
  EXPECT_EQ(DevMcPin(Model(), "PLCC68", 0), 0);
  EXPECT_EQ(DevMcPin(Model(), "PQFP160", 127), 137);
  EXPECT_EQ(DevMcPin(Model(), "PQFP160", 128), 0);
  EXPECT_EQ(DevMcPin(Model(), "nothing", 2), 0);
}

// The source names of the global OE table: a block letter, the macrocell number of that
// block and "p" or "fb"; or a dedicated input, "GND" or "XXXX".
TEST(DeviceTables, OeSourceNamesNameMacrocellsOfTheirBlock) {
  const std::regex form("([A-H])([0-9]+)(p|fb)");
  ASSERT_EQ(Model().oe_sources.size(), 6u);
  for (const OeSourceLine& line : Model().oe_sources) {
    for (std::string_view name : line) {
      std::cmatch m;
      const std::string text(name);
      if (!std::regex_match(text.c_str(), m, form)) {
        EXPECT_TRUE(text == "XXXX" || text == "GND" || text == "OE1" || text == "OE2") << text;
        continue;
      }
      const int macrocell = std::stoi(m[2]);
      EXPECT_EQ(m[1].str()[0] - 'A', (macrocell - 1) / 16) << text;
    }
  }
}

// Every build: the candidates of its UIM lines (40) and global OE lines (6) name a macrocell
// of the build under its own block's letter or a global name; the candidates past the
// build's count are empty. (The QZV7180's "E88fb" is the one exception, uim_model_test.)
TEST(DeviceTables, EveryBuildsCandidatesNameItsMacrocellsOrGlobals) {
  const std::regex form("([A-H])([0-9]+)(p|fb)");
  for (const DeviceModel* build : Builds()) {
    SCOPED_TRACE(std::string(build->number));
    ASSERT_EQ(build->uim_sources.size(), 40u);
    ASSERT_EQ(build->oe_sources.size(), 6u);
    const auto count = static_cast<std::size_t>(build->params.uim_candidate_count);
    std::vector<std::string> wrong;
    auto check = [&](std::span<const std::string_view> line, bool oe) {
      for (std::size_t k = 0; k < line.size(); ++k) {
        const std::string text(line[k]);
        std::cmatch m;
        if (k >= count) {
          if (!text.empty()) wrong.push_back(text);
        } else if (std::regex_match(text.c_str(), m, form)) {
          const int macrocell = std::stoi(m[2]);
          if (macrocell > build->params.macrocell_count || m[1].str()[0] - 'A' != (macrocell - 1) / 16)
            wrong.push_back(text);
        } else if (!(text == "GND" || text == "OE1" || text == "OE2" || (oe && text == "XXXX") ||
                     (!oe && (text == "GCLK" || text == "GCLR")))) {
          wrong.push_back(text);
        }
      }
    };
    for (const UimSourceLine& line : build->uim_sources) check(line, false);
    for (const OeSourceLine& line : build->oe_sources) check(line, true);
    EXPECT_EQ(wrong,
              (build->number == "7180" ? std::vector<std::string>{"E88fb"} : std::vector<std::string>{}));
  }
}

// The QZV7140 and QZV7120: package codes, pin counts, I/O budgets (36 for a name of no
// package), the build's number, and the fallback of the pin table to PLCC44.
TEST(DeviceTables, VariantCodesBudgetsAndFallback) {
  struct Case {
    const DeviceModel& model;
    const char* package;
    const char* code;
    int pins, usable_io;
  } cases[] = {
      {Qzv7140Device(), "PLCC44", "P7140C44", 44, 36},    {Qzv7140Device(), "TQFP44", "P7140T44", 44, 36},
      {Qzv7140Device(), "PLCC68", "P7140C68", 68, 52},    {Qzv7140Device(), "PLCC84", "P7140C84", 84, 68},
      {Qzv7140Device(), "PQFP100", "P7140Q100", 100, 68}, {Qzv7140Device(), "TQFP100", "P7140T100", 100, 68},
      {Qzv7120Device(), "PLCC44", "P7120C44", 44, 36},    {Qzv7120Device(), "TQFP44", "P7120T44", 44, 36}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model.number) + " " + c.package);
    PackageRun r(c.package, c.model);
    EXPECT_EQ(r.run.host.DevPackageCode(), std::optional<std::string>(c.code));
    ASSERT_NE(DevCurrentPackage(r.run), nullptr);
    EXPECT_EQ(DevCurrentPackage(r.run)->pin_count, c.pins);
    r.run.RunSettings().jtag = false;
    EXPECT_EQ(DevIoLimit(r.run), c.usable_io);
  }
  for (const DeviceModel* build : {&Qzv7140Device(), &Qzv7120Device()}) {
    SCOPED_TRACE(std::string(build->number));
    EXPECT_EQ(DevNumber(*build), std::string(build->number));
    EXPECT_EQ(build->default_package, "PLCC44");
    for (const char* other : {"PQFP160", ""}) {
      PackageRun r(other, *build);
      EXPECT_EQ(r.run.host.DevPackageCode(), std::nullopt);
      r.run.RunSettings().jtag = true;
      EXPECT_EQ(DevIoLimit(r.run), 36 - 4);
    }
    struct Fallback {
      const char* name;
      const char* warning;
    } fallbacks[] = {{"", "Warning: device not specified, defaulting to  PLCC44\n"},
                     {"PQFP160", "Warning: wrong device name, defaulting to  PLCC44\n"}};
    for (const Fallback& f : fallbacks) {
      PackageRun r(f.name, *build);
      const fitkit::List<PackagePin> records = DevPinTable(r.run);
      EXPECT_EQ(r.console.str(), f.warning);
      EXPECT_EQ(r.run.RunSettings().device_name, "PLCC44");
      EXPECT_EQ(records.count(), build->params.macrocell_count + 4);
    }
  }
  EXPECT_EQ(DevMcPin(Qzv7140Device(), "plcc44", 0), 12);
  EXPECT_EQ(DevMcPin(Qzv7140Device(), "TQFP100", 63), 85);
  EXPECT_EQ(DevMcPin(Qzv7140Device(), "TQFP100", 64), 0);
  EXPECT_EQ(DevMcPin(Qzv7120Device(), "TQFP44", 31), 18);
  EXPECT_EQ(DevMcPin(Qzv7120Device(), "TQFP44", 32), 0);
}

// The output-enable list as the device tables print it: the same pins up to the last four
// of the sixth global OE line, which the printed lists take from the neighbouring
// macrocells (PLCC84 prints 75 29 56 63 where line 6 names the pins 76 28 57 64); PLCC68
// prints none of those four. Derived by the rule, every package has 30 entries.
TEST(DeviceOePins, DerivedFromTheGlobalOeSources) {
  struct Case {
    const char* package;
    std::vector<int> printed;
    std::vector<int> line6_tail;
  } cases[] = {
      {"PLCC68",
       {68, 2, 15, 30, 39, 54, 64, 5, 49, 20, 14, 7, 56, 41, 13, 28, 57, 42, 27, 12, 65, 4, 50, 29, 19, 8},
       {61, 23, 46, 51}},
      {"PLCC84",
       {84, 2, 18, 37, 48, 67, 79, 6, 60, 25, 16, 8, 70, 51, 15, 34, 71, 52, 33, 14, 81, 4, 62, 35, 23, 9},
       {76, 28, 57, 64}},
      {"PQFP100",
       {90, 92, 11, 34, 47, 70, 85, 96, 62, 19, 9, 98, 73, 50, 8, 31, 75, 52, 29, 6, 87, 94, 64, 32, 17, 100},
       {81, 23, 58, 66}},
      {"TQFP100",
       {88, 90, 9, 32, 45, 68, 83, 94, 60, 17, 7, 96, 71, 48, 6, 29, 73, 50, 27, 4, 85, 92, 62, 30, 15, 98},
       {79, 21, 56, 64}},
      {"PQFP160",
       {140, 142, 15, 53,  68, 106, 135, 146, 97,  24, 13, 149, 110,
        72,  11,  49, 112, 78, 43,  9,   137, 144, 99, 51, 22,  151},
       {130, 29, 92, 101}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.package);
    PackageRun r(c.package);
    std::vector<int> expected = c.printed;
    expected.insert(expected.end(), c.line6_tail.begin(), c.line6_tail.end());
    EXPECT_EQ(ToVector(DevOePins(r.run)), expected);
    EXPECT_EQ(expected.size(), 30u);
    // The rule, pin by pin: each entry after OE1 and OE2 is the pin of a macrocell whose
    // pin form stands in a global OE line, in line and candidate order.
    const PackageData& package = *DevCurrentPackage(r.run);
    std::vector<int> from_sources;
    for (const OeSourceLine& line : Model().oe_sources)
      for (std::string_view name : line)
        if (name.size() > 2 && name.back() == 'p') {
          const int pin = DevMcPin(Model(), c.package, std::stoi(std::string(name.substr(1))) - 1);
          if (pin != 0) from_sources.push_back(pin);
        }
    EXPECT_EQ(from_sources.size(), 28u);  // each macrocell once, none of them buried
    EXPECT_TRUE(std::equal(from_sources.begin(), from_sources.end(), expected.begin() + 2));
    EXPECT_EQ(DevPinOfKind(r.run, kPinKindOutputEnable, 0), package.dedicated.oe1);
    EXPECT_EQ(DevPinOfKind(r.run, kPinKindOutputEnable, 1), package.dedicated.oe2);
    EXPECT_EQ(DevPinOfKind(r.run, kPinKindOutputEnable, 29), expected.back());
    EXPECT_EQ(DevPinOfKind(r.run, kPinKindOutputEnable, 30), 0);
  }
}

// The QZV7140 and QZV7120 print their output-enable lists as the rule derives them from
// their global OE tables: OE1, OE2, then 19 (QZV7140) or 12 (QZV7120) macrocell pins.
TEST(DeviceOePins, VariantListsAsPrintedAreDerived) {
  struct Case {
    const DeviceModel& model;
    const char* package;
    std::vector<int> printed;
  } cases[] = {
      {Qzv7140Device(), "PLCC44", {44, 2,  34, 28, 17, 11, 39, 6,  14, 31, 5,
                                   16, 29, 40, 4,  41, 20, 37, 25, 21, 8}},
      {Qzv7140Device(), "TQFP44", {38, 40, 28, 22, 11, 5,  33, 44, 8,  25, 43,
                                   10, 23, 34, 42, 35, 14, 31, 19, 15, 2}},
      {Qzv7140Device(), "PLCC68", {68, 2,  52, 42, 27, 17, 59, 9,  20, 49, 5,
                                   25, 44, 64, 4,  65, 32, 55, 37, 33, 14}},
      {Qzv7140Device(), "PLCC84", {84, 2,  65, 52, 33, 20, 73, 10, 25, 60, 6,
                                   31, 54, 79, 4,  81, 39, 68, 46, 41, 17}},
      {Qzv7140Device(), "PQFP100", {90, 92, 67, 50, 31, 14, 77, 100, 19, 62, 96,
                                    27, 54, 85, 94, 87, 37, 70, 44,  39, 11}},
      {Qzv7140Device(), "TQFP100", {88, 90, 65, 48, 29, 12, 75, 98, 17, 60, 94,
                                    25, 52, 83, 92, 85, 35, 68, 42, 37, 9}},
      {Qzv7120Device(), "PLCC44", {44, 2, 17, 28, 16, 29, 18, 27, 20, 25, 40, 5, 34, 11}},
      {Qzv7120Device(), "TQFP44", {38, 40, 11, 22, 10, 23, 12, 21, 14, 19, 34, 43, 28, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model.number) + " " + c.package);
    PackageRun r(c.package, c.model);
    EXPECT_EQ(ToVector(DevOePins(r.run)), c.printed);
    const PackageData& package = *DevCurrentPackage(r.run);
    EXPECT_EQ(DevOePinList(c.model, package), c.printed);
    EXPECT_EQ(DevPinOfKind(r.run, kPinKindOutputEnable, 0), package.dedicated.oe1);
    EXPECT_EQ(DevPinOfKind(r.run, kPinKindOutputEnable, 1), package.dedicated.oe2);
  }
}

TEST(DevicePins, DedicatedFunctionsByKindAndAsLists) {
  PackageRun r("tqfp100");
  EXPECT_EQ(DevPinOfKind(r.run, kPinKindGlobalClear, 0), 89);
  EXPECT_EQ(DevPinOfKind(r.run, 9, 1), 90);  // clock 2, the site table's question
  EXPECT_EQ(DevPinOfKind(r.run, 8, 0), 87);
  EXPECT_EQ(DevPinOfKind(r.run, 10, 2), 85);
  EXPECT_EQ(DevPinOfKind(r.run, 8, 3), 0);
  EXPECT_EQ(DevPinOfKind(r.run, 5, 0), 0);
  EXPECT_EQ(ToVector(DevGclkPins(r.run)), (std::vector<int>{87, 90, 85}));
  EXPECT_EQ(ToVector(DevGclrPins(r.run)), (std::vector<int>{89}));
  EXPECT_EQ(ToVector(DevJtagPins(r.run)), (std::vector<int>{4, 15, 62, 73}));
  EXPECT_EQ(ToVector(DevPowerDownPins(r.run)), (std::vector<int>{1, 41}));
  PackageRun wrong("PLCC99");
  EXPECT_EQ(DevGclkPins(wrong.run).count(), 0);
  EXPECT_EQ(DevGclrPins(wrong.run).count(), 0);
  EXPECT_EQ(DevOePins(wrong.run).count(), 0);
  EXPECT_EQ(DevJtagPins(wrong.run).count(), 0);
  EXPECT_EQ(DevPowerDownPins(wrong.run).count(), 0);
  EXPECT_EQ(DevPinOfKind(wrong.run, kPinKindGlobalClear, 0), 0);
  EXPECT_EQ(wrong.console.str(), "");
}

TEST(DevicePins, PinRecordsOfThePackage) {
  for (bool jtag : {false, true}) {
    SCOPED_TRACE(jtag ? "JTAG on" : "JTAG off");
    PackageRun r("PLCC68");
    r.run.RunSettings().jtag = jtag;
    const fitkit::List<PackagePin> records = DevPinTable(r.run);
    ASSERT_EQ(records.count(), 132);
    const std::set<int> jtag_pins{12, 19, 50, 57};
    int unavailable = 0;
    for (int k = 1; k <= records.count(); ++k) {
      const PackagePin& record = records.at(k);
      EXPECT_EQ(record.first_of_eight, k % 8 == 1) << k;
      EXPECT_EQ(record.last_of_eight, k % 8 == 0) << k;
      EXPECT_EQ(record.word, 0);
      EXPECT_EQ(record.unavailable, record.pin == 0 || (jtag && jtag_pins.count(record.pin) > 0)) << k;
      unavailable += record.unavailable;
    }
    EXPECT_EQ(unavailable, 80 + (jtag ? 4 : 0));
    EXPECT_EQ(r.console.str(), "");
  }
  struct Case {
    const char* name;
    const char* warning;
    const char* package;
  } cases[] = {{"", "Warning: device not specified, defaulting to  PLCC84\n", "PLCC84"},
               {"P7180Q100", "Warning: wrong device name, defaulting to  PLCC84\n", "PLCC84"},
               {"pqfp160", "", "PQFP160"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PackageRun r(c.name);
    const fitkit::List<PackagePin> records = DevPinTable(r.run);
    EXPECT_EQ(r.console.str(), c.warning);
    EXPECT_EQ(r.run.RunSettings().device_name, c.package);
    ASSERT_EQ(records.count(), 132);
    EXPECT_EQ(records.at(3).pin, DevMcPin(Model(), c.package, 2));
  }
}

TEST(DevicePins, MarkReservedTakesTheFirstRecordOfEachPin) {
  fitkit::List<PackagePin> records;
  for (int pin : {5, 7, 5}) records.add({.pin = pin});
  fitkit::List<int> pins;
  pins.add(5);
  pins.add(9);
  DevMarkReserved(records, pins);
  EXPECT_TRUE(records.at(1).unavailable);
  EXPECT_FALSE(records.at(2).unavailable);
  EXPECT_FALSE(records.at(3).unavailable);
}

// A design of `inputs` inputs and `outputs` outputs, `aliases` of them alias pairs.
fitkit::Fct Design(int inputs, int outputs, int aliases) {
  fitkit::Fct fct;
  for (int k = 0; k < inputs + outputs; ++k) {
    auto var = fitkit::VarNew(fitkit::kVarSimple);
    var->name = "s" + std::to_string(k);
    var->id = k + 1;
    (k < inputs ? fct.In : fct.Out).add(std::move(var));
  }
  fct.nIn = inputs;
  fct.nOut = outputs;
  if (aliases > 0) {
    fct.Wiring = std::make_unique<fitkit::ExtraWiring>();
    for (int k = 0; k < aliases; ++k) fct.Wiring->Aliases.add({"a" + std::to_string(k), "b"});
  }
  return fct;
}

TEST(DeviceIoBudget, LimitInfoAndError) {
  const std::string info =
      "Info: adder uses 95% of the pins available in device PLCC68\n"
      "  If you wish to have more pins available for future logic changes\n"
      "  Quarn  recommends using a larger device\n";
  struct Case {
    const char* name;
    int inputs, outputs, aliases;
    bool pd1, pd2;
    bool fits;
    std::string report, console;
  } cases[] = {
      // PLCC68 with JTAG and both power-down pins: 52 - 4 - 1 - 1 = 46.
      {"exactly the limit", 30, 16, 0, true, true, true, info, ""},
      {"one more", 30, 17, 0, true, true, false, "# ERROR : Design has 47 IOs.\n",
       "# ERROR : Design has 47 IOs.\n"},
      {"one more less an alias pair", 30, 17, 1, true, true, true, info, ""},
      {"96 percent of 48", 30, 16, 0, false, false, true, info, ""},
      {"95 percent of 48 or less", 30, 15, 0, false, false, true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PackageRun r("PLCC68");
    r.run.host.FitDesignName() = "adder";
    r.run.RunSettings().pd1 = c.pd1;
    r.run.RunSettings().pd2 = c.pd2;
    EXPECT_EQ(DevCheckIoCount(r.run, Design(c.inputs, c.outputs, c.aliases)), c.fits);
    EXPECT_EQ(r.run.host.ReportText(), c.report);
    EXPECT_EQ(r.console.str(), c.console);
  }
}

// A cell of `kind` with an output and `inputs` input ports; a BIBUF's fourth port (PAD) is
// an output.
fitkit::SimCell Cell(int kind, int inputs) {
  fitkit::SimCell cell;
  cell.kind = kind;
  cell.ports.add({fitkit::kSimPortOutput, "Q", "", 0});
  for (int k = 1; k <= inputs; ++k)
    cell.ports.add(
        {kind == fitkit::kSimBibuf && k == 3 ? fitkit::kSimPortOutput : fitkit::kSimPortInput, "A", "", 0});
  return cell;
}

std::vector<int> Delays(const fitkit::SimCell& cell) {
  std::vector<int> delays;
  for (int k = 2; k <= cell.ports.count(); ++k) delays.push_back(cell.ports.at(k).delay);
  return delays;
}

TEST(DeviceTiming, SpeedIndexFromTheSpeedGrade) {
  struct Case {
    int speed_grade;
    int setup, hold;
  } cases[] = {{0, 3, 2}, {1, 2, 3}, {2, 4, 4}, {3, 5, 5}, {4, 6, 6}, {5, 3, 2}, {-1, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed_grade);
    PackageRun r("PQFP100");
    r.run.RunSettings().speed_grade = c.speed_grade;
    EXPECT_EQ(r.run.host.DevSetupTime(), c.setup);
    EXPECT_EQ(r.run.host.DevHoldTime(), c.hold);
  }
}

// The QZV7140 keeps the QZV7180's delays; the QZV7120's setup, hold, buffers and registers
// 3 to 5 differ at some speed indexes.
TEST(DeviceTiming, VariantSpeedTables) {
  EXPECT_EQ(Qzv7140Device().speed, Qzv7180Device().speed);
  struct Case {
    int speed_grade;
    int setup, hold;
  } cases[] = {{0, 3, 2}, {1, 3, 3}, {2, 4, 4}, {3, 5, 5}, {4, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed_grade);
    PackageRun r("PLCC44", Qzv7120Device());
    r.run.RunSettings().speed_grade = c.speed_grade;
    EXPECT_EQ(r.run.host.DevSetupTime(), c.setup);
    EXPECT_EQ(r.run.host.DevHoldTime(), c.hold);
  }
  using namespace fitkit;
  const SpeedTables& speed = *Qzv7120Device().speed;
  SimCell reg = Cell(kSimDReg, 6);
  DevNodeDelays(speed, 4, reg, 0);
  EXPECT_EQ(Delays(reg), (std::vector<int>{0, 2, 5, 5, 7, 0}));
  SimCell tri = Cell(kSimTri, 2);
  DevNodeDelays(speed, 4, tri, 0);
  EXPECT_EQ(Delays(tri), (std::vector<int>{7, 7}));
  SimCell gate = Cell(kSimAnd, 2);
  DevNodeDelays(speed, 4, gate, 0);
  EXPECT_EQ(Delays(gate), (std::vector<int>{8, 8}));  // as the QZV7180
}

TEST(DeviceTiming, NodeDelaysByCellKindAndMode) {
  using namespace fitkit;
  struct Case {
    const char* name;
    int kind, inputs, mode, speed_index;
    std::vector<int> delays;
  } cases[] = {
      {"leaf, mode 0", kSimBuf, 1, 0, 2, {4}},  // leaf mode 0 + leaf base: 2 + 2
      {"leaf, mode 1", kSimBuf, 1, 1, 2, {1}},
      {"leaf, mode 3", kSimBuf, 1, 3, 2, {3}},
      {"leaf, mode 2 unchanged", kSimBuf, 1, 2, 2, {0}},
      {"inverter", kSimInv, 1, 0, 0, {1}},
      {"AND", kSimAnd, 3, 0, 4, {8, 8, 8}},
      {"OR of six connections", kSimOr, 5, 0, 4, {0, 0, 0, 0, 0}},
      {"OR of seven connections", kSimOr, 6, 0, 4, {1, 1, 1, 1, 1, 1}},
      {"XOR", kSimXor, 2, 0, 4, {0, 0}},
      {"D register", kSimDReg, 6, 0, 1, {0, 2, 3, 3, 5, 0}},
      {"latch", kSimLatch, 6, 0, 0, {0, 1, 2, 2, 3, 0}},
      {"TRI", kSimTri, 2, 0, 3, {5, 7}},
      {"BIBUF", kSimBibuf, 3, 0, 3, {5, 7, 0}},
      {"other kind", 99, 2, 0, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimCell cell = Cell(c.kind, c.inputs);
    EXPECT_EQ(DevNodeDelays(*Model().speed, c.speed_index, cell, c.mode), c.inputs + 1);
    EXPECT_EQ(Delays(cell), c.delays);
  }
  SimCell inverter = Cell(kSimInv, 1);
  inverter.ports.at(2).complemented_local = true;
  DevNodeDelays(*Model().speed, 4, inverter, 0);
  EXPECT_EQ(Delays(inverter), std::vector<int>{12});
}

TEST(DeviceNodes, OnlyTheFittersRangesNameASite) {
  struct Case {
    int number;
    bool site, buried;
    int macrocell;
  } cases[] = {{69, false, false, 0},  {255, false, false, 0},  {300, false, false, 0},
               {301, true, false, 1},  {428, true, false, 128}, {429, false, false, 0},
               {600, false, false, 0}, {601, true, true, 1},    {728, true, true, 128},
               {729, false, false, 0}, {45, false, false, 0},   {-1, false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const std::optional<NodeSite> site = DevNodeSite(Model(), c.number);
    ASSERT_EQ(site.has_value(), c.site);
    if (!site) continue;
    EXPECT_EQ(site->buried, c.buried);
    EXPECT_EQ(site->macrocell, c.macrocell);
  }
}

// The smaller builds: 300 + k and 600 + k up to their own macrocell count.
TEST(DeviceNodes, VariantRangesEndAtTheBuildsMacrocells) {
  EXPECT_EQ(DevNodeSite(Qzv7140Device(), 364)->macrocell, 64);
  EXPECT_FALSE(DevNodeSite(Qzv7140Device(), 365).has_value());
  EXPECT_TRUE(DevNodeSite(Qzv7140Device(), 664)->buried);
  EXPECT_FALSE(DevNodeSite(Qzv7140Device(), 665).has_value());
  EXPECT_EQ(DevNodeSite(Qzv7120Device(), 632)->macrocell, 32);
  EXPECT_FALSE(DevNodeSite(Qzv7120Device(), 333).has_value());
  EXPECT_FALSE(DevNodeSite(Qzv7120Device(), 80).has_value());  // pre-assignments renumber it
}

// The device records: one per package, compiled by `drom -j` into a ".tt2" that the kit
// reads without a message, every extension text known to the kit's reader, and the pin
// count of the fitter's package table.
std::string Field(const std::string& record, const std::string& key) {
  std::smatch m;
  const std::regex line("\\n  " + key + ": ([^ #\\n]+)");
  return std::regex_search(record, m, line) ? m[1].str() : "";
}

TEST(DeviceRecords, CompileReadAndMatchTheFittersTables) {
  const fs::path dir = fs::temp_directory_path() / ("drom_cpld_records_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "tools");
  // A fitter of that name in the current directory comes first in the kernel's search.
  for (const DeviceModel* build : Builds()) {
    const fs::path fitter = dir / ("zorn" + std::string(build->number));
    // It answers a fit with its JEDEC file, without which the kernel takes no fit.
    std::ofstream(fitter) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\n: > \"${1%.*}.jed\"\nexit 0\n";
    fs::permissions(fitter, fs::perms::owner_all);
  }
  // Each record, its build, and four macrocells with pins in each of its packages.
  struct Record {
    const char* name;
    const DeviceModel& model;
    std::array<int, 4> macrocells;
  };
  const std::array<int, 4> k7180{3, 19, 35, 67}, k7140{4, 20, 36, 52}, k7120{5, 12, 20, 28};
  const Record records[] = {
      {"qzv7180c68", Qzv7180Device(), k7180},  {"qzv7180c84", Qzv7180Device(), k7180},
      {"qzv7180q100", Qzv7180Device(), k7180}, {"qzv7180t100", Qzv7180Device(), k7180},
      {"qzv7180q160", Qzv7180Device(), k7180}, {"qzv7140c44", Qzv7140Device(), k7140},
      {"qzv7140t44", Qzv7140Device(), k7140},  {"qzv7140c68", Qzv7140Device(), k7140},
      {"qzv7140c84", Qzv7140Device(), k7140},  {"qzv7140q100", Qzv7140Device(), k7140},
      {"qzv7140t100", Qzv7140Device(), k7140}, {"qzv7120c44", Qzv7120Device(), k7120},
      {"qzv7120t44", Qzv7120Device(), k7120},
  };
  std::set<std::string> codes;
  for (const Record& r : records) {
    const char* name = r.name;
    const DeviceModel& model = r.model;
    SCOPED_TRACE(name);
    const std::string record =
        test_support::read_text(fs::path(DROM_SOURCE_DIR) / "devices" / (std::string(name) + ".yaml"));
    const std::string device_word = Field(record, "fitter_device");
    codes.insert(device_word);
    EXPECT_EQ(Field(record, "fitter_program"), "zorn" + std::string(model.number));
    EXPECT_EQ(Field(record, "nfuses"), std::to_string(FuseLayoutOf(model.number).fuse_count));
    const auto package = std::find_if(model.package_data.begin(), model.package_data.end(),
                                      [&](const PackageData& p) { return p.code == device_word; });
    ASSERT_NE(package, model.package_data.end()) << device_word;
    EXPECT_EQ(Field(record, "npins"), std::to_string(package->pin_count));
    EXPECT_EQ(std::stoi(Field(record, "npins")) + std::stoi(Field(record, "nodes")), 255);

    // Every extension text of the fitter-form PLA is one the kit's reader knows.
    std::ostringstream console;
    fitkit::KitRun kit(console);
    const std::regex text_entry("\\{name: [a-z]+, text: ([A-Z]+)\\}");
    int texts = 0;
    for (auto it = std::sregex_iterator(record.begin(), record.end(), text_entry);
         it != std::sregex_iterator(); ++it, ++texts)
      EXPECT_NE(fitkit::Tt2DotExtCode(kit, "." + (*it)[1].str()), 0) << (*it)[1];
    EXPECT_EQ(texts, 17);

    // A register design on macrocell pins of the package, its clock on global clock 1.
    const DedicatedPins& d = package->dedicated;
    auto pin = [&](int k) {
      const int p = DevMcPin(model, package->name, r.macrocells[static_cast<std::size_t>(k)] - 1);
      EXPECT_NE(p, 0);
      return std::to_string(p);
    };
    std::ofstream(dir / "counter.pld")
        << "NAME counter; PARTNO C1; REVISION A; DATE today; DESIGNER Tester; COMPANY Drom;\n"
           "ASSEMBLY Board; LOCATION U1;\n"
        << "PIN " << d.global_clocks[0] << " = clk;\nPIN " << pin(0) << " = rst;\nPIN " << pin(1)
        << " = q0;\nPIN " << pin(2) << " = q1;\nPIN " << pin(3) << " = y;\n"
        << "q0.d = !q0 & !rst;\nq1.d = (q1 $ q0) & !rst;\n[q0, q1].ck = clk;\ny = q0 & q1 # rst;\n";
    fs::remove(dir / "args.txt");
    const test_support::ProgramRun run = test_support::drom_run(dir, "j", name, "counter.pld");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(test_support::read_text(dir / "args.txt"), "counter.tt2\n-dev\n" + device_word + "\n");
    const std::string tt2 = test_support::read_text(dir / "counter.tt2");
    EXPECT_NE(tt2.find("\n#$ DEVICE  " + device_word + "\n"), std::string::npos) << tt2;
    fitkit::FctPtr fct;
    EXPECT_EQ(fitkit::Tt2Read(kit, tt2, fct), 1);
    EXPECT_EQ(console.str(), "");
    ASSERT_NE(fct, nullptr);
    std::set<std::string> names;
    for (const fitkit::VarList* list : {&fct->In, &fct->Out})
      for (const fitkit::VarPtr& var : *list) names.insert(var->name);
    for (const char* signal : {"clk", "rst", "y"}) EXPECT_TRUE(names.count(signal)) << signal << "\n" << tt2;
  }
  EXPECT_EQ(codes.size(), std::size(records));  // one record per package
  fs::remove_all(dir);
}

}  // namespace device_test
}  // namespace drom::cpld

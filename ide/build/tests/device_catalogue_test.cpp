/*
 * Compares the shipped device catalogue, an SQLite database, with the devices and pin counts of
 * the library listing, and then checks query texts and failures. The fixture opens the catalogue
 * before each of its tests, which read it mostly through rows(). Keys found in one result are
 * turned into numbers and fed to the query builders for the next. The remaining tests need no
 * shipped file: they compare query strings, or use catalogues that are closed or broken.
 */
#include "ide/build/device_catalogue.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "ide/build/catalogue_builder.hpp"
#include "ide/build/tests/library_listing.hpp"

namespace drom::ide {
namespace device_catalogue_test {

const std::string kShared = std::string(DROM_SHARED_DIR) + "/";

class Catalogue : public ::testing::Test {
 protected:
  // The path must be set before open(). A fatal failure here makes the framework skip the test
  // body, so the tests can count on an open catalogue.
  void SetUp() override {
    catalogue_.set_path(kShared + "Devices.ref");
    std::string error;
    ASSERT_TRUE(catalogue_.open(error)) << error;
  }
  // A failed query is recorded as a test failure and then looks like an empty result, so the
  // caller's loops simply do nothing.
  std::vector<CatalogueRow> rows(const std::string& text) {
    std::string error;
    auto result = catalogue_.query(text, &error);
    EXPECT_TRUE(result.has_value()) << text << ": " << error;
    return result.value_or(std::vector<CatalogueRow>{});
  }
  DeviceCatalogue catalogue_;
};

std::map<std::string, int> library_devices() { return testing::library_devices(kShared); }

// The listing is read once, at the first call. An unknown device gives -1, which matches no real
// pin count, so the comparison fails with the device's name.
int library_pins(const std::string& device) {
  static const std::map<std::string, int> devices = library_devices();
  const auto it = devices.find(device);
  return it == devices.end() ? -1 : it->second;
}

TEST_F(Catalogue, EveryMnemonicIsALibraryDeviceWithItsPins) {
  const auto mnemonics = rows("Select * From Mnemonics Order By Name");
  std::set<std::string> names;
  for (const auto& m : mnemonics) names.insert(m.at("Name"));
  // The catalogue describes every device of the shipped library, and nothing else.
  std::set<std::string> shipped;
  for (const auto& [name, pins] : library_devices()) shipped.insert(name);
  // Without a lower bound, an empty listing and an empty catalogue would agree and pass.
  EXPECT_GE(shipped.size(), 21u);
  EXPECT_EQ(names, shipped);
  for (const auto& m : mnemonics) {
    const int pins = std::stoi(m.at("PinCount"));
    EXPECT_EQ(library_pins(m.at("Name")), pins) << m.at("Name");
    // Pins 1 to n, each once.
    const auto list = rows(pin_list_query(std::stoi(m.at("PKey"))));
    std::set<int> numbers;
    for (const auto& p : list) {
      numbers.insert(std::stoi(p.at("Pin")));
      EXPECT_FALSE(p.at("Name").empty());
    }
    EXPECT_EQ(list.size(), static_cast<std::size_t>(pins)) << m.at("Name");
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(pins)) << m.at("Name");
    if (!numbers.empty()) {  // the device-independent target has no package pins
      // The set is sorted, so its ends are the smallest and largest pin. With n distinct numbers
      // from 1 to n none can be missing: for four pins, 1 2 2 4 fails on the distinct count and 1
      // 2 3 5 on the largest.
      EXPECT_EQ(*numbers.begin(), 1);
      EXPECT_EQ(*numbers.rbegin(), pins);
    }
    for (const auto& r : rows(related_mnemonics_query(std::stoi(m.at("PKey")))))
      EXPECT_TRUE(names.count(r.at("Name"))) << m.at("Name") << " -> " << r.at("Name");
    EXPECT_EQ(rows(notes_query(std::stoi(m.at("PKey")))).size(), 1u) << m.at("Name");
  }
  // SQLite keeps this number in the database file itself, so raising kCatalogueVersion calls for a
  // rebuilt Devices.ref.
  EXPECT_EQ(rows("PRAGMA user_version").front().at("user_version"), std::to_string(kCatalogueVersion));
}

TEST_F(Catalogue, ListsComeInNameOrderAndNamesIgnoreCase) {
  const auto makers = catalogue_.manufacturers();
  ASSERT_GE(makers.size(), 2u);
  for (std::size_t i = 1; i < makers.size(); ++i) EXPECT_LE(makers[i - 1].at("Name"), makers[i].at("Name"));
  EXPECT_FALSE(catalogue_.packages().empty());
  EXPECT_EQ(rows("Select * From Mnemonics Where Name = 'P22V10'").size(), 1u);
  for (const auto& device : rows("Select * From Devices"))
    EXPECT_FALSE(catalogue_.mnemonic(std::stoi(device.at("PKey"))).empty()) << device.at("Name");
  // An unknown key gives an empty name, not an error.
  EXPECT_EQ(catalogue_.mnemonic(99999), "");
}

TEST(CatalogueQueries, KeysAreWrittenAsDigits) {
  EXPECT_EQ(mnemonic_name_query(17),
            "Select Mnemonics.Name as MName From Devices Inner Join Mnemonics On Devices.MnemonicKey = "
            "Mnemonics.PKey Where Devices.PKey = 17");
  EXPECT_EQ(alternate_parts_query(3), "Select * From AlternatePartNumbers Where DeviceKey = 3 Order By PartNumber");
  EXPECT_EQ(pin_list_query(5), "Select * From PinList Where MnemonicKey = 5");
}

TEST(CatalogueQueries, ClosedOrBrokenCatalogueAnswersNothing) {
  DeviceCatalogue closed;
  EXPECT_EQ(closed.mnemonic(1), "");
  EXPECT_TRUE(closed.manufacturers().empty());
  const auto dir = std::filesystem::temp_directory_path() / ("drom_cat_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // SQLite looks at a file's header only on first access, so open() has to read something to
  // notice this text.
  std::ofstream(dir / "bad.ref") << "not a database at all, just text";
  DeviceCatalogue bad;
  bad.set_path((dir / "bad.ref").string());
  std::string error;
  EXPECT_FALSE(bad.open(error));
  EXPECT_FALSE(error.empty());
  // A broken text builds nothing and leaves no file.
  EXPECT_FALSE(build_catalogue("pin\t1\n", (dir / "x.ref").string(), error));
  // The string still holds the message from bad.open(), so this also shows that the builder
  // reported its own.
  EXPECT_NE(error.find("line 1"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "x.ref"));
  std::filesystem::remove_all(dir);
}

}  // namespace device_catalogue_test
}  // namespace drom::ide

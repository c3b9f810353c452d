#pragma once
// The device catalogue "Devices.ref", opened read-only: the lists and records the device
// selection asks for, by the query texts below. A catalogue that is not open answers
// every query with nothing.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace drom::ide {

// One record: field name to text (numbers as decimal text).
using CatalogueRow = std::map<std::string, std::string>;

// The query texts, keys written as decimal digits.
std::string mnemonic_name_query(std::int32_t device_key);
std::string device_list_query(std::int32_t package_key, std::int32_t manufacturer_key);
std::string mnemonic_record_query(std::int32_t device_key);
std::string alternate_parts_query(std::int32_t device_key);
std::string related_mnemonics_query(std::int32_t mnemonic_key);
std::string pin_list_query(std::int32_t mnemonic_key);
std::string notes_query(std::int32_t mnemonic_key);

class DeviceCatalogue {
 public:
  DeviceCatalogue() = default;
  ~DeviceCatalogue();
  DeviceCatalogue(const DeviceCatalogue&) = delete;
  DeviceCatalogue& operator=(const DeviceCatalogue&) = delete;

  void set_path(std::string path) { path_ = std::move(path); }
  const std::string& path() const { return path_; }
  // Opens the catalogue for reading; false with the database's own text in `error`.
  bool open(std::string& error);
  void close();
  bool is_open() const { return db_ != nullptr; }

  std::vector<CatalogueRow> manufacturers();  // ordered by Name
  std::vector<CatalogueRow> packages();       // ordered by Name
  // The mnemonic of a device, empty when there is none.
  std::string mnemonic(std::int32_t device_key);
  // Any query; nothing when the catalogue is not open or the query fails (`error` set).
  std::optional<std::vector<CatalogueRow>> query(const std::string& text, std::string* error = nullptr);

 private:
  std::string path_;
  sqlite3* db_ = nullptr;
};

}  // namespace drom::ide

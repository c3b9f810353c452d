/*
 * Builds the SQL texts for the device catalogue and runs them on a read-only SQLite connection.
 * The connection exists between a successful open and the next close, and query() is the one place
 * that reads records, returning them complete as text. The named lists and the mnemonic lookup are
 * built on it and turn a failure into an empty answer.
 */
#include "ide/build/device_catalogue.hpp"

#include <sqlite3.h>

namespace drom::ide {

std::string mnemonic_name_query(std::int32_t device_key) {
  // The alias MName is the field name that mnemonic() looks up, so the two must change together.
  // Keys are integers, so their digits can be joined to the text without quoting.
  return "Select Mnemonics.Name as MName From Devices Inner Join Mnemonics On Devices.MnemonicKey = "
         "Mnemonics.PKey Where Devices.PKey = " +
         std::to_string(device_key);
}

std::string device_list_query(std::int32_t package_key, std::int32_t manufacturer_key) {
  return "Select Devices.Name as DeviceName, Devices.PKey as DeviceKey From Devices Where Devices.PackageKey = " +
         std::to_string(package_key) + " And Devices.ManufacturerKey = " + std::to_string(manufacturer_key) +
         " Order By Devices.Name";
}

std::string mnemonic_record_query(std::int32_t device_key) {
  // Selecting Mnemonics.* alone makes PKey in the record the mnemonic's key and not the device's,
  // although both tables have a field of that name.
  return std::string("Select Mnemonics.* From Devices Inner Join Mnemonics On Devices.MnemonicKey = Mnemonics.PKey") +
         " Where Devices.PKey = " + std::to_string(device_key);
}

std::string alternate_parts_query(std::int32_t device_key) {
  return "Select * From AlternatePartNumbers Where DeviceKey = " + std::to_string(device_key) + " Order By PartNumber";
}

std::string related_mnemonics_query(std::int32_t mnemonic_key) {
  return "Select * From RelatedMnemonics Where MnemonicKey = " + std::to_string(mnemonic_key) + " Order By Name";
}

std::string pin_list_query(std::int32_t mnemonic_key) {
  return "Select * From PinList Where MnemonicKey = " + std::to_string(mnemonic_key);
}

std::string notes_query(std::int32_t mnemonic_key) {
  return "Select Notes From Notes Where MnemonicKey = " + std::to_string(mnemonic_key);
}

DeviceCatalogue::~DeviceCatalogue() { close(); }

bool DeviceCatalogue::open(std::string& error) {
  // Drops an earlier connection first, so after a failed open the catalogue is closed and not
  // still on the old file.
  close();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    // A file that is not a database opens; the first read tells.
    if (sqlite3_exec(db, "Select Count(*) From sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) {
      db_ = db;
      return true;
    }
  }
  // SQLite usually hands out a connection even when opening fails, and the message belongs to it,
  // so the text is copied before the close. A null connection means that none could be allocated;
  // closing null does nothing.
  error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
  sqlite3_close(db);
  return false;
}

void DeviceCatalogue::close() {
  // SQLite refuses to close a connection with unfinished statements, so query() finalizes its
  // statement on every path that prepared one. Resetting the pointer lets close be called
  // repeatedly.
  sqlite3_close(db_);
  db_ = nullptr;
}

std::optional<std::vector<CatalogueRow>> DeviceCatalogue::query(const std::string& text, std::string* error) {
  if (db_ == nullptr) return std::nullopt;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, text.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    if (error) *error = sqlite3_errmsg(db_);
    return std::nullopt;
  }
  std::vector<CatalogueRow> rows;
  int step;
  while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
    CatalogueRow row;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      const unsigned char* value = sqlite3_column_text(statement, i);
      // A NULL field becomes an empty string and cannot be told from empty text. Should two
      // columns share a name, the later one replaces the earlier in the row.
      row[sqlite3_column_name(statement, i)] = value ? reinterpret_cast<const char*>(value) : "";
    }
    rows.push_back(std::move(row));
  }
  // The loop also ends on an error. Rows read until then are discarded, so a caller gets the full
  // result or nothing.
  if (step != SQLITE_DONE) {
    if (error) *error = sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    return std::nullopt;
  }
  sqlite3_finalize(statement);
  return rows;
}

std::vector<CatalogueRow> DeviceCatalogue::manufacturers() {
  return query("Select * From Manufacturers Order By Name").value_or(std::vector<CatalogueRow>{});
}

std::vector<CatalogueRow> DeviceCatalogue::packages() {
  return query("Select * From Packages Order By Name").value_or(std::vector<CatalogueRow>{});
}

std::string DeviceCatalogue::mnemonic(std::int32_t device_key) {
  const auto rows = query(mnemonic_name_query(device_key));
  if (!rows || rows->empty()) return {};
  return rows->front().at("MName");
}

}  // namespace drom::ide

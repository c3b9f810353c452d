/*
 * Turns the catalogue's text into an SQLite database. build_catalogue opens a Database under a
 * temporary name, and fill creates the tables, inserts one row for each record line inside a
 * single transaction, and sets the version after the commit. The first field of a line picks its
 * entry in kinds(), which gives the insert statement and the number of fields the line must have.
 * The first failure ends the work, and its text travels back through `error`.
 */
#include "ide/build/catalogue_builder.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

namespace drom::ide {

namespace {

// NOCASE folds ASCII letters only. With UNIQUE on the mnemonic's name it makes a second record
// fail when it differs only in case, as "p16l8" and "P16L8" do.
constexpr const char* kSchema = R"(
CREATE TABLE Manufacturers (PKey INTEGER PRIMARY KEY, Name TEXT NOT NULL COLLATE NOCASE);
CREATE TABLE Packages (PKey INTEGER PRIMARY KEY, Name TEXT NOT NULL COLLATE NOCASE);
CREATE TABLE Mnemonics (PKey INTEGER PRIMARY KEY, Name TEXT NOT NULL UNIQUE COLLATE NOCASE,
                        PinCount INTEGER NOT NULL, SpecialOptions TEXT NOT NULL DEFAULT '');
CREATE TABLE Devices (PKey INTEGER PRIMARY KEY, Name TEXT NOT NULL COLLATE NOCASE,
                      ManufacturerKey INTEGER NOT NULL REFERENCES Manufacturers(PKey),
                      PackageKey INTEGER NOT NULL REFERENCES Packages(PKey),
                      MnemonicKey INTEGER NOT NULL REFERENCES Mnemonics(PKey));
CREATE TABLE AlternatePartNumbers (DeviceKey INTEGER NOT NULL REFERENCES Devices(PKey),
                                   PartNumber TEXT NOT NULL COLLATE NOCASE);
CREATE TABLE RelatedMnemonics (MnemonicKey INTEGER NOT NULL REFERENCES Mnemonics(PKey),
                               Name TEXT NOT NULL COLLATE NOCASE);
CREATE TABLE PinList (MnemonicKey INTEGER NOT NULL REFERENCES Mnemonics(PKey), Pin INTEGER NOT NULL,
                      Name TEXT NOT NULL, UNIQUE (MnemonicKey, Pin));
CREATE TABLE Notes (MnemonicKey INTEGER NOT NULL REFERENCES Mnemonics(PKey), Notes TEXT NOT NULL);
)";

// Each kind: its table's insert and how many fields it takes.
struct Kind {
  const char* insert;
  // The kind's own name is not counted: a pin has 3 fields, so its line has 4 parts.
  int fields;
};

// The map is built on the first call and shared afterwards, so an iterator from one call can be
// compared with end() from another. Each entry's count must equal the number of placeholders in
// its statement.
const std::map<std::string, Kind>& kinds() {
  static const std::map<std::string, Kind> table = {
      {"manufacturer", {"INSERT INTO Manufacturers VALUES (?1, ?2)", 2}},
      {"package", {"INSERT INTO Packages VALUES (?1, ?2)", 2}},
      {"mnemonic", {"INSERT INTO Mnemonics VALUES (?1, ?2, ?3, ?4)", 4}},
      {"device", {"INSERT INTO Devices VALUES (?1, ?2, ?3, ?4, ?5)", 5}},
      {"altpart", {"INSERT INTO AlternatePartNumbers VALUES (?1, ?2)", 2}},
      {"related", {"INSERT INTO RelatedMnemonics VALUES (?1, ?2)", 2}},
      {"pin", {"INSERT INTO PinList VALUES (?1, ?2, ?3)", 3}},
      {"note", {"INSERT INTO Notes VALUES (?1, ?2)", 2}},
  };
  return table;
}

// Empty parts are kept, so n tabs give n + 1 parts: "a\t\tb" gives "a", "" and "b". Even an empty
// line gives one part, so the first may be read unchecked.
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    // On the last part tab is npos; the length is then still past the end, and substr cuts it
    // there.
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

class Database {
 public:
  explicit Database(const std::string& path) {
    // SQLite usually hands back a handle even when opening fails. It carries the error text and
    // still has to be closed by the destructor; it is null only when no memory was left for it.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      error_ = db_ ? sqlite3_errmsg(db_) : "cannot open " + path;
  }
  ~Database() { sqlite3_close(db_); }
  bool exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // The message belongs to SQLite, so it is copied before it is freed.
    error_ = message ? message : "error";
    sqlite3_free(message);
    return false;
  }
  // `fields` must hold the kind's name and then kind.fields values; fill checks this before the
  // call, as nothing here does.
  bool insert(const Kind& kind, const std::vector<std::string>& fields) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, kind.insert, -1, &statement, nullptr) != SQLITE_OK) {
      error_ = sqlite3_errmsg(db_);
      return false;
    }
    for (int i = 0; i < kind.fields; ++i) {
      // Parameters count from 1 and part 0 is the kind's name, so the value for ?1 is part 1.
      std::string value = fields[static_cast<std::size_t>(i) + 1];
      if (value == "-") value.clear();  // an empty field
      // `value` dies with each turn of the loop, so SQLite must take its own copy
      // (SQLITE_TRANSIENT). Everything is bound as text; an INTEGER column turns "44" into the
      // number 44 by its affinity.
      sqlite3_bind_text(statement, i + 1, value.c_str(), -1, SQLITE_TRANSIENT);
    }
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    if (!done) error_ = sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    return done;
  }
  const std::string& error() const { return error_; }
  bool ok() const { return error_.empty(); }

 private:
  sqlite3* db_ = nullptr;
  std::string error_;
};

bool fill(Database& db, const std::string& text, std::string& error) {
  if (!db.ok() || !db.exec(kSchema) || !db.exec("BEGIN")) {
    error = db.error();
    return false;
  }
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = split_tabs(line);
    const auto kind = kinds().find(fields[0]);
    // The end test comes first, since an unknown kind has no count to compare.
    if (kind == kinds().end() || static_cast<int>(fields.size()) != kind->second.fields + 1) {
      error = "line " + std::to_string(number) + ": not a catalogue record";
      return false;
    }
    if (!db.insert(kind->second, fields)) {
      error = "line " + std::to_string(number) + ": " + db.error();
      return false;
    }
  }
  const std::string version = "PRAGMA user_version = " + std::to_string(kCatalogueVersion);
  if (!db.exec("COMMIT") || !db.exec(version.c_str())) {
    error = db.error();
    return false;
  }
  return true;
}

}  // namespace

bool build_catalogue(const std::string& text, const std::string& path, std::string& error) {
  // The process id keeps simultaneous builds apart, and staying in the target's directory lets the
  // rename replace the target in one step.
  const std::string temporary = path + "." + std::to_string(::getpid()) + ".part";
  // A leftover database under this name would make CREATE TABLE fail.
  std::remove(temporary.c_str());
  bool built = false;
  {
    // The inner block closes the database before the file is renamed or removed.
    Database db(temporary);
    built = fill(db, text, error);
  }
  if (built && std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot rename " + temporary + " to " + path;
    built = false;
  }
  if (!built) std::remove(temporary.c_str());
  return built;
}

}  // namespace drom::ide

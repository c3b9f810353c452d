#pragma once
// Builds the device catalogue "Devices.ref" (an SQLite database) from its text form: one
// record a line, the kind and its fields separated by tabs (see data/catalogue/). Names
// compare without regard to case; the schema's version is PRAGMA user_version.
#include <string>

namespace drom::ide {

inline constexpr int kCatalogueVersion = 1;

// Writes the database to `path` through a temporary file renamed on success. False with
// `error` set (the line at fault, or the database's own text) when nothing was written.
bool build_catalogue(const std::string& text, const std::string& path, std::string& error);

}  // namespace drom::ide

/*
 * Composes the text page about one device from several catalogue queries. The device key leads to
 * its mnemonic record, whose own key then selects the related mnemonics, pins and notes; only the
 * alternate part numbers go by the device key.
 */
#include "ide/build/device_info.hpp"

#include <cstdio>

namespace drom::ide {

namespace {

std::vector<CatalogueRow> rows(DeviceCatalogue& catalogue, const std::string& text) {
  // A failed query or a closed catalogue counts as no records, so the page is still composed, with
  // "None" or blank parts.
  return catalogue.query(text).value_or(std::vector<CatalogueRow>{});
}

std::string field(const CatalogueRow& row, const char* name) {
  const auto it = row.find(name);
  return it == row.end() ? std::string() : it->second;
}

// "Title:  " then each value followed by ", " ("None" without any), less the last two.
std::string listed(const std::string& title, const std::vector<CatalogueRow>& records, const char* name) {
  std::string text = title;
  for (const CatalogueRow& r : records) text += field(r, name) + ", ";
  if (records.empty()) text += "None, ";
  // The text ends with ", " here even without records, so exactly the last separator is cut:
  // "None, " becomes "None".
  text.resize(text.size() - 2);
  return text;
}

}  // namespace

std::string device_info_page(DeviceCatalogue& catalogue, std::int32_t device_key) {
  const std::string eol = "\r\n";
  std::string header;
  // Stays 0 when the device has no mnemonic record; the header is then empty and the later queries
  // ask for key 0.
  std::int32_t mnemonic_key = 0;
  const auto mnemonic = rows(catalogue, mnemonic_record_query(device_key));
  if (!mnemonic.empty()) {
    const CatalogueRow& m = mnemonic.front();
    const std::string options = field(m, "SpecialOptions");
    header = "Mnemonic:  " + field(m, "Name") + eol + "Pin Count:  " + field(m, "PinCount") + eol +
             "Special Options:  " + (options.empty() ? "None" : options);
    std::string key = "0";  // an empty key reads as 0
    // The leading zero does not alter a key, as stol reads decimal by default: "017" gives 17.
    key += field(m, "PKey");
    mnemonic_key = static_cast<std::int32_t>(std::stol(key));
  }
  const std::string alternates =
      listed("Alternate Part Numbers:  ", rows(catalogue, alternate_parts_query(device_key)), "PartNumber");
  const std::string related = listed("Related Mnemonics:  ", rows(catalogue, related_mnemonics_query(mnemonic_key)), "Name");
  std::string pins = "Pin#     Function" + eol;
  for (const CatalogueRow& p : rows(catalogue, pin_list_query(mnemonic_key))) {
    char number[16];
    // Right-aligns the pin in three places, "7" becoming two blanks and 7, so the function names
    // line up. Longer pin texts are kept up to the 15 characters the buffer holds.
    std::snprintf(number, sizeof number, "%3s", field(p, "Pin").c_str());
    pins += "   " + std::string(number) + "     " + field(p, "Name") + eol;
  }
  const auto notes = rows(catalogue, notes_query(mnemonic_key));
  // Only the first notes record is shown.
  const std::string note = notes.empty() ? std::string() : field(notes.front(), "Notes");
  const std::string stars(50, '*');
  return header + eol + alternates + eol + related + eol + eol + stars + eol + pins + eol + stars + eol +
         "Device Notes:" + eol + note;
}

}  // namespace drom::ide

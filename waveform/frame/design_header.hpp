#pragma once
// The header items of a design source as the Design Properties dialog takes them over:
// each line without its comments and blanks is matched against the keywords in order
// (Name, PartNo, Revision, Rev, Date, Designer, Company, Location, Device, Assembly) by
// its first letters in any case; the value is the rest, trimmed, and when it holds a ";"
// anywhere its last character is dropped. Device and Assembly fill only a field that is
// not empty.
#include <string>
#include <string_view>

namespace drom::wavoria {

struct DesignFields {
  std::string name = "Name";
  std::string part_no = "00";
  std::string date;
  std::string revision = "01";
  std::string designer = "Engineer";
  std::string company;
  std::string assembly = "None";
  std::string location = "None";
  std::string device = "virtual";
};

// Applies one line of the design source; false when no keyword took it.
bool apply_header_line(DesignFields& fields, std::string_view line);

// OK's checks of the design name: the message that refuses it, or empty.
std::string check_design_name(const std::string& name);

}  // namespace drom::wavoria

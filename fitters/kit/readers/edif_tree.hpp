#pragma once
// The in-memory form of an EDIF 2 0 0 (level 0) netlist as the netlist reader parses it.
// Every identifier of the file is numbered through the reading's name table (compared
// ignoring case, a leading '&' before a letter dropped); the records hold these numbers,
// 0 meaning absent. The external name of a rename (its quoted text) is numbered the same way.
#include <memory>
#include <string>

#include "fitters/kit/core/list.hpp"
#include "fitters/kit/core/name_table.hpp"

namespace drom::fitkit {

inline constexpr int kEdifViewNetlist = 1, kEdifViewBehavior = 4;
inline constexpr int kEdifNoDirection = 0, kEdifInput = 2, kEdifOutput = 3, kEdifInout = 5;
inline constexpr int kEdifPropInteger = 0, kEdifPropBoolean = 1, kEdifPropString = 2;

struct EdifProperty {
  std::string name;
  std::string external;
  int type = kEdifPropString;
  std::string value = "*";  // "*" when empty
};

struct EdifPort {
  int name = 0;
  int external = 0;
  int direction = kEdifNoDirection;
  List<EdifProperty> properties;
  int array_size = 0;  // 0 for a plain port
};

struct EdifConnector {
  int port = 0;
  int instance = 0;  // 0: a port of the enclosing cell
};

struct EdifNet {
  int name = 0;
  int external = 0;
  long criticality = 0;
  List<EdifConnector> connectors;
  List<EdifProperty> properties;
};

struct EdifInstance {
  int name = 0;
  int external = 0;
  int dont_touch = 0;
  int view_ref = 0;
  int cell_ref = 0;
  int library_ref = 0;  // the enclosing library's name when the file gives none
  List<EdifProperty> properties;
};

struct EdifContents {
  List<EdifInstance> instances;
  List<EdifNet> nets;
};

struct EdifView {
  int name = 0;
  int type = kEdifViewNetlist;
  List<EdifPort> ports;
  std::unique_ptr<EdifContents> contents;  // none for a leaf cell
};

struct EdifCell {
  int name = 0;
  int external = 0;
  std::unique_ptr<EdifView> view;  // the NETLIST view, or none
  List<EdifProperty> properties;
};

struct EdifLibrary {
  int name = 0;
  int external = 0;
  int level = 0;
  List<std::unique_ptr<EdifCell>> cells;
};

struct EdifDesign {
  int name = 0;
  int cell_ref = 0;
  int library_ref = 0;
};

struct EdifRoot {
  int name = 0;
  int version = 200;
  int level = 0;
  List<std::unique_ptr<EdifLibrary>> libraries;
  List<EdifDesign> designs;
  NameTable names;
};

// The text of a name number ("" for 0 or an unknown number).
inline const std::string& EdifName(const EdifRoot& root, int id) {
  static const std::string none;
  return id >= 1 && id <= root.names.names.count() ? root.names.names.at(id) : none;
}

}  // namespace drom::fitkit

#pragma once
// A cell library as the entity table holds it. The library reader and its load command
// fill it in; until then an entity of this type only carries its name.
#include <memory>
#include <string>

namespace drom::fitkit {

struct CellLibrary {
  std::string name;
};
using CellLibraryPtr = std::unique_ptr<CellLibrary>;

}  // namespace drom::fitkit

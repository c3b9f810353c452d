/*
 * Keeps the run's named objects in a fixed range of slots and finds them by linear search. A
 * slot's type decides whether it is free: EntityTableInit marks the slots empty, EntityFindFree
 * picks the first empty one without reserving it, and EntitySet fills it. Lookups by name and
 * expected type go through EntityReadFromSymbName, which hands out a pointer into the slot, so the
 * table stays the owner.
 */
#include "fitters/kit/fct/entity_table.hpp"

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"

namespace drom::fitkit {
namespace {

EntitySlot& SlotAt(KitRun& run, int slot) { return run.entities[static_cast<std::size_t>(slot)]; }

}  // namespace

void EntityTableInit(KitRun& run) {
  for (int i = 0; i < kEntitySlots; ++i) {
    EntitySlot& entry = SlotAt(run, i);
    entry.symbolic_name.clear();
    entry.name.clear();
    entry.slot = i < kFirstNamedEntity ? i : 0;
    entry.type = kEntityEmpty;
    entry.object = std::monostate{};
  }
}

int EntityFindByName(KitRun& run, const char* name, int& type) {
  if (name != nullptr) {
    for (int i = kFirstNamedEntity; i < kEntitySlots; ++i) {
      if (StrCmp(SlotAt(run, i).symbolic_name.c_str(), name) == 0) {
        type = SlotAt(run, i).type;
        return i;
      }
    }
  }
  type = kEntityEmpty;
  return -1;
}

int EntityFindFree(KitRun& run, int& slot) {
  slot = 0;
  for (int i = kFirstNamedEntity; i < kEntitySlots; ++i) {
    if (SlotAt(run, i).type == kEntityEmpty) {
      slot = i;
      break;
    }
  }
  return slot;
}

// Type and object are not compared, so the caller must pass a matching pair. Storing kEntityEmpty
// in a named slot makes it free for EntityFindFree again.
void EntitySet(KitRun& run, int slot, const std::string& symbolic_name, const std::string& name, int type,
               EntityObject object) {
  if (slot < 0 || slot >= kEntitySlots) {
    MsgPrintCode(run, 12, "EntitySet");
    return;
  }
  EntitySlot& entry = SlotAt(run, slot);
  entry.object = std::monostate{};  // the previous object goes first
  entry.symbolic_name = symbolic_name;
  entry.name = name;
  entry.type = type;
  entry.object = std::move(object);
}

std::string EntityTypeName(int type) {
  switch (type) {
    case kEntityFct:
      return "FCT";
    case kEntityLib:
      return "LIB";
    default:
      return "Unknown Type";
  }
}

int EntityReadFromSymbName(KitRun& run, const char* name, int type, int& found_type, EntityObject*& object,
                           int& slot, bool report) {
  object = nullptr;
  if (type != kEntityFct && type != kEntityLib) {
    if (report) MsgPrint(run, "ERROR - EntityReadFromSymbName (bad value for ExternalType)\n");
    return 0;
  }
  // An empty name must not reach the search: unused slots have empty symbolic names and would
  // compare equal to it.
  if (name != nullptr && *name != '\0') {
    slot = EntityFindByName(run, name, found_type);
    if (slot < 0) {
      if (report) MsgPrintCode(run, 7, name);
      return 0;
    }
  } else {
    // The type check below applies here too: right after EntityTableInit the current slot is still
    // empty, so the call fails with "Unknown Type".
    slot = type == kEntityFct ? kCurrentFctSlot : kCurrentLibSlot;
    found_type = SlotAt(run, slot).type;
  }
  if (found_type != type) {
    if (report) MsgPrintCode(run, 6, EntityTypeName(found_type));
    return 0;
  }
  object = &SlotAt(run, slot).object;
  return 1;
}

int EntityGet(KitRun& run, const char* name, int type, int& found_type, EntityObject*& object, int& slot) {
  return EntityReadFromSymbName(run, name, type, found_type, object, slot, true);
}

}  // namespace drom::fitkit

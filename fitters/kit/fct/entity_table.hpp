#pragma once
// The entity table: the named objects of a run (function systems and cell libraries) in
// 1,500 slots of the run, so that one command can read a design into an entity and a later
// one find it by name. Slot 1 holds the current unnamed Fct, slot 2 the current unnamed
// library; named entities take slots 4 to 1499. A slot owns its object: storing another
// releases the one before.
#include <string>

#include "fitters/kit/core/kit_run.hpp"

namespace drom::fitkit {

using EntityObject = decltype(EntitySlot::object);

inline constexpr int kFirstNamedEntity = 4;
inline constexpr int kCurrentFctSlot = 1;
inline constexpr int kCurrentLibSlot = 2;

// Every slot empty (no names, type 5, no object); slots 0 to 3 carry their numbers.
void EntityTableInit(KitRun& run);

// The slot of slots 4 to 1499 whose symbolic name is `name` (ignoring case), with its type;
// -1 with type 5 when there is none (or no name).
int EntityFindByName(KitRun& run, const char* name, int& type);

// The first slot from 4 of type 5, also through `slot`; 0 when the table is full.
int EntityFindFree(KitRun& run, int& slot);

// Releases the slot's object and stores the two names, the type and the new object. A slot
// outside the table prints internal error 12 and stores nothing.
void EntitySet(KitRun& run, int slot, const std::string& symbolic_name, const std::string& name, int type,
               EntityObject object);

// "FCT" for 2, "LIB" for 3, "Unknown Type" for any other type.
std::string EntityTypeName(int type);

// The entity named `name` (or, with no name, the current Fct for type 2 and the current
// library for type 3), which must be of `type` (2 or 3): 1 with its object, type and slot;
// 0 otherwise, after a message when `report` is set (the bad-type text, message 7 with the
// name, or message 6 with the name of the slot's type).
int EntityReadFromSymbName(KitRun& run, const char* name, int type, int& found_type, EntityObject*& object,
                           int& slot, bool report);

// EntityReadFromSymbName with the messages on.
int EntityGet(KitRun& run, const char* name, int type, int& found_type, EntityObject*& object, int& slot);

}  // namespace drom::fitkit

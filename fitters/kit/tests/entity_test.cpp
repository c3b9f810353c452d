// The entity table: free slots, lookup by name ignoring case, type checks with their
// messages, and a slot that owns its object.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fitters/kit/fct/entity_table.hpp"

namespace drom::fitkit {
namespace entity_test {

// Each test builds its own KitRun, fills chosen slots through EntitySet and checks what the table
// calls return, write to their out parameters and print. The two helpers here make heap objects
// that carry just a name, so a test can tell which object a slot holds; their ownership moves into
// EntitySet. Tests that check messages pass a string stream to KitRun and read it back as the
// console.
FctPtr NamedFct(const char* name) {
  auto fct = std::make_unique<Fct>();
  fct->name = name;
  return fct;
}

CellLibraryPtr NamedLibrary(const char* name) {
  auto library = std::make_unique<CellLibrary>();
  library->name = name;
  return library;
}

TEST(KitEntity, AFreshTableIsEmptyWithTheFirstFourSlotsNumbered) {
  KitRun run;
  // Slot 7 is filled before the init call, so the loop shows that init clears a used slot and not
  // just a new table.
  EntitySet(run, 7, "x", "x.tt2", kEntityFct, NamedFct("x"));
  EntityTableInit(run);
  for (int i = 0; i < kEntitySlots; ++i) {
    const EntitySlot& slot = run.entities[static_cast<std::size_t>(i)];
    EXPECT_EQ(slot.type, kEntityEmpty);
    // Slot 3 carries number 3, while slot 4 and those above carry 0 until they are set.
    EXPECT_EQ(slot.slot, i < 4 ? i : 0);
    EXPECT_TRUE(slot.symbolic_name.empty() && slot.name.empty());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(slot.object));
  }
}

TEST(KitEntity, FreeSlotsStartAtFourAndAFullTableGivesZero) {
  KitRun run;
  int slot = -1;
  EXPECT_EQ(EntityFindFree(run, slot), 4);
  EXPECT_EQ(slot, 4);
  EntitySet(run, 4, "a", "a.tt2", kEntityFct, NamedFct("a"));
  // Leaving a gap at 5 shows that the lowest free slot wins, not the one after the last used.
  EntitySet(run, 6, "c", "c.tt2", kEntityFct, NamedFct("c"));
  EXPECT_EQ(EntityFindFree(run, slot), 5);
  // Only the type is written, and most of these slots still hold no object: a slot counts as taken
  // by its type alone. The result 0 can't be mistaken for a free slot, as the search starts at 4.
  for (int i = 4; i < kEntitySlots; ++i) run.entities[static_cast<std::size_t>(i)].type = kEntityLib;
  EXPECT_EQ(EntityFindFree(run, slot), 0);
  EXPECT_EQ(slot, 0);
}

TEST(KitEntity, LookupByNameIgnoresCaseAndOnlySearchesTheNamedSlots) {
  KitRun run;
  int type = 0;
  EXPECT_EQ(EntityFindByName(run, "design", type), -1);  // all empty: nothing past slot 1499
  EXPECT_EQ(type, kEntityEmpty);
  // Slot 1 lies below the searched range, so its name is not found further down although it
  // matches exactly.
  EntitySet(run, 1, "current", "", kEntityFct, NamedFct("current"));
  EntitySet(run, 1499, "Design", "design.tt2", kEntityFct, NamedFct("design"));
  EXPECT_EQ(EntityFindByName(run, "DESIGN", type), 1499);
  EXPECT_EQ(type, kEntityFct);
  EXPECT_EQ(EntityFindByName(run, "current", type), -1);
  EXPECT_EQ(EntityFindByName(run, nullptr, type), -1);
}

TEST(KitEntity, TypeNames) {
  const std::pair<int, const char*> cases[] = {
      {2, "FCT"}, {3, "LIB"}, {5, "Unknown Type"}, {0, "Unknown Type"}};
  for (const auto& [type, name] : cases) EXPECT_EQ(EntityTypeName(type), name);
}

// A null or empty name selects the current entity: slot 1 for type 2, slot 2 for type 3. A type
// mismatch returns 0 yet still gives the slot and the type found there, and the message names that
// found type, not the requested one.
TEST(KitEntity, ReadingAnEntityChecksItsNameAndType) {
  struct Case {
    const char* name;
    int type;
    bool report;
    int result;
    // A name not found gives type 5 and slot -1; -9 means the call returned before writing either.
    int found_type;
    int slot;
    const char* printed;
  } cases[] = {
      {nullptr, 3, true, 1, 3, 2, ""},
      {nullptr, 2, true, 1, 2, 1, ""},
      {"", 2, true, 1, 2, 1, ""},
      {"design", 2, true, 1, 2, 4, ""},
      {"QUARN", 3, true, 1, 3, 5, ""},
      {"quarn", 2, true, 0, 3, 5, "Error - Entity type mismatch for requested function : LIB\n"},
      {"quarn", 2, false, 0, 3, 5, ""},
      {"missing", 2, true, 0, 5, -1, "Error - Entity not found : missing\n"},
      {"missing", 3, false, 0, 5, -1, ""},
      {"design", 5, true, 0, -9, -9, "ERROR - EntityReadFromSymbName (bad value for ExternalType)\n"},
      {"design", 4, false, 0, -9, -9, ""},
  };
  std::ostringstream console;
  KitRun run(console);
  EntitySet(run, 1, "", "", kEntityFct, NamedFct("current"));
  EntitySet(run, 2, "", "", kEntityLib, NamedLibrary("current.lib"));
  EntitySet(run, 4, "design", "design.tt2", kEntityFct, NamedFct("design"));
  EntitySet(run, 5, "quarn", "quarn.std", kEntityLib, NamedLibrary("quarn.std"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name ? c.name : "no name") + " " + std::to_string(c.type));
    // The cases share one stream, so it is emptied to keep an earlier message out of this
    // comparison.
    console.str("");
    int found_type = -9, slot = -9;
    EntityObject* object = nullptr;
    EXPECT_EQ(EntityReadFromSymbName(run, c.name, c.type, found_type, object, slot, c.report), c.result);
    EXPECT_EQ(found_type, c.found_type);
    EXPECT_EQ(slot, c.slot);
    EXPECT_EQ(console.str(), c.printed);
    EXPECT_EQ(object != nullptr, c.result == 1);
    if (object != nullptr) {
      // The pointer leads into the table itself, so the slot keeps ownership.
      EXPECT_EQ(object, &run.entities[static_cast<std::size_t>(slot)].object);
    }
  }
  int found_type = 0, slot = 0;
  EntityObject* object = nullptr;
  console.str("");
  // EntityGet takes no report flag and prints the message.
  EXPECT_EQ(EntityGet(run, "nothing", 2, found_type, object, slot), 0);
  EXPECT_EQ(console.str(), "Error - Entity not found : nothing\n");
}

TEST(KitEntity, StoringInASlotReplacesItsObject) {
  std::ostringstream console;
  KitRun run(console);
  EntitySet(run, 4, "design", "a.tt2", kEntityFct, NamedFct("first"));
  EntitySet(run, 4, "design", "b.tt2", kEntityFct, NamedFct("second"));
  // This reference stays valid over the later EntitySet call, which changes the slot in place.
  const EntitySlot& slot = run.entities[4];
  EXPECT_EQ(slot.name, "b.tt2");
  EXPECT_EQ(std::get<FctPtr>(slot.object)->name, "second");
  EntitySet(run, 4, "lib", "quarn.std", kEntityLib, NamedLibrary("quarn.std"));
  EXPECT_EQ(std::get<CellLibraryPtr>(slot.object)->name, "quarn.std");
  EXPECT_EQ(slot.type, kEntityLib);
  // kEntitySlots is one past the last index. The exact match also proves that the three earlier
  // stores printed nothing.
  EntitySet(run, kEntitySlots, "x", "x", kEntityFct, NamedFct("x"));
  EXPECT_EQ(console.str(), "Internal Error (EntitySet) - current result may be incorrect\n");
}

}  // namespace entity_test
}  // namespace drom::fitkit

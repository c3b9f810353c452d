#pragma once
// Which simulation engine runs a design: engine V (libkvaxa.so) for a device of
// architecture kind 9, engine A (libtvaxa.so) for any other. The device is the one named
// on the command line or, when none is, the one stored in the design's absolute file.
// The compiler kernel and the simulator kernel both choose so; each words the failures
// with its own message numbers, handed in as EngineChoiceMessages, and ends its run on
// them itself.
#include <cstdint>
#include <optional>
#include <string>

namespace drom::common {

// Architecture kind of the devices engine V simulates.
inline constexpr std::uint8_t kArchEngineVDevices = 9;

// What the absolute file's device says of the simulation engine: engine V or A, the file
// unreadable, or else one of the device library lookup results (DlLookup).
enum AbsEngineLookup : int { kAbsEngineV = 0, kAbsEngineA = 1, kAbsNotOpened = 2, kAbsShortHeader = 3 };

// The engine for the device named in the absolute file's header (`device` gets its name),
// looked up in the library.
int sim_engine_from_abs(const std::string& abs_path, const std::string& library_path, std::string& device);

enum class SimEngine { A, V };

// One kernel's message numbers for the failures of the choice.
struct EngineChoiceMessages {
  int could_not_open;     // "could not open:  " with the absolute file or the library
  int file_read_error;    // "file read error, unexpected end of file: " with the absolute file
  int invalid_interface;  // "invalid library interface"
  int bad_library;        // "bad library file:  " with the library
  int not_in_library;     // "device not in library:  " with the device name
  int no_target_device;   // "target device not specified"
  // For a device from the absolute file: a library whose reading fails after it was
  // opened gives this message with the library; none: it counts as "any other result".
  std::optional<int> library_read_error;
  // For a device from the absolute file, any other lookup result gives this message with
  // "undefined error"; none: engine A.
  std::optional<int> undefined_error;
};

// The engine chosen, or the message that ends the run instead.
struct EngineChoice {
  SimEngine engine = SimEngine::A;
  std::optional<int> failure;  // the message number
  std::string item;            // the message's item

  bool engine_v() const { return engine == SimEngine::V; }
};

// Chooses for the device word (`device`, "&" when none is given), the library and the
// design's source (the absolute file is named after it). A device that is given but whose
// library cannot be opened or read leaves engine A, without a message: the engine finds
// that out with its own.
EngineChoice choose_sim_engine(const std::string& device, const std::string& library_path,
                               const std::string& source, const EngineChoiceMessages& messages);

}  // namespace drom::common

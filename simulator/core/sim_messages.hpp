#pragma once
// The simulation engines' numbered messages ("sa"). Codes of 1000 and above are internal
// errors: they print text 0 with their own number. The message queue of the engine (one
// queue per source line of the simulation input) is built on top of this table.
#include "compiler/common/message_reporter.hpp"

namespace drom::sim {

enum SimMessage : int {
  kProgramError = 0,
  kCouldNotOpen = 1,
  kInvalidNumber = 2,
  kInvalidFileFormat = 3,
  kInvalidLibraryInterface = 5,
  kBadLibraryFile = 6,
  kDeviceNotInLibrary = 7,
  kInvalidOutputFormat = 8,
  kInvalidSyntax = 9,
  kExpectingDevice = 10,
  kUnknownSymbol = 11,
  kTooManySymbols = 12,
  kExcessiveTestValue = 13,
  kInsufficientTestValues = 14,
  kFieldAlreadyDefined = 15,
  kTooManyErrors = 16,
  kMissingSymbol = 17,
  kOutOfMemory = 18,
  kVectorFailure = 19,  // printed in the expected form, "user expected (%s) for %s"
  kUnstableOutput = 20,
  kInvalidTestValue = 21,
  kBadFaultId = 22,
  kCouldNotReadFile = 23,
  kCouldNotWriteFile = 24,
  kInconsistentHeader = 25,
  kMissingHeaderItems = 26,
  kOldAbsoluteFormat = 27,
  kStatementTooLong = 28,
  kInvalidTraceLevel = 29,
  kInvalidCharacter = 30,
  kUnexpectedEndOfFile = 31,
  kFeedbackOfUndefinedOutput = 32,
  kPinNumberUndefined = 33,
};

// The two engines share the table but for two texts: the symbol-driven engine turns the
// missing pin number into a note that switches the JEDEC vectors off (33), and it has a
// note for a clocked name without a register (34).
enum class SimTextSet { DeviceRecords, DesignSymbols };

// Internal errors raised by the absolute-file reader and the device model.
enum SimInternalError : int {
  kInternalLibraryOpen = 1001,        // an open result the engine does not know ("module DBPROC")
  kInternalFrameSlot = 1003,          // a frame's slot is not below the device's slot count
  kInternalUnreferencedField = 1004,  // a field frame whose row 0 names no symbol
  kInternalFrameRowSize = 1020,       // frames of different row sizes
  kInternalFieldWithoutFrame = 1036,  // member list asked of a symbol without a field frame
};

// Internal errors of the list layer, the operand stack and the engine utilities.
enum SimListInternalError : int {
  kInternalListCount = 1006,         // a node count that does not reach 0 while clearing a list
  kInternalListTextCount = 1007,     // the same while clearing a list with its texts
  kInternalOperandUnderflow = 1014,  // pop of the operand stack's bottom
  kInternalOperandOverflow = 1015,   // push onto its last entry
  kInternalBadBaseToken = 1016,      // a number base token the engine does not know
  kInternalTooManyBits = 1025,       // a bit list of more than 32 bits
};

inline constexpr int kFirstInternalCode = 1000;

const common::MessageDialect& sim_dialect(SimTextSet set = SimTextSet::DeviceRecords);
// The table text of a code: text 0 for internal codes and codes without a text.
const char* sim_message_text(int code, SimTextSet set = SimTextSet::DeviceRecords);

// One reporter per run with the engine's dialect.
class SimMessages : public common::MessageReporter {
 public:
  SimMessages() : common::MessageReporter(sim_dialect()) {}
};

}  // namespace drom::sim

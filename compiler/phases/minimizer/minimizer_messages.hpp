#pragma once
// The minimizer's numbered messages ("dm"). The phase never knows a source line, so no
// message carries a location, and it issues no warnings.
#include "compiler/common/message_reporter.hpp"

namespace drom::minimizer {

enum MinimizerMessage : int {
  kProgramError = 0,
  kCouldNotOpen = 1,
  kCouldNotExecute = 2,  // in the table; no operation of this phase reports it
  kInvalidFile = 3,
  kOutOfMemory = 4,
  kDiskWriteError = 5,
  kInvalidInterface = 7,
  kBadLibrary = 8,
  kNotInLibrary = 9,
  kTooComplex = 10,  // in the table; no operation of this phase reports it
  kDiskReadError = 11,
  // Internal errors print text 0 with their own number.
  kInternalTermToRow = 1002,
  kInternalNegativePartSize = 1003,
  kInternalUnateSplit = 1004,
  kInternalNoLargestCube = 1005,
  kInternalNoFullSet = 1006,
  kInternalNoOnSet = 1007,
  kInternalUnravelTooLarge = 1008,
  kInternalVerification = 1009,
  kInternalExpandBlocked = 1010,
  kInternalEmptyCoverRow = 1011,
  kInternalRowUncovered = 1012,
  kInternalNoColumn = 1013,
  kInternalLineEndInInput = 1017,
  kInternalLineEndInMultiValued = 1018,
  kInternalLineEndInOutput = 1019,
  kInternalBadCharacter = 1020,
  kInternalUnknownLevel = 1021,
  // Consistency report after a failed verification (counted errors).
  kConsistencyOnDcDisjoint = 1024,
  kConsistencyOnDcOverlap = 1025,
  kConsistencyOnOffDisjoint = 1026,
  kConsistencyOnOffOverlap = 1027,
  kConsistencyDcOffDisjoint = 1028,
  kConsistencyDcOffOverlap = 1029,
  kConsistencyTautology = 1030,
  kConsistencyNoTautology = 1031,
  // Verification found a term not covered (counted errors).
  kVerifyNewTermUncovered = 1032,
  kVerifyOldTermUncovered = 1033,
  kInternalLibraryResult = 1034,
};

const common::MessageDialect& minimizer_dialect();

// One reporter per run, with the minimizer dialect.
class MinimizerMessages : public common::MessageReporter {
 public:
  MinimizerMessages() : common::MessageReporter(minimizer_dialect()) {}
};

}  // namespace drom::minimizer

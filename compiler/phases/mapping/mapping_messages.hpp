#pragma once
// The mapping phase's numbered messages ("db"). Errors about a symbol may carry its pin
// ("pin/node %d "); warnings never do.
#include <string_view>

#include "compiler/common/message_reporter.hpp"

namespace drom::mapping {

enum MappingMessage : int {
  kCouldNotOpen = 1,
  kInvalidFile = 3,
  kParentheses = 4,
  kWrongInterface = 6,
  kBadLibrary = 7,
  kNotInLibrary = 8,
  kRedeclared = 9,
  kInvalidOutput = 10,
  kUnknownExtension = 11,
  kInvalidUsage = 12,
  kInvalidOutputUsage = 13,
  kInvalidInput = 14,
  kNotSupported = 15,
  kNoExpression = 16,
  kOutOfMemory = 17,
  kMissingFlipFlop = 18,
  kDemorganInvoked = 19,
  kBankedMix = 20,
  kNoExpressionAllowed = 21,
  kDiskWriteError = 23,
  kNodeDoesNotExist = 24,
  kMutuallyExcluded = 25,
  kDiskReadError = 26,
  kInvalidOutputPin = 27,
  kTooManyProducts = 28,
  // Internal errors print text 0 with their own number.
  kInternalLibraryOpen = 1001,
  kInternalNoCreatedTable = 1002,
  kInternalTooManyCreated = 1003,
  kInternalCreatedNoSumCell = 1004,
  kInternalNoSumCellForCell = 1006,
  kInternalCreatedExtension = 1007,
  kInternalCreatedNoCell = 1008,
  kInternalCreatedCellKind = 1009,
  kInternalNodeKind = 1010,
  kInternalOperatorStack = 1012,
  kInternalOperandStack = 1014,
  kInternalOperandsLeft = 1015,
  kInternalOperatorsLeft = 1016,
  kInternalNoOutput = 1017,
  kInternalExpressionCode = 1018,
  kInternalNoEndRecord = 1019,
  kInternalComplementKind = 1021,
  kInternalRowFlag = 1024,
  kInternalNodeIndex = 1026,
  kInternalDefaultLimit = 1027,
  kInternalCombineAbsent = 1028,
  kInternalSplitRow = 1030,
  kInternalVariantKind = 1033,
};

const common::MessageDialect& mapping_dialect();

// Thrown in place of fatal 28 while the refusal is held (MappingMessages::hold_refusal).
struct ProductsPastBound {};

// One reporter per run, with the mapping dialect.
class MappingMessages : public common::MessageReporter {
 public:
  MappingMessages() : common::MessageReporter(mapping_dialect()) {}

  // Fatal 28 "too many product terms" for `output`; while the refusal is held, throws
  // ProductsPastBound instead and reports nothing (the caller tries another form).
  [[noreturn]] void refuse_products(std::string_view output) {
    if (hold_refusal_) throw ProductsPastBound{};
    fatal(kTooManyProducts, output);
  }
  void hold_refusal(bool on) { hold_refusal_ = on; }

 private:
  bool hold_refusal_ = false;
};

}  // namespace drom::mapping

#pragma once
// The preprocessor's numbered messages ("dx").
#include "compiler/common/message_reporter.hpp"

namespace drom::preprocessor {

enum PreprocessorMessage : int {
  kCouldNotOpen = 1,
  kNoLabel = 3,
  kAlreadyDefined = 4,
  kStringError = 5,
  kElseWithoutIfdef = 6,
  kEndifWithoutIfdef = 7,
  kIfdefTooDeep = 8,
  kMissingEndif = 9,
  kInvalidCommand = 10,
  kDiskWriteError = 11,
  kOutOfMemory = 12,
  kIllegalCharacter = 13,
  kUnexpectedSymbol = 14,
  kRepeatTooDeep = 15,
  kMissingMacroName = 17,
  kParameterCount = 18,
  kOutOfRange = 19,
  kStackOverflow = 20,
  kUndefinedSymbol = 21,
  kUnexpectedEof = 25,
  kEofInComment = 26,
  kInvalidPreprocessorSyntax = 27,
  kTooManyParameters = 28,
  // Conditions the messages above do not cover.
  kDivisionByZero = 29,
  kMacroTooDeep = 30,
  kMacroInsideBody = 31,
  kRependWithoutRepeat = 32,
  kIncludeTooDeep = 33,
  kTooManyFuses = 34,
  // Internal errors print text 0 with their own number.
  kInternalWindowShort = 1001,
  kInternalElseState = 1002,
  kInternalPopBottom = 1003,
  kInternalTableFull = 1004,  // not raised: the define table has no limit, and a repeat
                              // variable declared twice is message 4
  kInternalEmptyChar = 1005,
  kInternalNoCell = 1006,
};

const common::MessageDialect& preprocessor_dialect();

}  // namespace drom::preprocessor

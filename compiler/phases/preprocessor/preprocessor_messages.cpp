/*
 * Holds the preprocessor's message texts and bundles them with the letters "dx" and a location
 * style into one constant dialect, which callers get by reference. The enumerators in the header
 * and the order of the texts must agree.
 */
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"

#include <array>

namespace drom::preprocessor {
namespace {

// The position is the message number, counted from 0: kNoLabel is 3 and picks "no label given for
// command". The nullptr holds place 22, which has no enumerator. A text left out in the middle
// would still compile, with later messages shifted by one and a nullptr at the end.
constexpr std::array<const char*, 35> kTexts = {
    "program error:  ",
    "could not open:  ",
    "could not execute program:  ",
    "no label given for command",
    "already defined:  ",
    "string error",
    "$else without $ifdef",
    "$endif without $ifdef",
    "$ifdef nesting too deep",
    "missing $endif",
    "invalid preprocessor command:  $",
    "disk write error:  ",
    "out of memory:  ",
    "illegal character:  ",
    "unexpected symbol: ",
    "Repeat nesting too deep",
    "duplicate Macro function name: ",
    "missing Macro name",
    "incorrect number of parameters ",
    "out of range ",
    "internal stack overflow",
    "expression contains undefined symbol: ",
    nullptr,
    "invalid library interface",
    "bad library file:  ",
    "unexpected end-of-file ",
    "reached end-of-file before ending comment ",
    "invalid syntax for preprocessor command: ",
    "too many defined parameters for macro (max 30): ",
    "division by zero in expression ",
    "macro calls nested too deep: ",
    "$MACRO inside a macro or repeat body: ",
    "$REPEND without $REPEAT",
    "$include nesting too deep: ",
    "too many FUSE statements (max 302)",
};

const common::MessageDialect kDialect{
    .letters = {'d', 'x'},
    .texts = kTexts,
    .location = common::LocationStyle::LineParen,
};

}  // namespace

const common::MessageDialect& preprocessor_dialect() { return kDialect; }

}  // namespace drom::preprocessor

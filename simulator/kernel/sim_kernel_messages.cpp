/*
 * Holds the message texts and the dialect handed to each context's reporter. A text's position in
 * the array is its code, so the order must match SimKernelMessage: kInvalidFlag is 7 and selects
 * "invalid flag:  ". Empty entries keep later codes in place.
 */
#include "simulator/kernel/sim_kernel_messages.hpp"

#include <array>

namespace drom::sim_kernel {
namespace {

// Codes without a text are not reported by the kernel.
constexpr std::array<const char*, 15> kTexts = {
    "program  error:  ",
    "could not open:  ",
    "",
    "",
    "could not find LIBDROM in ENVIRONMENT",
    "",
    "",
    "invalid flag:  ",
    "out of memory:  ",
    "file read error, unexpected end of file: ",
    "",
    "invalid library interface",
    "bad library file:  ",
    "device not in library:  ",
    "target device not specified",
};

const common::MessageDialect kDialect{
    .letters = {'s', 'k'},
    .texts = kTexts,
};

}  // namespace

const common::MessageDialect& sim_kernel_dialect() { return kDialect; }

}  // namespace drom::sim_kernel

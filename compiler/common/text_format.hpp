#pragma once
// printf-style formatting into a growing text.
#include <cstdarg>
#include <string>

namespace drom::common {

std::string vformat(const char* format, va_list args);
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace drom::common

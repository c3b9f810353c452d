#pragma once
// Marks the functions that the platform library exports to its host and libraries.
#define DROM_PLATFORM_API __attribute__((visibility("default")))

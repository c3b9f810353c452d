#include "compiler/common/device_library.hpp"

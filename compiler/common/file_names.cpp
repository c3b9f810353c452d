#include "compiler/common/file_names.hpp"

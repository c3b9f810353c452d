#include "compiler/common/message_reporter.hpp"

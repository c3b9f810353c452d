#pragma once
// The three listings of a library: device names (-t), revision, pins, fuses and product
// terms (-l), signal extensions (-e). Each prints a title with the library path and
// revision, walks the directory in its own order, lists every in-use slot (or, when
// device names are given, every slot once per name that equals it), then warns about
// each given name that listed nothing.
#include <cstdio>
#include <string>
#include <vector>

#include "compiler/common/message_reporter.hpp"

namespace drom::devlib {

struct ListRequest {
  std::string library;               // printed in the title as given
  std::vector<std::string> devices;  // lower case; empty: every device
};

void list_names(const ListRequest& request, std::FILE* out, common::MessageReporter& reporter);
void list_long(const ListRequest& request, std::FILE* out, common::MessageReporter& reporter);
void list_extensions(const ListRequest& request, std::FILE* out, common::MessageReporter& reporter);

}  // namespace drom::devlib

// Fuzz target: any text as a design source through both passes of the preprocessor.
// Every include names the same small file, so includes nest until their limit.
#include <cstdint>
#include <cstdio>
#include <string>

#include "compiler/common/message_reporter.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/phases/preprocessor/preprocessor_context.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"

namespace {

class FuzzFiles : public drom::preprocessor::SourceFiles {
 public:
  std::optional<std::string> read(const std::string& name, const std::string&, std::string& found) override {
    found = name;
    if (name.find('x') != std::string::npos) return std::nullopt;
    return std::string("$define INC 1\nNAME inc;\n$include other.inc\n$INCLUDE other.inc\n");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::FILE* sink = std::fopen("/dev/null", "w");
  drom::common::wp_set_console(1);
  drom::common::MessageReporter reporter(drom::preprocessor::preprocessor_dialect());
  reporter.set_output(sink);
  FuzzFiles files;
  drom::preprocessor::RunContext ctx{reporter, files, "", "fuzz.pld", {}};
  try {
    std::string expanded =
        drom::preprocessor::run_pass1(ctx, std::string(reinterpret_cast<const char*>(data), size));
    (void)drom::preprocessor::fuse_file_bytes(ctx.fuses);
    (void)drom::preprocessor::run_pass2(ctx, expanded);
  } catch (const drom::common::FatalError&) {
  }
  return 0;
}

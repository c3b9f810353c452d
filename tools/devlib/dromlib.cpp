/*
 * Runs the program from its arguments to its exit status. run prints the banner, parses the words,
 * settles which library to read and then carries out a single action; dromlib_main wraps it so
 * that exceptions end as a status and not as a crash.
 */
#include "tools/devlib/dromlib.hpp"

#include <exception>
#include <new>

#include "tools/devlib/command_line.hpp"
#include "tools/devlib/library_builder.hpp"
#include "tools/devlib/listings.hpp"
#include "tools/devlib/messages.hpp"

namespace drom::devlib {
namespace {

int run(const std::vector<std::string>& args, const Environment& environment, std::FILE* out,
        common::MessageReporter& reporter) {
  print_banner(out);
  const Options options = parse_args(args, reporter, out);
  if (options.no_arguments) {
    print_usage(out);
    return 0;
  }
  if (options.file_missing) {
    print_usage(out);
    return 1;
  }

  std::string library = options.file;
  const bool lists = options.has(kFlagNames) || options.has(kFlagExtensions) || options.has(kFlagLong) ||
                     options.has(kFlagCheck);
  // With u the library stays the word from the command line, and it is not tested for readability
  // here.
  if (!options.has(kFlagUse) && lists) {
    library = default_library(environment.libdrom, environment.program_dir);
    if (!is_readable_file(library)) reporter.fatal(kCouldNotOpen, library);
  }

  const ListRequest request{library, options.devices};
  // The first match wins, in the order b, l, e, t. The m flag has no branch, since the readability
  // test above is its whole work.
  if (options.has(kFlagBuild)) {
    LibraryBuilder builder(reporter);
    builder.build(options.file);
  } else if (options.has(kFlagLong)) {
    list_long(request, out, reporter);
  } else if (options.has(kFlagExtensions)) {
    list_extensions(request, out, reporter);
  } else if (options.has(kFlagNames)) {
    list_names(request, out, reporter);
  }
  return 0;
}

}  // namespace

int dromlib_main(const std::vector<std::string>& args, const Environment& environment, std::FILE* out) {
  common::MessageReporter reporter = make_reporter(out);
  // Starts as failure, so the handlers that only report an error also return 1.
  int status = 1;
  try {
    status = run(args, environment, out, reporter);
  } catch (const common::FatalError&) {
    status = 1;
  } catch (const std::bad_alloc&) {
    reporter.error(kOutOfMemory, "device library processing");
  } catch (const std::exception& e) {
    reporter.error(kUnexpectedOpenResult, e.what());
  }
  std::fflush(out);
  return status;
}

}  // namespace drom::devlib

// The listing and the waveform file are written a chunk at a time; a write that fails is
// still reported for the file whose write failed first, before anything later reaches the
// console, and the files' older copies stay as they were.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "compiler/common/message_reporter.hpp"
#include "simulator/core/message_queue.hpp"
#include "simulator/core/sim_messages.hpp"
#include "simulator/core/text_stream.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::sim {
namespace buffered_output_test {

// Limits the size of the files this process writes for the life of the object; a write
// past it fails instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

std::string read_text(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Outputs {
  Outputs() {
    std::ofstream("x.so") << "older listing\n";
    std::ofstream("x.wo") << "older waveform\n";
    EXPECT_TRUE(listing.open("x.so"));
    EXPECT_TRUE(waveform.open("x.wo"));
    queue.set_listing(&listing, &waveform);
  }
  common::MessageReporter reporter{sim_dialect()};
  StringStream console{"console"};
  SourcePosition position;
  MessageQueue queue{reporter, console, position};
  FileStream listing, waveform;
};

TEST(BufferedOutput, AFailedWriteNamesTheFileThatFailedFirst) {
  struct Case {
    const char* what;
    std::size_t listing_line, waveform_line;  // bytes per line written to each file
    bool console_line;                         // a console line follows the writes
    const char* message;
  } cases[] = {
      {"the listing crosses the limit first", 100, 60, false, "[0024sa] could not write file:  x.so\n"},
      {"the waveform file crosses it first", 60, 100, false, "[0024sa] could not write file:  x.wo\n"},
      {"found before a console line", 100, 10, true, "[0024sa] could not write file:  x.so\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const test_support::ScopedWorkDir dir;
    Outputs out;
    int code = 0;
    {
      const FileSizeLimit limit(1000);
      try {
        // 20 line pairs: both files pass the limit, neither holds a whole chunk
        for (int i = 0; i < 20; ++i) {
          out.queue.write(out.listing, std::string(c.listing_line - 1, 'l') + "\n");
          out.queue.write(out.waveform, std::string(c.waveform_line - 1, 'w') + "\n");
        }
        if (c.console_line) out.queue.msg_warning_now(kInvalidCharacter, "x");
        out.queue.drain_outputs();
      } catch (const common::FatalError& error) {
        code = error.code();
      }
      out.listing.discard();
      out.waveform.discard();
    }
    EXPECT_EQ(code, kCouldNotWriteFile);
    EXPECT_EQ(out.console.text(), c.message);
    EXPECT_EQ(read_text("x.so"), "older listing\n");
    EXPECT_EQ(read_text("x.wo"), "older waveform\n");
  }
}

// Text past a chunk goes to the file at once; the rest waits for the commit, which puts
// every byte in its order.
TEST(BufferedOutput, ChunksAndTheCommitKeepEveryByte) {
  const test_support::ScopedWorkDir dir;
  Outputs out;
  std::string expected;
  for (int i = 0; expected.size() < 3 * kOutputChunk; ++i) {
    const std::string line = "line " + std::to_string(i) + "\n";
    out.queue.write(out.listing, line);
    expected += line;
    EXPECT_LT(out.listing.pending(), kOutputChunk);
  }
  out.queue.drain_outputs();
  EXPECT_EQ(out.listing.pending(), 0U);
  out.queue.write(out.listing, "last\n");
  EXPECT_TRUE(out.listing.commit());
  EXPECT_TRUE(out.waveform.commit());
  EXPECT_EQ(read_text("x.so"), expected + "last\n");
  EXPECT_EQ(read_text("x.wo"), "");
}

}  // namespace buffered_output_test
}  // namespace drom::sim

#pragma once
// The pass over the hand-over files: reads the DM file group by group (header, header-text
// block, symbols, frames), copies heads and symbols to the DC file unchanged and writes
// every frame back, minimized when its level asks for it.
//
// Per-expression mode minimizes one frame at a time (both operands of an XOR split one
// after the other). Shared-term mode lists the frames of a group and, at the group's end,
// minimizes all frames of a level together, so that one term can serve several outputs;
// then it writes the group's frames in order, before the next group's head.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/common/frame_file.hpp"
#include "platform/file_ptr.hpp"
#include "compiler/phases/minimizer/minimizer_messages.hpp"
#include "compiler/phases/minimizer/term_walk.hpp"

namespace drom::minimizer {

// The DM file in memory; every read that runs past its end is fatal 11 with its name.
class DmReader {
 public:
  DmReader(std::string bytes, std::string name, MinimizerMessages& messages)
      : bytes_(std::move(bytes)), name_(std::move(name)), messages_(messages) {}
  // Reads the open file as the pass asks for its items: the DM file of a large design is
  // hundreds of megabytes and is never held whole. A read that comes short is fatal 4.
  DmReader(platform::FilePtr file, std::string name, MinimizerMessages& messages)
      : file_(std::move(file)), name_(std::move(name)), messages_(messages) {}

  struct GroupHead {
    std::string bytes;  // the 131-byte header and its header-text block, as read
    std::uint16_t nsym = 0;
    std::string text;    // the header's text field (offset 8)
    std::string device;  // the name of its dl_entry (offset 101)
  };
  // The header and its text block; a magic other than 12222 is fatal 3.
  GroupHead read_header();
  std::string_view read_symbols(std::uint16_t nsym);

  enum class Item { Frame, EndOfGroup, EndOfFile };
  // The next frame, or an end mark (its 12 bytes in `mark`).
  Item read_frame(common::Frame& frame, std::string& mark);

  void rewind();
  const std::string& name() const { return name_; }

 private:
  std::string_view take(std::size_t count);

  std::string bytes_;
  platform::FilePtr file_;
  std::string scratch_;  // the last item read from file_
  std::string name_;
  MinimizerMessages& messages_;
  std::size_t position_ = 0;
};

// Where the DC bytes go.
class DcSink {
 public:
  virtual ~DcSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

class FramePass {
 public:
  FramePass(DmReader& dm, DcSink& dc, MinimizerMessages& messages) : dm_(dm), dc_(dc), messages_(messages) {}

  // Copies the next group's head and symbols; returns the device the header names.
  std::string copy_group_head();
  // Every frame up to and including the end-of-file mark.
  void run(bool shared_terms);

  int groups() const { return groups_; }

 private:
  void minimize_alone(common::Frame& frame, int level);
  void process_listed_group();

  DmReader& dm_;
  DcSink& dc_;
  MinimizerMessages& messages_;
  XorSplit split_;
  std::vector<common::Frame> frame_list_;
  int groups_ = 0;
};

}  // namespace drom::minimizer

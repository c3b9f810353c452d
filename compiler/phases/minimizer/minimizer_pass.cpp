#include "compiler/phases/minimizer/minimizer_pass.hpp"

#include <cstdio>
#include <new>

#include "compiler/common/byte_codec.hpp"
#include "compiler/common/intermediate_file.hpp"
#include "compiler/phases/minimizer/minimize_pla.hpp"

namespace drom::minimizer {

using common::Frame;

namespace {

int level_of(const Frame& frame) { return frame.header().flags & common::kFrameMinlMask; }

// Frames that are written as read whatever their level: no rows, or no output bit in
// the first row's plane A (nothing to hand the minimized terms back to).
bool minimizable(const Frame& frame) { return frame.rows() > 0 && frame_has_output(frame); }

}  // namespace

// ---- reading DM --------------------------------------------------------------------------

void DmReader::rewind() {
  position_ = 0;
  if (file_ && std::fseek(file_.get(), 0, SEEK_SET) != 0) messages_.fatal(kDiskReadError, name_);
}

std::string_view DmReader::take(std::size_t count) {
  if (file_) {
    // Each item is used before the next is read, so one buffer serves them all.
    scratch_.resize(count);
    if (count != 0 && std::fread(scratch_.data(), 1, count, file_.get()) != count)
      messages_.fatal(kDiskReadError, name_);
    position_ += count;
    return scratch_;
  }
  if (count > bytes_.size() - position_) messages_.fatal(kDiskReadError, name_);
  const std::string_view taken = std::string_view(bytes_).substr(position_, count);
  position_ += count;
  return taken;
}

DmReader::GroupHead DmReader::read_header() {
  namespace field = common::ifile_header_field;
  const std::string_view header = take(common::kIfileHeaderSize);
  const common::ByteReader in(header);
  if (in.u16(field::kMagic) != common::kDmMagic) messages_.fatal(kInvalidFile, name_);
  GroupHead head;
  head.nsym = in.u16(field::kNsym);
  head.text = in.text(field::kText, common::kIfileTextField);
  head.device = in.text(field::kDevice, common::kDeviceNameField);
  head.bytes = header;
  const std::uint16_t textlen = in.u16(field::kTextlen);
  if (textlen != 0) head.bytes += take(textlen);
  return head;
}

std::string_view DmReader::read_symbols(std::uint16_t nsym) {
  return take(std::size_t{nsym} * common::kMappedSymbolSize);
}

DmReader::Item DmReader::read_frame(Frame& frame, std::string& mark) {
  const std::string_view head = take(common::kFrameHeaderSize);
  const common::FrameHeader header = common::decode_frame_header(head);
  if ((header.flags & common::kFrameEndOfGroup) != 0 || (header.flags & common::kFrameEndOfFile) != 0) {
    mark = head;
    return (header.flags & common::kFrameEndOfGroup) != 0 ? Item::EndOfGroup : Item::EndOfFile;
  }
  if (header.nvars == 0) {
    // Rows need at least the constant variables.
    if (header.rows != 0) messages_.fatal(kInvalidFile, name_);
    frame = Frame();
    frame.header() = header;
    return Item::Frame;
  }
  const std::size_t words = std::size_t{header.rows} * 3 * common::frame_words(header.nvars);
  const std::string_view rows = take(words * 2);
  try {
    frame = Frame(header);
  } catch (const std::bad_alloc&) {
    messages_.fatal(kOutOfMemory, "frame allocation");
  }
  common::ByteReader(rows).u16_words(0, frame.words());
  return Item::Frame;
}

// ---- the pass ----------------------------------------------------------------------------

std::string FramePass::copy_group_head() {
  const DmReader::GroupHead head = dm_.read_header();
  dc_.write(head.bytes);
  dc_.write(dm_.read_symbols(head.nsym));
  ++groups_;
  return head.device;
}

void FramePass::minimize_alone(Frame& frame, int level) {
  const std::vector<Frame*> members{&frame};
  // One pass, or two for the operands of an XOR split (the state returns to 0 after the
  // right operand is written).
  for (int pass = 0; pass < 2; ++pass) {
    Pla pla;
    TermWalk walk(split_);
    if (!pla_build(pla, members, level, walk, messages_)) break;
    minimize_pla(pla, level, messages_);
    write_back_terms(pla, members, level, split_, messages_);
    if (split_.state == 0) break;
  }
  split_ = XorSplit{};
}

void FramePass::process_listed_group() {
  for (int level = 2; level <= 4; ++level) {
    // One multiple-output PLA per level over the frames that can share terms: no XOR
    // split (its operands are minimized apart), the same variables, and an output no
    // other member drives. The others are minimized by themselves.
    std::vector<Frame*> members;
    std::vector<Frame*> alone;
    std::string outputs;
    for (Frame& frame : frame_list_) {
      if (level_of(frame) != level || !minimizable(frame)) continue;
      const std::string own = frame_outputs(frame);
      bool shares_output = false;
      if (!members.empty() && own.size() == outputs.size()) {
        for (std::size_t k = 0; k < own.size(); ++k)
          shares_output = shares_output || (own[k] == '1' && outputs[k] == '1');
      }
      if (frame_has_split(frame) || (!members.empty() && own.size() != outputs.size()) || shares_output) {
        alone.push_back(&frame);
        continue;
      }
      if (members.empty()) outputs.assign(own.size(), '0');
      for (std::size_t k = 0; k < own.size(); ++k)
        if (own[k] == '1') outputs[k] = '1';
      members.push_back(&frame);
    }
    if (!members.empty()) {
      Pla pla;
      TermWalk walk(split_);
      if (pla_build(pla, members, level, walk, messages_)) {
        minimize_pla(pla, level, messages_);
        write_back_terms(pla, members, level, split_, messages_);
      }
    }
    for (Frame* frame : alone) minimize_alone(*frame, level);
  }
  // Frames of levels 0, 1 and 5 to 7 are written unchanged in this mode.
  for (const Frame& frame : frame_list_) dc_.write(common::encode_frame(frame));
  frame_list_.clear();
}

void FramePass::run(bool shared_terms) {
  Frame frame;
  std::string mark;
  for (;;) {
    messages_.keep_alive();
    const DmReader::Item item = dm_.read_frame(frame, mark);
    if (item != DmReader::Item::Frame) {
      // The group's frames go out before its end mark and the next group's head.
      if (shared_terms) process_listed_group();
      dc_.write(mark);
      if (item == DmReader::Item::EndOfFile) return;
      copy_group_head();
      continue;
    }
    if (shared_terms) {
      frame_list_.push_back(std::move(frame));
      frame = Frame();
      continue;
    }
    const int level = level_of(frame);
    if (level > 1 && minimizable(frame)) minimize_alone(frame, level);
    dc_.write(common::encode_frame(frame));
  }
}

}  // namespace drom::minimizer

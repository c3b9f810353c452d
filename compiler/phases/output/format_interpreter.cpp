// The format program interpreter: setup steps up to a begin step, then the body between
// the begin step and its end step, repeated while the group's counter is not 0; then the
// next group, looked up by number from the first step of the section.
#include <cstdio>

#include "compiler/phases/output/format_programs.hpp"

namespace drom::output {
namespace {

constexpr std::size_t kStepText = 0;
constexpr std::size_t kStepTextSize = 9;
constexpr std::size_t kStepOp = 9;
constexpr std::size_t kStepGroup = 10;
constexpr std::size_t kStepA = 11;
constexpr std::size_t kStepB = 15;
constexpr std::size_t kStepC = 19;
constexpr std::size_t kStepD = 23;

// Thrown inside the interpreter to end a program that cannot go on (reported already).
struct ProgramEnds {};

class Interpreter {
 public:
  Interpreter(const std::vector<FormatStep>& steps, FormatCounters& counters, const FormatInputs& inputs,
              common::MessageReporter& messages, std::string& out, const FormatLimits& limits)
      : steps_(steps), k_(counters), in_(inputs), messages_(messages), out_(out), limits_(limits) {}

  void run(std::size_t marker) {
    long s = setup(marker + 1);
    if (s < 0) return;
    k_.current_group = steps_[static_cast<std::size_t>(s)].group;
    for (;;) {
      while (counter(k_.current_counter, s) != 0) {
        body(static_cast<std::size_t>(s));
        counter(k_.current_counter, s) -= 1;
      }
      k_.current_group += 1;
      const long i = find_group(k_.current_group);
      if (i < 0) return;
      s = setup(static_cast<std::size_t>(i));
      if (s < 0) return;
    }
  }

 private:
  [[noreturn]] void invalid(std::string item) {
    messages_.error(kInternalInvalidProgram, item);
    throw ProgramEnds{};
  }

  std::uint32_t& counter(std::uint64_t index, long step) {
    if (index >= kFormatCounterCount) {
      invalid("counter " + std::to_string(index) + " in format step " + std::to_string(step));
    }
    return k_.k[static_cast<std::size_t>(index)];
  }

  void spend_step() {
    if (++executed_ > limits_.steps || out_.size() > limits_.output) {
      messages_.error(kInternalProgramRunsAway, "format program");
      throw ProgramEnds{};
    }
  }

  void put(std::string_view text) {
    out_ += text;
    if (out_.size() > limits_.output) spend_step();
  }

  void line_ends(std::uint64_t count) {
    if (count > limits_.output) {
      messages_.error(kInternalProgramRunsAway, "format program");
      throw ProgramEnds{};
    }
    put(std::string(static_cast<std::size_t>(count), '\n'));
  }

  void number(const FormatStep& step, const char* format, std::uint32_t value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned long>(value));
    put(step.text + buffer);
  }

  long find_group(std::uint32_t group) const {
    for (std::size_t i = 0; i < steps_.size(); ++i) {
      if (steps_[i].group == group) return static_cast<long>(i);
    }
    return -1;
  }

  // Setup steps from `i` on; the index of the begin step, or -1 at any other step.
  long setup(std::size_t i) {
    for (; i < steps_.size(); ++i) {
      spend_step();
      const FormatStep& st = steps_[i];
      const long at = static_cast<long>(i);
      switch (st.op) {
        case kOpBegin:
          counter(st.a, at) = st.b;
          counter(st.c, at) = st.d;
          k_.current_counter = st.a;
          return at;
        case kOpText:
          put(st.text + " ");
          break;
        case kOpLineEnds:
          line_ends(st.a);
          break;
        case kOpSet:
          counter(st.a, at) = st.b;
          break;
        case kOpFill:
          for (std::uint64_t c = st.a; c < st.b; ++c) counter(c, at) = st.c;
          break;
        case kOpPromTable:
          prom_table();
          break;
        default:
          return -1;
      }
    }
    return -1;
  }

  // One pass of the body from the begin step `s` up to and including its end step.
  void body(std::size_t s) {
    std::int64_t i = static_cast<std::int64_t>(s);
    for (;;) {
      if (i < 0 || static_cast<std::size_t>(i) >= steps_.size()) {
        invalid("body of format step " + std::to_string(s) + " without end");
      }
      spend_step();
      const FormatStep& st = steps_[static_cast<std::size_t>(i)];
      const long at = static_cast<long>(i);
      switch (st.op) {
        case kOpBegin:
          break;
        case kOpText:
          put(st.text + " ");
          break;
        case kOpFusesForward:
          fuses(st, at, false);
          break;
        case kOpFusesBackward:
          fuses(st, at, true);
          break;
        case kOpNumber5:
          number(st, "%05lu ", counter(st.a, at));
          break;
        case kOpEnd:
          counter(st.a, at) -= st.b;
          counter(st.c, at) += st.d;
          return;
        case kOpLineEnds:
          line_ends(st.a);
          break;
        case kOpAdd:
          counter(st.a, at) += st.b;
          counter(st.c, at) += st.d;
          break;
        case kOpSubtract:
          counter(st.a, at) -= st.b;
          counter(st.c, at) -= st.d;
          break;
        case kOpSet:
          counter(st.a, at) = st.b;
          break;
        case kOpPrint:
        case kOpPrintAdd:
        case kOpPrintSubtract:
        case kOpPrint2Add: {
          std::uint32_t& k = counter(st.a, at);
          number(st, st.op == kOpPrint2Add ? "%02lu " : "%lu ", k);
          if (st.op == kOpPrintAdd || st.op == kOpPrint2Add) k += st.b;
          if (st.op == kOpPrintSubtract) k -= st.b;
          line_ends(st.c);
          break;
        }
        case kOpLoop: {
          std::uint32_t& k = counter(st.a, at);
          if (k == st.b) {
            k = st.c - 1;
          } else {
            k -= 1;
            i += static_cast<std::int32_t>(st.d);  // a skip may go back: the distance is signed
          }
          break;
        }
        case kOpSkipUnless:
          if (counter(st.a, at) != st.b) i += static_cast<std::int32_t>(st.d);
          break;
        default:
          messages_.error(kInternalBodyStep, "");
          break;
      }
      i += 1;
    }
  }

  // A fuse of the map; one outside it reads as intact (internal error 1029 when it lies
  // inside the run the step asks for).
  unsigned fuse(std::int64_t index, bool in_run) {
    if (in_.fuses != nullptr && index >= 0 && static_cast<std::uint64_t>(index) < in_.fuses->count()) {
      return in_.fuses->test(static_cast<std::size_t>(index)) ? 1u : 0u;
    }
    if (in_run && !fuse_error_) {
      fuse_error_ = true;
      messages_.error(kInternalFuseOutsideMap, "fuse " + std::to_string(index));
    }
    return 0;
  }

  // Ops 5 and 6: groups of w fuses as characters of the step's table, first fuse the most
  // significant bit; a count that is not a multiple of w takes one more, partly filled group.
  void fuses(const FormatStep& st, long at, bool backward) {
    const std::int64_t w = st.c & 0xFFFF;
    const std::int64_t count = st.d & 0xFFFF;
    if (w == 0) invalid("no fuses per character in format step " + std::to_string(at));
    const std::int64_t start = static_cast<std::int64_t>(counter(st.a, at)) + st.b;
    const std::int64_t groups = (count + w - 1) / w;
    std::string line;
    for (std::int64_t g = 0; g < groups; ++g) {
      const std::int64_t first = backward ? start + count - (g + 1) * w : start + g * w;
      std::uint64_t value = 0;
      bool too_big = false;
      for (std::int64_t bit = 0; bit < w; ++bit) {
        const std::int64_t f = first + bit;
        if ((value >> 62) != 0) too_big = true;
        value = (value << 1) | fuse(f, f >= start && f < start + count);
      }
      if (too_big || value >= st.text.size()) {
        messages_.error(backward ? kInternalCharBackward : kInternalCharForward, "");
        value = 0;
      }
      if (!st.text.empty()) line += st.text[static_cast<std::size_t>(value)];
    }
    put(line + " ");
  }

  // Op 21: the PROM words in lines of four, each word's bits from the most significant.
  void prom_table() {
    if (in_.prom == nullptr || !in_.prom->present) {
      messages_.error(kInternalNoPromTable, "");
      return;
    }
    const PromWords& prom = *in_.prom;
    const std::size_t lines = prom.words.size() / 4;
    for (std::size_t l = 0; l < lines; ++l) {
      char head[16];
      std::snprintf(head, sizeof head, "%04x  ", static_cast<unsigned>(l * 4));
      std::string line = head;
      for (std::size_t w = 0; w < 4; ++w) {
        const std::uint16_t word = prom.words[l * 4 + w];
        for (unsigned bit = prom.width; bit-- > 0;) line += ((word >> bit) & 1u) != 0 ? '1' : '0';
        line += "  ";
      }
      put(line + "\n");
    }
  }

  const std::vector<FormatStep>& steps_;
  FormatCounters& k_;
  const FormatInputs& in_;
  common::MessageReporter& messages_;
  std::string& out_;
  const FormatLimits& limits_;
  std::uint64_t executed_ = 0;
  bool fuse_error_ = false;
};

}  // namespace

std::vector<FormatStep> read_format_steps(const OutputDevice& device) {
  const common::Section section = device.record().section(common::DlSection::FormatStep);
  std::vector<FormatStep> steps;
  steps.reserve(section.count());
  for (std::size_t i = 0; i < section.count(); ++i) {
    const common::ByteView e = section.entry(i);
    FormatStep st;
    for (std::size_t j = 0; j < kStepTextSize - 1 && e.u8(kStepText + j) != 0; ++j) {
      st.text += static_cast<char>(e.u8(kStepText + j));
    }
    st.op = e.u8(kStepOp);
    st.group = e.u8(kStepGroup);
    st.a = e.u32(kStepA);
    st.b = e.u32(kStepB);
    st.c = e.u32(kStepC);
    st.d = e.u32(kStepD);
    steps.push_back(std::move(st));
  }
  return steps;
}

bool fp_execute_program(const std::vector<FormatStep>& steps, int mode, FormatCounters& counters,
                        const FormatInputs& inputs, common::MessageReporter& messages, std::string& out,
                        const FormatLimits& limits) {
  std::size_t marker = steps.size();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].op == mode) {
      marker = i;
      break;
    }
  }
  if (marker == steps.size()) {
    messages.error(kInternalNoFormat, "no data on special format ");
    return false;
  }
  Interpreter interpreter(steps, counters, inputs, messages, out, limits);
  try {
    interpreter.run(marker);
  } catch (const ProgramEnds&) {
    // reported where it was found; the program's output so far stays
  }
  return true;
}

}  // namespace drom::output

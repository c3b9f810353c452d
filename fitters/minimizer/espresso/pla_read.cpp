// The PLA reader: the character loop, comment lines and the keywords.
#include "fitters/minimizer/espresso/pla_read.hpp"

#include <array>
#include <cstdlib>
#include <utility>

#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/espresso/pla_labels.hpp"
#include "fitters/minimizer/espresso/pla_read_parser.hpp"

namespace drom::espresso {

namespace {

struct OutputTypeEntry {
  std::string_view keyword;
  int type;
};

// The values are bit sets, so combined keywords are the union of their letters: fd is 0x1 | 0x2 =
// 0x3, and a trailing c adds 0x100, as in fdrc = 0x107.
constexpr std::array<OutputTypeEntry, 20> kOutputTypes{{
    {"f", 0x1},     {"r", 0x4},        {"d", 0x2},     {"fd", 0x3},     {"fr", 0x5},
    {"dr", 0x6},    {"fdr", 0x7},      {"fc", 0x101},  {"rc", 0x104},   {"dc", 0x102},
    {"fdc", 0x103}, {"frc", 0x105},    {"drc", 0x106}, {"fdrc", 0x107}, {"pleasure", 0x8},
    {"eqn", 0x10},  {"eqntott", 0x10}, {"kiss", 0x80}, {"cons", 0x100}, {"scons", 0x200},
}};

constexpr const char* kSilly = "cube size is silly, error in .i/.o or .mv";

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

// The match is exact, including case. An unknown keyword gives -1, which no entry uses and which
// the .type command turns into a fatal error.
int output_type_from_keyword(std::string_view keyword) {
  for (const auto& e : kOutputTypes)
    if (e.keyword == keyword) return e.type;
  return -1;
}

// An index outside the array yields a shared empty string, so the returned reference is valid for
// any i.
const std::string& PlaRecord::label(int i) const {
  static const std::string kNone;
  if (i < 0 || static_cast<std::size_t>(i) >= labels.size()) return kNone;
  return labels[static_cast<std::size_t>(i)];
}

void PlaRecord::release_covers(cube::CubeContext& ctx) {
  cube::sf_release(ctx, std::move(F));
  cube::sf_release(ctx, std::move(D));
  cube::sf_release(ctx, std::move(R));
}

// The new covers already belong to the parameters when the old ones are released, so a caller has
// to hand them over by move.
void PlaRecord::replace_covers(cube::CubeContext& ctx, cube::Family on, cube::Family dc, cube::Family off) {
  release_covers(ctx);
  F = std::move(on);
  D = std::move(dc);
  R = std::move(off);
}

PlaParser::PlaParser(EspressoRun& run, std::istream& in, PlaRecord& pla)
    : run_(run), sb_(in.rdbuf()), pla_(pla) {}

// Skips white space across line ends, counting them, and returns an empty string only at the end
// of the input.
std::string PlaParser::read_word() {
  int c = get();
  while (c != kEof && is_space(c)) {
    if (c == '\n') ++line_;
    c = get();
  }
  std::string word;
  while (c != kEof && !is_space(c)) {
    if (static_cast<int>(word.size()) >= kMaxWordLength)
      run_.fatal("word too long (more than 255 characters) in line " + std::to_string(line_));
    word.push_back(static_cast<char>(c));
    c = get();
  }
  // The white space that ends the word stays for the caller (a line end is counted there).
  if (c != kEof) sb_->sungetc();
  return word;
}

// The line end is left unread, so an empty result tells the caller that the line or the input is
// finished, and peek tells which.
std::string PlaParser::read_word_on_line() {
  int c = peek();
  while (c != kEof && c != '\n' && is_space(c)) {
    get();
    c = peek();
  }
  if (c == kEof || c == '\n') return {};
  return read_word();
}

// Stores up to count names from part first on. When the names run out early it warns and returns,
// and the labels not reached keep their old value.
void PlaParser::read_label_line(std::string_view keyword, int first, int count, bool binary) {
  for (int i = 0; i < count; ++i) {
    std::string name = read_word_on_line();
    // The compiler wraps a long name list onto continuation lines that begin with blanks;
    // a line that begins otherwise (a cube, a keyword) is never taken for names.
    while (name.empty() && peek() == '\n') {
      get();
      ++line_;
      const int next = peek();
      if (next != ' ' && next != '\t') {
        // The next character was only peeked at, so putting back the line end restores the
        // position, and the line count is taken back with it.
        sb_->sungetc();
        --line_;
        break;
      }
      name = read_word_on_line();
    }
    if (name.empty()) {
      run_.err << "(warning): ." << keyword << " in line " << line_ << " names " << i << " of " << count
               << (binary ? " inputs" : " parts") << "\n";
      return;
    }
    if (binary) {
      // Input i owns two parts: with first = 0, the third name x goes to part 5 and x.bar to part
      // 4.
      const auto part = static_cast<std::size_t>(first + 2 * i);
      pla_.labels[part + 1] = name;
      pla_.labels[part] = name + ".bar";
    } else {
      pla_.labels[static_cast<std::size_t>(first + i)] = std::move(name);
    }
  }
}

// Skips white space, line ends included, then takes an optional sign and digits. Without a digit
// it returns false and leaves n alone, though the blanks and sign are consumed.
bool PlaParser::read_number(long long& n) {
  int c = peek();
  while (c != kEof && is_space(c)) {
    get();
    if (c == '\n') ++line_;
    c = peek();
  }
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    get();
    c = peek();
  }
  if (c < '0' || c > '9') return false;
  long long value = 0;
  while (c >= '0' && c <= '9') {
    // Digits beyond the limit are read but no longer added, so value stays far below the range of
    // long long. An oversized number comes out as 2^31, which the callers' range checks can
    // refuse.
    if (value < (1LL << 31)) value = value * 10 + (c - '0');
    get();
    c = peek();
  }
  if (value > (1LL << 31)) value = 1LL << 31;
  n = negative ? -value : value;
  return true;
}

// The line is counted even when the input ends without a line end.
void PlaParser::skip_rest_of_line(std::ostream* echo) {
  int c = get();
  while (c != kEof && c != '\n') {
    if (echo != nullptr) echo->put(static_cast<char>(c));
    c = get();
  }
  if (echo != nullptr) echo->put('\n');
  ++line_;
}

void PlaParser::skip_blanks() {
  while (peek() == ' ' || peek() == '\t') get();
}

// Dispatches on the next character that is not white space: a comment, a keyword or a cube line.
// Whether the space is built decides how text that is neither comment nor keyword is taken.
void PlaParser::parse() {
  line_ = 1;
  span_warned_ = false;
  // A further PLA read in a space that already exists labels that space.
  if (run_.ctx.cube.built()) pla_.labels.resize(static_cast<std::size_t>(run_.ctx.cube.size));
  for (;;) {
    int c = get();
    switch (c) {
      case kEof:
        return;
      case ' ':
      case '\t':
      case '\f':
      case '\r':
        break;
      case '\n':
        ++line_;
        break;
      case '#': {
        std::string text = "#";
        for (c = get(); c != kEof && c != '\n'; c = get()) text.push_back(static_cast<char>(c));
        ++line_;
        if (run_.settings.copy_comments) run_.copied_lines += text + "\n";
        break;
      }
      case '.': {
        std::string word = read_word();
        // Stops right after the word and leaves the rest of the stream unread, so another call can
        // read a further PLA from it.
        if (word == "e" || word == "end") return;
        keyword(word);
        break;
      }
      default:
        // The character belongs to the line itself, so it goes back before the cube reader or the
        // echo takes over.
        sb_->sungetc();
        if (!run_.ctx.cube.built()) {
          // Text before the sizes are known is passed on as a comment.
          if (run_.settings.copy_comments) {
            run_.out.put('#');
            skip_rest_of_line(&run_.out);
          } else {
            skip_rest_of_line(nullptr);
          }
          break;
        }
        // The covers are created with the first cube line, when the size of a set is known. This
        // loop leaves them unset for a PLA without cubes.
        if (!pla_.F) {
          const int size = run_.ctx.cube.size;
          pla_.F = cube::sf_create(run_.ctx, 10, size);
          pla_.D = cube::sf_create(run_.ctx, 10, size);
          pla_.R = cube::sf_create(run_.ctx, 10, size);
        }
        read_cube_line();
        break;
    }
  }
}

void PlaParser::keyword(const std::string& word) {
  if (word == "i") {
    declare_inputs();
  } else if (word == "o") {
    declare_outputs();
  } else if (word == "mv") {
    declare_mv();
  } else if (word == "p") {
    // The number is consumed and dropped; the covers grow with the cubes actually read.
    long long ignored = 0;
    read_number(ignored);
  } else if (word == "kiss") {
    run_.settings.kiss_mode = true;
  } else if (word == "type") {
    int type = output_type_from_keyword(read_word());
    if (type < 0) run_.fatal("unknown type in .type command");
    pla_.pla_type = type;
  } else if (word == "ilb") {
    read_input_labels();
  } else if (word == "ob") {
    read_output_labels();
  } else if (word == "label") {
    read_variable_labels();
  } else if (word == "symbolic") {
    if (!read_symbolic_list(pla_.symbolic)) run_.fatal("error reading .symbolic");
  } else if (word == "symbolic-output") {
    if (!read_symbolic_list(pla_.symbolic_output)) run_.fatal("error reading .symbolic-output");
  } else if (word == "phase") {
    read_phase();
  } else if (word == "pair") {
    read_pairs();
  } else if (run_.settings.copy_dot_lines) {
    // The dot and the word are already consumed, so they are written again before the rest of the
    // line is echoed.
    run_.out << '.' << word << ' ';
    skip_rest_of_line(&run_.out);
  } else {
    skip_rest_of_line(nullptr);
  }
}

// Only notes the sizes; the space is built by declare_outputs, once the last variable is known.
void PlaParser::declare_inputs() {
  if (run_.ctx.cube.built()) {
    run_.err << "extra .i ignored\n";
    // The number has to be skipped too: with the space built, a digit would be taken as the start
    // of a cube line.
    skip_rest_of_line(nullptr);
    return;
  }
  long long n = 0;
  if (!read_number(n)) run_.fatal("error reading .i");
  // Two parts per input: more than the largest set holds is refused before anything is
  // allocated.
  if (n < 0 || n > kMaxPlaParts / 2) run_.fatal(kSilly);
  inputs_declared_ = true;
  num_binary_vars_ = static_cast<int>(n);
  // One more variable than inputs, for the outputs. Its size of 2 is a placeholder: .i 3 gives 2,
  // 2, 2, 2, and a following .o 5 makes it 2, 2, 2, 5.
  num_vars_ = num_binary_vars_ + 1;
  part_size_.assign(static_cast<std::size_t>(num_vars_), 2);
}

void PlaParser::declare_outputs() {
  if (run_.ctx.cube.built()) {
    run_.err << "extra .o ignored\n";
    skip_rest_of_line(nullptr);
    return;
  }
  // part_size_.back() needs the entry that declare_inputs made.
  if (!inputs_declared_) run_.fatal(".o cannot appear before .i");
  long long n = 0;
  if (!read_number(n)) run_.fatal("error reading .o");
  if (n < 0 || n > kMaxPlaParts) run_.fatal(kSilly);
  part_size_.back() = static_cast<int>(n);
  build_cube_space();
}

// Does the work of .i and .o in one step: the variable count, the binary count and one size for
// each variable that is not binary. For .mv 4 2 3 5 the sizes are 2, 2, 3, 5 and the total is 12.
void PlaParser::declare_mv() {
  if (run_.ctx.cube.built()) {
    run_.err << "extra .mv ignored\n";
    skip_rest_of_line(nullptr);
    return;
  }
  if (inputs_declared_) run_.fatal("cannot mix .i and .mv");
  long long nv = 0;
  long long nb = 0;
  if (!read_number(nv) || !read_number(nb)) run_.fatal("error reading .mv");
  if (nb < 0) run_.fatal("num_binary_vars (second field of .mv) cannot be negative");
  if (nv < nb) run_.fatal("num_vars (1st field of .mv) must exceed num_binary_vars (2nd field of .mv)");
  // Checked before the vector of nv sizes is allocated.
  if (nv > kMaxPlaParts) run_.fatal(kSilly);
  std::vector<int> sizes(static_cast<std::size_t>(nv), 2);
  long long total = 2 * nb;
  for (long long v = nb; v < nv; ++v) {
    long long s = 0;
    if (!read_number(s)) run_.fatal("error reading .mv");
    // A size may be negative. Its magnitude counts towards the total, while the signed value is
    // passed on to the cube space.
    total += s < 0 ? -s : s;
    // Checking inside the loop stops at the first excess and keeps s small enough for the cast to
    // int.
    if (total > kMaxPlaParts) run_.fatal(kSilly);
    sizes[static_cast<std::size_t>(v)] = static_cast<int>(s);
  }
  // Covers the case nv = nb, where the loop above does not run.
  if (total > kMaxPlaParts) run_.fatal(kSilly);
  num_vars_ = static_cast<int>(nv);
  num_binary_vars_ = static_cast<int>(nb);
  part_size_ = std::move(sizes);
  build_cube_space();
}

void PlaParser::build_cube_space() {
  cube::cube_structure_init(run_.ctx, num_vars_, num_binary_vars_, part_size_);
  // Labels are allocated only for a record that has none, so the old ones are cleared to get an
  // array of the new size.
  pla_.labels.clear();
  pla_labels_alloc(run_, pla_);
}

void PlaParser::read_input_labels() {
  const auto& cs = run_.ctx.cube;
  if (!cs.built()) run_.fatal("PLA size must be declared before .ilb or .ob");
  read_label_line("ilb", 0, cs.num_binary_vars, true);
}

void PlaParser::read_output_labels() {
  const auto& cs = run_.ctx.cube;
  if (!cs.built()) run_.fatal("PLA size must be declared before .ilb or .ob");
  if (cs.output_var < 0) return;
  const auto ov = static_cast<std::size_t>(cs.output_var);
  read_label_line("ob", cs.first_part[ov], cs.last_part[ov] - cs.first_part[ov] + 1, false);
}

// Expects var=N with N counted from 0, followed by one name per part of that variable. Both var=
// without a number and var=3x are refused, the second because the conversion must reach the end of
// the word.
void PlaParser::read_variable_labels() {
  const auto& cs = run_.ctx.cube;
  if (!cs.built()) run_.fatal("PLA size must be declared before .label");
  std::string head = read_word();
  char* end = nullptr;
  long v = head.rfind("var=", 0) == 0 && head.size() > 4 ? std::strtol(head.c_str() + 4, &end, 10) : -1;
  if (v < 0 || end == nullptr || *end != '\0' || v >= cs.num_vars) run_.fatal("Error reading labels");
  const auto vi = static_cast<std::size_t>(v);
  read_label_line("label", cs.first_part[vi], cs.last_part[vi] - cs.first_part[vi] + 1, false);
}

void PlaParser::read_phase() {
  const auto& cs = run_.ctx.cube;
  if (!cs.built()) run_.fatal("PLA size must be declared before .phase");
  if (pla_.has_phase()) {
    run_.err << "extra .phase ignored\n";
    skip_rest_of_line(nullptr);
    return;
  }
  if (cs.output_var < 0) {
    // No outputs to give a phase to.
    skip_rest_of_line(nullptr);
    return;
  }
  skip_blanks();
  // Starts with every part present and takes out the outputs marked 0, so the input parts stay
  // full. With three outputs, 101 removes the second output part. The digits must stand together,
  // as a blank between them is fatal.
  pla_.phase = cs.full_set;
  const auto ov = static_cast<std::size_t>(cs.output_var);
  for (int i = cs.first_part[ov]; i <= cs.last_part[ov]; ++i) {
    int c = get();
    if (c == '0')
      cube::set_remove_part(pla_.phase.data(), i);
    else if (c != '1')
      run_.fatal("only 0 or 1 allowed in phase description");
  }
}

// Reads a count and then that many pairs of labels. The record is built aside and given to the PLA
// only once every pair has been accepted.
void PlaParser::read_pairs() {
  if (pla_.pair) {
    run_.err << "extra .pair ignored\n";
    return;
  }
  long long n = 0;
  // A pair joins two inputs: more pairs than inputs is a syntax error too.
  if (!read_number(n) || n < 0 || n > kMaxPlaParts) run_.fatal("syntax error in .pair");
  auto pair = std::make_unique<PairRecord>();
  pair->count = static_cast<int>(n);
  for (long long i = 0; i < n; ++i) {
    std::string first = read_word();
    std::string second = read_word();
    // A pair written (a b) arrives as the words (a and b), so the brackets are cut off here; a
    // bracket standing apart would be read as a label.
    if (!first.empty() && first.front() == '(') first.erase(0, 1);
    if (!second.empty() && second.back() == ')') second.pop_back();
    int v1 = 0, v2 = 0, part = 0;
    if (!pla_find_label(run_, pla_, first, v1, part) || !pla_find_label(run_, pla_, second, v2, part) ||
        v1 < 0 || v1 >= run_.ctx.cube.num_binary_vars || v2 < 0 || v2 >= run_.ctx.cube.num_binary_vars)
      run_.fatal("syntax error in .pair");
    // The lookup counts variables from 0, the record from 1.
    pair->var1.push_back(v1 + 1);
    pair->var2.push_back(v2 + 1);
  }
  pla_.pair = std::move(pair);
}

// The parser lives for one call, so line numbers start again at 1; what carries over to a further
// call is held in run and pla.
void pla_parse(EspressoRun& run, std::istream& in, PlaRecord& pla) {
  PlaParser parser(run, in, pla);
  parser.parse();
}

}  // namespace drom::espresso

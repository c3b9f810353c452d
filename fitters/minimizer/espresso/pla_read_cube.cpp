// The PLA reader: cube lines, symbolic groups and label look-up.
#include <cstdlib>

#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/espresso/pla_read.hpp"
#include "fitters/minimizer/espresso/pla_read_parser.hpp"

namespace drom::espresso {

namespace {

// Words the three covers of one PLA may hold together (512 MiB): a few lines of text must
// not be able to ask for more memory than the machine has.
constexpr long long kMaxCoverWords = 1LL << 27;

}  // namespace

// A line end does not end a cube: callers ask for as many characters as the part layout needs, so
// one cube may run over several lines. White space is dropped here, which is why "10 1" and "101"
// read alike.
int PlaParser::cube_char() {
  for (;;) {
    int c = get();
    if (c == ' ' || c == '\t' || c == '|' || c == '\r') continue;
    if (c == '\n') {
      if (!span_warned_) {
        run_.err << "product term(s) span more than one line (warning only)\n";
        span_warned_ = true;
      }
      ++line_;
      continue;
    }
    // The end of the input is counted and returned too; callers match it against no valid cube
    // character and so drop the cube.
    ++cube_chars_;
    return c;
  }
}

// Callers return through here before adding any set, so a bad line leaves F, D and R unchanged.
// The warning comes first because skipping the rest of the line moves line_ on.
void PlaParser::ignore_cube_line() {
  run_.err << "(warning): input line #" << line_ << " ignored\n";
  skip_rest_of_line(&run_.out);
}

// Counts allocated capacity, not cubes in use, and takes F's set width for all three covers. With
// 4 words per set the limit is reached at 2^25 sets. The cast widens the sum before it can
// overflow an int.
void PlaParser::check_data_size() {
  const long long sets = static_cast<long long>(pla_.F->capacity) + pla_.D->capacity + pla_.R->capacity;
  if (sets * pla_.F->wsize > kMaxCoverWords) run_.fatal("PLA too large: more than 512 MiB of cubes");
}

// The word of a variable read by labels (a negative size); false for a bad line.
bool PlaParser::read_mv_word(int v, cube::Word* cf) {
  auto& cs = run_.ctx.cube;
  const auto vi = static_cast<std::size_t>(v);
  // Blanks, tabs and '|' before the word; the word ends at white space or '|'.
  int c = cube_char();
  if (c == kEof) return false;
  std::string word;
  while (c != kEof && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '|') {
    if (static_cast<int>(word.size()) >= kMaxWordLength)
      run_.fatal("word too long (more than 255 characters) in line " + std::to_string(line_));
    word.push_back(static_cast<char>(c));
    // Inside the word get() replaces cube_char(), which would swallow the very separators that end
    // the word.
    c = get();
  }
  // The separator goes back unread, so that a line end is still seen and counted by whoever reads
  // next.
  if (c != kEof) sb_->sungetc();
  // Under kiss the next state is the variable just before the output; v > 0 keeps v - 1 a valid
  // index.
  const bool kiss_state = run_.settings.kiss_mode && v == cs.num_vars - 2 && v > 0;
  if (word == "-" || word == "ANY") {
    // An unspecified next state sets no part in F; read_cube_line then turns the empty field into
    // all next states for R.
    if (!kiss_state)
      for (int i = cs.first_part[vi]; i <= cs.last_part[vi]; ++i) cube::set_insert_part(cf, i);
    return true;
  }
  if (word == "~") return true;
  // The labels searched: the variable's own, or under kiss those of the present state.
  const int lv = kiss_state ? v - 1 : v;
  const auto lvi = static_cast<std::size_t>(lv);
  const int first = cs.first_part[lvi];
  const int size = cs.last_part[lvi] - first + 1;
  // Values are numbered in order of first appearance: slots fill from the front, so an empty slot
  // proves the word is new. With size 3 the words a, b, a, c give 0, 1, 0, 2, and a fifth word d
  // falls out of the loop.
  for (int i = 0; i < size; ++i) {
    std::string& slot = pla_.labels[static_cast<std::size_t>(first + i)];
    if (slot.empty()) slot = word;
    if (slot == word) {
      // Under kiss the next state takes the present state's value numbers: a next-state
      // variable declared smaller than the present state has no part for this one.
      const int part = kiss_state ? cs.first_part[vi] + i : first + i;
      if (part > cs.last_part[vi])
        run_.fatal("declared size of variable " + std::to_string(v) + " (counting from variable 0) is too small");
      cube::set_insert_part(cf, part);
      return true;
    }
  }
  // The declared size leaves no slot for a new value.
  run_.fatal("declared size of variable " + std::to_string(lv) + " (counting from variable 0) is too small");
}

// Builds the input parts once in f, copies them for R and D, then lets each output character add
// its part to at most one of the three. Nothing is stored until the whole cube has been read.
void PlaParser::read_cube_line() {
  auto& ctx = run_.ctx;
  auto& cs = ctx.cube;
  const long chars_before = cube_chars_;
  cube::PartSetBuffer f = cube::set_new(cs.size);
  cube::Word* cf = f.data();
  for (int v = 0; v < cs.num_binary_vars; ++v) {
    const int part = cs.first_part[static_cast<std::size_t>(v)];
    // A binary variable has two parts, the first for 0 and the second for 1. If parts start at 0,
    // "10-" sets parts 1, 2, 4 and 5; '?' sets neither part.
    switch (cube_char()) {
      case '0':
        cube::set_insert_part(cf, part);
        break;
      case '1':
        cube::set_insert_part(cf, part + 1);
        break;
      case '-':
      case '2':
        cube::set_insert_part(cf, part);
        cube::set_insert_part(cf, part + 1);
        break;
      case '?':
        break;
      default:
        return ignore_cube_line();
    }
  }
  for (int v = cs.num_binary_vars; v < cs.num_vars - 1; ++v) {
    const auto vi = static_cast<std::size_t>(v);
    // A negative size marks a variable written as one label word; the others have one '0' or '1'
    // for each part.
    if (cs.part_size[vi] < 0) {
      if (!read_mv_word(v, cf)) return ignore_cube_line();
      continue;
    }
    for (int i = cs.first_part[vi]; i <= cs.last_part[vi]; ++i) {
      int c = cube_char();
      if (c == '1')
        cube::set_insert_part(cf, i);
      else if (c != '0')
        return ignore_cube_line();
    }
  }

  bool save_f = false;
  bool save_d = false;
  bool save_r = false;
  cube::PartSetBuffer r = f;
  cube::PartSetBuffer d = f;
  if (cs.output_var >= 0) {
    const auto ov = static_cast<std::size_t>(cs.output_var);
    if (run_.settings.kiss_mode && cs.num_vars >= 2) {
      // Flipping the next-state field gives R every next state except the one F holds: of four
      // states with the second set, R gets the first, third and fourth.
      cube::set_exclusive_or(r.data(), r.data(), cs.var_mask_set(cs.num_vars - 2));
      save_f = save_r = true;
    }
    const int type = pla_.pla_type;
    // The type bits decide which characters count. Under type fd, "10-" puts the first output in F
    // and the third in D, while '0' is accepted without effect; a cube with only '0' outputs then
    // enters no cover unless kiss mode is on.
    for (int i = cs.first_part[ov]; i <= cs.last_part[ov]; ++i) {
      switch (cube_char()) {
        case '1':
        case '4':
          if ((type & pla_type::kF) != 0) cube::set_insert_part(cf, i), save_f = true;
          break;
        case '0':
        case '3':
          if ((type & pla_type::kR) != 0) cube::set_insert_part(r.data(), i), save_r = true;
          break;
        case '-':
        case '2':
          if ((type & pla_type::kD) != 0) cube::set_insert_part(d.data(), i), save_d = true;
          break;
        case '~':
          break;
        default:
          return ignore_cube_line();
      }
    }
  }
  if (cube_chars_ == chars_before) return ignore_cube_line();
  if (save_f) cube::sf_add_set(ctx, pla_.F, cf);
  if (save_d) cube::sf_add_set(ctx, pla_.D, d.data());
  if (save_r) cube::sf_add_set(ctx, pla_.R, r.data());
  check_data_size();
}

// Expects entries, a ";", labels and another ";", each ";" standing as its own word. A ";" right
// at the start gives an empty group and no label list is read. The group is appended only on
// success, so a failure leaves groups as it was.
bool PlaParser::read_symbolic_list(std::vector<SymbolicGroup>& groups) {
  SymbolicGroup group;
  std::string word = read_word();
  if (word != ";") {
    while (word != ";") {
      if (word.empty()) return false;  // end of the input
      int var = 0;
      int part = 0;
      if (!pla_find_label(run_, pla_, word, var, part)) return false;
      group.entries.push_back({var, part});
      if (group.entries.size() > static_cast<std::size_t>(kMaxPlaParts)) return false;
      word = read_word();
    }
    word = read_word();
    while (word != ";") {
      if (word.empty()) return false;
      group.labels.push_back(word);
      if (group.labels.size() > static_cast<std::size_t>(kMaxPlaParts)) return false;
      word = read_word();
    }
  }
  groups.push_back(std::move(group));
  return true;
}

bool pla_find_label(const EspressoRun& run, const PlaRecord& pla, std::string_view word, int& var,
                    int& part) {
  const auto& cs = run.ctx.cube;
  // The first label decides the mode: if it is missing, words are taken as numbers even when other
  // labels exist.
  if (pla.has_labels() && !pla.labels.front().empty()) {
    for (int v = 0; v < cs.num_vars; ++v) {
      const auto vi = static_cast<std::size_t>(v);
      if (cs.part_size[vi] <= 0) continue;
      for (int i = cs.first_part[vi]; i <= cs.last_part[vi]; ++i) {
        if (pla.label(i) == word) {
          var = v;
          // The part is counted from the start of its variable: a match at part 6 of a variable
          // starting at 4 gives 2.
          part = i - cs.first_part[vi];
          return true;
        }
      }
    }
    return false;
  }
  // Nine digits reach at most 999999999, so n cannot overflow an int.
  if (word.empty() || word.size() > 9) return false;
  int n = 0;
  for (char ch : word) {
    if (ch < '0' || ch > '9') return false;
    n = n * 10 + (ch - '0');
  }
  var = n;
  part = n;
  return true;
}

}  // namespace drom::espresso

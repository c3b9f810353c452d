// Equation: construction, reading a PLA column, the set choice and the simple queries and
// changes.
#include "fitters/small/equation.hpp"

#include <algorithm>

#include "fitters/small/cluster.hpp"
#include "fitters/small/cube_term.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/pla_base.hpp"

namespace drom::small {
namespace {

// Holds a logic function as two lists of text cubes, ON and OFF, over the same input columns, and
// answers questions about them or edits them. ReadColumn fills both lists from a PLA, and the
// output characters decide which list a row joins. UseOffSet then picks the list to implement; it
// is evaluated anew on each ImplementedSet call, so an edit that changes the cube counts can
// change the choice. MarkUsedInputs caches the used columns of that list in input_use, and edits
// that move columns or replace cubes empty the cache so that it is rebuilt.
bool all_dashes(const Cover& c) { return std::none_of(c.text.begin(), c.text.end(), is_literal); }

// With both sets empty this returns the empty OFF-set, so callers must test for empty before
// taking the front cube.
const CoverSet& first_nonempty(const CoverSet& on, const CoverSet& off) { return on.empty() ? off : on; }

}  // namespace

// The name is copied once; a null owner leaves it empty.
Equation::Equation(Cluster* owner_signal) : owner(owner_signal) {
  if (owner != nullptr) name = owner->name;
}

Equation::Equation(std::string equation_name) : name(std::move(equation_name)) {}

// The cubes are copied, so editing the copy leaves the source alone, but both point at the same
// owner.
Equation::Equation(const Equation& other, int part)
    : owner(other.owner),
      name(other.name),
      extension(other.extension),
      x_part(part),
      polarity(other.polarity),
      on(other.on),
      off(other.off),
      input_use(other.input_use) {}

int Equation::ReadColumn(const PlaBase& pla, int column, Log& log) {
  const std::vector<NameRecord>& records = pla.OutputRecords();
  if (column < 0 || column >= static_cast<int>(records.size())) return 2;
  const NameRecord& record = records[static_cast<std::size_t>(column)];
  // An extension other than -1 means a column was read before. The column is refused before
  // anything is changed, so its cubes do not mix with the earlier ones.
  if (extension != -1) {
    log.log_printf(channel::kConsole | channel::kReport,
                   "*** ERROR, %s at .ob column %d conflicts with one of the previous columns\n"
                   "in PLA file(extension \"%s\" <-> \"%s\")\n\a",
                   record.name.c_str(), column, std::string(ExtensionText(extension)).c_str(),
                   std::string(ExtensionText(record.ext)).c_str());
    return 2;
  }
  extension = record.ext;
  polarity = record.polarity;
  // An X part given at construction wins over the number in the record.
  if (x_part == 0) x_part = record.ext_number;
  const std::vector<std::string>& inputs = pla.InputRows();
  const std::vector<std::string>& outputs = pla.OutputRows();
  // The smallest of the three counts bounds the loop, so neither row list is read past its end.
  const int terms =
      std::min({pla.TermCount(), static_cast<int>(inputs.size()), static_cast<int>(outputs.size())});
  for (int t = 0; t < terms; ++t) {
    const std::string& out = outputs[static_cast<std::size_t>(t)];
    // A row too short for the column reads as '~' and adds no cube.
    const char c = column < static_cast<int>(out.size()) ? out[static_cast<std::size_t>(column)] : '~';
    AddCubeFromRow(inputs[static_cast<std::size_t>(t)], c);
  }
  input_use.clear();
  return 0;
}

int Equation::AddCubeFromRow(std::string_view input_part, char output) {
  switch (output) {
    case '~':
      return 0;
    case '1':
      on.emplace_back(input_part);
      return 0;
    case '0':
      off.emplace_back(input_part);
      return 0;
    default:
      return 1;
  }
}

// The order of the tests matters. A control function takes the ON-set even when it is empty; for
// others an empty set loses to the other one before the X part is looked at. With 4 ON and 5 OFF
// cubes, mode 0 keeps ON (5 < 4 fails) and mode 1 takes OFF (4 >= 4). A tie in mode 0 stays with
// ON.
bool Equation::UseOffSet(int mode) const {
  if (IsControl()) return false;
  const int n_on = static_cast<int>(on.size());
  const int n_off = static_cast<int>(off.size());
  if (n_on == 0) return true;
  if (n_off == 0) return false;
  if (x_part != 0) return false;
  return mode == 0 ? n_off < n_on : n_on >= n_off - 1;
}

bool Equation::IsConstant(char which) const {
  // The test is on the text, not the logic: two cubes that together cover everything, such as "1-"
  // and "0-", are not seen as constant.
  if (on.size() + off.size() >= 2) return false;
  switch (which) {
    case '-': {
      const CoverSet& set = first_nonempty(on, off);
      return set.empty() || (set.size() == 1 && all_dashes(set.front()));
    }
    case '0':
      // Two empty sets count as constant 0, and as '-', but not as constant 1, which needs an
      // explicit all-dash ON cube.
      return on.empty() && (off.empty() || all_dashes(off.front()));
    case '1':
      return off.empty() && on.size() == 1 && all_dashes(on.front());
    default:
      return false;
  }
}

// Any code not listed counts as control, including the -1 of an equation that has read no column.
// Such an equation implements its ON-set until its extension is set.
bool Equation::IsControl() const {
  switch (extension) {
    case 0:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 17:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 36:
      return false;
    default:
      return true;
  }
}

// The smaller count need not belong to the implemented set: a control function with 5 ON and 2 OFF
// cubes gives 2 here but implements the 5.
int Equation::CubeCount(int which) const {
  const int n_on = static_cast<int>(on.size());
  const int n_off = static_cast<int>(off.size());
  if (which == 1) return n_on;
  if (which == 0) return n_off;
  if (n_on == 0) return n_off;
  if (n_off == 0) return n_on;
  return std::min(n_on, n_off);
}

int Equation::MarkUsedInputs(std::vector<int>& flags, Log& log) {
  const CoverSet& set = ImplementedSet();
  if (set.empty()) return 0;
  // The table is built, and the debug line written, only when the cache is empty; later calls
  // reuse it. Its length comes from the first cube, so the cubes must share one width.
  if (input_use.empty()) {
    input_use.assign(set.front().text.size(), 0);
    for (const Cover& c : set) MarkColumns(c, input_use);
    log.write(channel::kDebugOnly | channel::kReport, "Getting involvement ");
    for (std::size_t i = 0; i < input_use.size(); ++i)
      if (input_use[i] != 0) log.log_printf(channel::kDebugOnly | channel::kReport, " %zu", i);
    log.write(channel::kDebugOnly | channel::kReport, "\n\n");
  }
  // The flags only grow and are only set, so a caller can gather the inputs of several equations
  // in one vector.
  if (flags.size() < input_use.size()) flags.resize(input_use.size());
  for (std::size_t i = 0; i < input_use.size(); ++i)
    if (input_use[i] != 0) flags[i] = 1;
  return static_cast<int>(input_use.size());
}

// Only the first cube is examined; SingleLiteralSignal rules out longer sets before it calls this.
int Equation::SingleLiteralColumn() const {
  const CoverSet& set = first_nonempty(on, off);
  return set.empty() ? -1 : SingleLiteralPos(set.front());
}

Cluster* Equation::SingleLiteralSignal(const Design& design, int place) const {
  // One cube in each set is accepted, and the ON cube then decides the column.
  if (on.size() > 1 || off.size() > 1) return nullptr;
  const int column = SingleLiteralColumn();
  if (column < 0 || column >= design.ColumnCount()) return nullptr;
  Cluster* signal = design.columns[static_cast<std::size_t>(column)].cluster;
  return signal != nullptr && signal->Matches(place) ? signal : nullptr;
}

int Equation::SingleLiteralTest(const Design& design, int place) const {
  return SingleLiteralSignal(design, place) != nullptr ? 1 : 0;
}

int Equation::LiteralPolarity(const Design& design, int inversion) const {
  const CoverSet& set = first_nonempty(on, off);
  if (set.empty()) return 1;
  const std::string& text = set.front().text;
  const auto at = std::find_if(text.begin(), text.end(), is_literal);
  if (at == text.end()) return 1;
  const auto column = static_cast<std::size_t>(at - text.begin());
  const Cluster* signal = column < design.columns.size() ? design.columns[column].cluster : nullptr;
  // Flips cancel in pairs: for an OFF cube "-0-" with no mark and no inversion, the sense goes
  // from 1 to 0 for the OFF-set and back to 1 for the '0'.
  int sense = 1;
  sense ^= on.empty() ? 1 : 0;
  sense ^= *at == '0' ? 1 : 0;
  sense ^= signal != nullptr && signal->polarity_mark == 1 ? 1 : 0;
  sense ^= inversion == 1 ? 1 : 0;
  return sense;
}

char Equation::ColumnValue(int column, int set) const {
  const CoverSet& cubes = set == 1 ? off : on;
  char value = '-';
  for (const Cover& c : cubes) {
    if (column < 0 || column >= c.len()) continue;
    const char x = c.text[static_cast<std::size_t>(column)];
    // A dash is no disagreement: "1-" and "--" give '1' for column 0, so the result does not mean
    // that every cube has the literal.
    if (!is_literal(x)) continue;
    if (value == '-') {
      value = x;
    } else if (value != x) {
      return 'x';
    }
  }
  return value;
}

// A match in either set is enough, in any cube order. Empty sets never match, so two empty
// equations are not the same, and equal functions written with different cubes are not recognised.
bool Equation::SameAs(const Equation& other) const {
  const auto contained = [](const CoverSet& a, const CoverSet& b) {
    return std::all_of(a.begin(), a.end(), [&](const Cover& c) { return ListHasText(b, c); });
  };
  if (!on.empty() && on.size() == other.on.size() && contained(on, other.on)) return true;
  return !off.empty() && off.size() == other.off.size() && contained(off, other.off);
}

// An empty ON-set is contained in any other.
bool Equation::OnSetContainedIn(const Equation& other) const {
  return std::all_of(on.begin(), on.end(), [&](const Cover& c) { return ListHasText(other.on, c); });
}

bool Equation::IsXorPair(int kind) const {
  if (on.size() != 2) return false;
  const int pattern = XorPattern(on.front(), on.back());
  if (pattern < 0) return false;
  // A kind other than 0 or 1 is taken as 2.
  return kind == 0 || pattern == (kind == 1 ? 1 : 2);
}

bool Equation::HasCube(const Cover& cube, char set) const { return ListHasText(set == '1' ? on : off, cube); }

int Equation::CountColumnUses(int column, int which, char c) const {
  return CountColumn(which == 1 ? on : off, column, c);
}

void Equation::ClearOnSet() {
  // The lone all-dash ON cube is kept, since two empty sets would read as constant 0.
  if (IsConstant('1')) return;
  on.clear();
}

void Equation::ClearOffSet() {
  // Keeps the explicit constant 0 cube, so that the equation does not become empty.
  if (IsConstant('0')) return;
  off.clear();
}

void Equation::SwapSets() {
  std::swap(on, off);
  input_use.clear();
}

void Equation::EnsureBothSets() {
  // Past this test at least one set has cubes, so at most one of the two complements below is
  // computed.
  if (IsConstant('-')) return;
  if (on.empty()) on = ComplementCoverList(off);
  if (off.empty()) off = ComplementCoverList(on);
}

void Equation::DeleteColumn(int column) {
  input_use.clear();
  // The qualified name is needed because the member function hides the free one. Both sets must
  // lose the column to stay equally wide.
  drom::small::DeleteColumn(on, column);
  drom::small::DeleteColumn(off, column);
}

int Equation::Stretch(int n) {
  input_use.clear();
  StretchCovers(on, n);
  StretchCovers(off, n);
  return 0;
}

void Equation::WriteCubes(std::vector<std::string>& inputs, std::vector<std::string>& outputs,
                          int output_count, int column) const {
  RowIndex rows;
  // emplace keeps the first entry, so with repeated input parts the first row receives the marks.
  for (std::size_t r = 0; r < inputs.size(); ++r) rows.emplace(inputs[r], r);
  WriteCubes(inputs, outputs, output_count, column, rows);
}

void Equation::WriteCubes(std::vector<std::string>& inputs, std::vector<std::string>& outputs,
                          int output_count, int column, RowIndex& rows) const {
  const auto mark = [&](const Cover& c, char value) {
    // The size before the push is the index of the new row, so the lookup must come first. `rows`
    // must already describe every row in `inputs`, or a duplicate row would be added.
    const auto [at, fresh] = rows.emplace(c.text, inputs.size());
    const std::size_t row = at->second;
    if (fresh) {
      inputs.push_back(c.text);
      outputs.emplace_back(static_cast<std::size_t>(output_count), '~');
    }
    if (column >= 0 && column < static_cast<int>(outputs[row].size()))
      outputs[row][static_cast<std::size_t>(column)] = value;
  };
  for (const Cover& c : on) mark(c, '1');
  // OFF cubes are written last, so a cube standing in both sets ends up as '0'.
  for (const Cover& c : off) mark(c, '0');
}

std::string Equation::MakeLiteralCube(int column, char c) const {
  const CoverSet& set = ImplementedSet();
  // The width is taken from the implemented set; when that is empty, so is the cube.
  std::string cube(set.empty() ? 0 : set.front().text.size(), '-');
  if (column >= 0 && column < static_cast<int>(cube.size())) cube[static_cast<std::size_t>(column)] = c;
  return cube;
}

bool Equation::ReplaceCubesByNode(const std::vector<std::string>& cubes, int column) {
  CoverSet& set = ImplementedSet();
  // All cubes are checked before any is removed, so a failure leaves the equation unchanged.
  for (const std::string& text : cubes)
    if (!ListHasText(set, Cover(text))) return false;
  // Built before the erasures, which could empty the set and lose the width. `set` also stays
  // bound to the list chosen at the start, even if the smaller count would now change the choice.
  const std::string node = MakeLiteralCube(column, '1');
  for (const std::string& text : cubes) {
    const auto at = std::find_if(set.begin(), set.end(), [&](const Cover& c) { return c.text == text; });
    if (at != set.end()) set.erase(at);
  }
  set.emplace_back(node);
  input_use.clear();
  return true;
}

bool Equation::SetSingleProduct(const std::vector<std::string>& cubes, const std::string& product) {
  if (x_part != 0) return false;
  // Mode 1 can pick an OFF-set one cube larger: 3 ON and 4 OFF cubes choose OFF, and the product
  // then replaces the ON-set. The caller must supply a product that is the complement of the
  // chosen sum; only the presence of the listed cubes is checked.
  const bool off_chosen = UseOffSet(1);
  const CoverSet& chosen = off_chosen ? off : on;
  for (const std::string& text : cubes)
    if (!ListHasText(chosen, Cover(text))) return false;
  CoverSet& other = off_chosen ? on : off;
  other.clear();
  other.emplace_back(product);
  input_use.clear();
  return true;
}

bool Equation::ReduceToLiteral(const Design& design, const Cluster& signal, char c) {
  CoverSet& set = on.empty() ? off : on;
  for (const Cover& cube : set) {
    for (int i = 0; i < cube.len() && i < design.ColumnCount(); ++i) {
      if (cube.text[static_cast<std::size_t>(i)] != c ||
          design.columns[static_cast<std::size_t>(i)].cluster != &signal)
        continue;
      // The new text is made before the clear, because `cube` refers into the set. The return
      // right after the change is needed too, as the loops cannot continue over a cleared set.
      std::string literal(cube.text.size(), '-');
      literal[static_cast<std::size_t>(i)] = c;
      set.clear();
      set.emplace_back(literal);
      input_use.clear();
      return true;
    }
  }
  return false;
}

void Equation::MergeDuplicates(int column) {
  CoverSet& set = ImplementedSet();
  for (auto it = set.begin(); it != set.end(); ++it) {
    bool had_copies = false;
    for (auto later = std::next(it); later != set.end();) {
      if (later->text == it->text) {
        later = set.erase(later);
        had_copies = true;
      } else {
        ++later;
      }
    }
    // The mark waits until all copies are gone, since changing the text earlier would stop later
    // copies from matching. With column 2, "1--", "1--", "0--" becomes "1-1", "0--". A column out
    // of range just drops the copies.
    if (had_copies && column >= 0 && column < it->len()) it->text[static_cast<std::size_t>(column)] = '1';
  }
}

}  // namespace drom::small

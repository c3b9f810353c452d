// Cluster: construction, the equation slots, the classes and term counts a signal answers,
// reading its equations from the PLA's output columns and the equations it writes back.
#include "fitters/small/cluster.hpp"

#include <algorithm>

#include "fitters/small/geometry.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/pla_base.hpp"

namespace drom::small {
namespace {

// Keeps one signal's equations in eight owned slots, a main, five controls and two XOR halves, and
// answers questions about them for fitting. AddEquationRow fills the slots from PLA output
// columns, settling the register type from the extensions as they arrive. The queries then walk
// the slots, treating a null slot and an empty equation alike. ImplementedSet decides whether the
// on or the off terms are built, and both term counting and cell programming follow its answer.
bool has_terms(const Equation* e) { return e != nullptr && !e->IsEmpty(); }

// Equations agree on a column while each literal found there is the same.
char agree(char value, char next) {
  if (next == '-' || value == next) return value;
  if (value == '-') return next;
  return 'x';
}

}  // namespace

// The number starts as the preassigned one; with 0 or less, Matches(0) reports the signal as
// unplaced.
Cluster::Cluster(std::string signal_name, int register_type, int assigned, int mark, int signal_kind)
    : name(std::move(signal_name)),
      reg_type(register_type),
      preassigned(assigned),
      number(assigned),
      polarity_mark(mark),
      kind(signal_kind) {}

// Copies the signal's attributes but no equations: the slots of the new cluster start null. An
// Equation is built with the address of its cluster, so it cannot simply be shared with the copy.
Cluster::Cluster(const Cluster& other)
    : name(other.name),
      reg_type(other.reg_type),
      preassigned(other.preassigned),
      number(other.number),
      cascade_mc(other.cascade_mc),
      polarity_mark(other.polarity_mark),
      inverted(other.inverted),
      main_mark(other.main_mark),
      expander_complemented(other.expander_complemented),
      kind(other.kind),
      fanout(other.fanout),
      pin_column(other.pin_column),
      feedback_column(other.feedback_column),
      expander_column(other.expander_column),
      fast(other.fast),
      sharers(other.sharers),
      partner(other.partner) {}

Cluster::~Cluster() = default;

bool Cluster::HoldsComplement() const { return !IsCombinational() && main_mark != ActiveLowPin(); }

// Each inversion flips the answer, so two cancel. For a D register with main_mark set, inverted 0
// and an active-high pin, the on set gives true from the input and false once HoldsComplement
// flips it back. A T register skips that last flip, because toggling is the same whichever sense
// the register holds.
bool Cluster::ComplementsSet(bool off_set) const {
  if (IsCombinational()) return (off_set != (inverted == 1)) != ActiveLowPin();
  const bool input_inverted = (inverted == 1) != main_mark;
  return (off_set != input_inverted) != (reg_type != reg::kT && HoldsComplement());
}

// Both overloads must list the slots in the same order, since comparisons between clusters pair
// them by index.
std::array<std::unique_ptr<Equation>*, Cluster::kSlotCount> Cluster::Slots() {
  return {&main, &clock, &clock_enable, &reset, &preset, &output_enable, &x1, &x2};
}

std::array<const Equation*, Cluster::kSlotCount> Cluster::Slots() const {
  return {main.get(),   clock.get(),         clock_enable.get(), reset.get(),
          preset.get(), output_enable.get(), x1.get(),           x2.get()};
}

std::array<const Equation*, 5> Cluster::Controls() const {
  return {clock.get(), clock_enable.get(), reset.get(), preset.get(), output_enable.get()};
}

bool Cluster::IsFoldback() const {
  return expander_column != -1 || (IsNode() && number >= kFirstExpanderNode && number < kFirstFeedbackNode);
}

// A constant 0 output enable does not count as logic, because a pin that never drives is still an
// input.
bool Cluster::IsInputOnly() const {
  for (const Equation* e : Slots()) {
    if (!has_terms(e)) continue;
    if (e == output_enable.get() && e->IsConstant('0')) continue;
    return false;
  }
  return true;
}

// INT_MAX stands for any pin signal and 0 for any signal without a number; other values must match
// exactly.
bool Cluster::Matches(int n) const {
  if (n == INT_MAX) return IsPinSignal();
  if (n == 0) return number <= 0;
  return number == n;
}

// An empty on set gives kOff even when the off set is empty too. Pass a null log to ask without
// reporting an error.
int Cluster::ImplementedSet(Log* log) const {
  const Equation* e = HasBothHalves() ? x1.get() : main.get();
  if (e == nullptr) return implemented::kNoMain;
  const int a = static_cast<int>(e->on.size());
  const int b = static_cast<int>(e->off.size());
  if (a == 0) return implemented::kOff;
  if (b == 0) return implemented::kOn;
  if (!IsFoldback()) {
    if (HasBothHalves() || main == nullptr) return implemented::kOn;
    return main->UseOffSet(0) ? implemented::kOff : implemented::kOn;
  }
  // An expander has a single term, so one of the sets must have exactly one cube: 1 on and 3 off
  // gives kOn, 3 on and 1 off gives kOff, 2 and 2 is an error. With one each, inverted decides.
  if (a == 1) return b == 1 && inverted != 1 ? implemented::kOff : implemented::kOn;
  if (b == 1) return implemented::kOff;
  if (log != nullptr)
    log->log_printf(channel::kReport, "*** ERROR, foldback expander %s has more than one term\n",
                    name.c_str());
  return implemented::kError;
}

// Any character other than '1' or '0' asks for the implemented set; if an expander fits neither
// set, the smaller count is returned.
int Cluster::MainTerms(char which) const {
  if (main == nullptr) return 0;
  const int a = static_cast<int>(main->on.size());
  const int b = static_cast<int>(main->off.size());
  if (which == '1') return a;
  if (which == '0') return b;
  switch (ImplementedSet()) {
    case implemented::kOn:
      return a;
    case implemented::kOff:
      return b;
    default:
      return std::min(a, b);
  }
}

// The XOR halves count only when main has no terms: x1, x2 and a clock make 3.
int Cluster::EquationCount() const {
  int count = 0;
  if (has_terms(main.get())) {
    count = 1;
  } else {
    count = (has_terms(x1.get()) ? 1 : 0) + (has_terms(x2.get()) ? 1 : 0);
  }
  for (const Equation* e : Controls()) count += has_terms(e) ? 1 : 0;
  return count;
}

// Folds the column over all slots: '1' in main and '-' in the clock stay '1', and a '0' in the
// reset then makes 'x', which nothing can undo.
char Cluster::ColumnValue(int column) const {
  char value = '-';
  for (const Equation* e : Slots()) {
    if (e == nullptr) continue;
    value = agree(value, e->ColumnValue(column, 0));
    value = agree(value, e->ColumnValue(column, 1));
    if (value == 'x') break;
  }
  return value;
}

// Returns 1 for conflicting register types, 2 for an unsupported extension, and otherwise the
// result of reading the column. The type depends on the columns read before this one.
int Cluster::AddEquationRow(const PlaBase& pla, int column, Log& log, bool silent) {
  const NameRecord& record = pla.OutputRecords()[static_cast<std::size_t>(column)];
  const int e = record.ext;
  std::unique_ptr<Equation>* slot = nullptr;
  const auto multiple_types = [&] {
    log.log_printf(channel::kReport, "*** ERROR, %s has assigned multiple register types\n", name.c_str());
    return 1;
  };
  switch (e) {
    case ext::kNone:
    case ext::kPin:
    case ext::kCom:
      reg_type = reg::kCom;
      slot = &main;
      break;
    case ext::kOe:
      slot = &output_enable;
      break;
    case ext::kRe:
    case ext::kAr:
    case ext::kSr:
    case ext::kPr:
    case ext::kAp:
    case ext::kAsync:
      slot = e == ext::kRe || e == ext::kAr || e == ext::kSr ? &reset : &preset;
      // A reset or preset read before any data column makes the type kSr for now; a later D column
      // turns it into kD. A type already known is kept.
      if (reg_type != reg::kCom && reg_type != reg::kD && reg_type != reg::kT && reg_type != reg::kL)
        reg_type = reg::kSr;
      break;
    case ext::kC:
    case ext::kCp:
      slot = &clock;
      break;
    case ext::kS:
    case ext::kR:
      // A set-reset register may have both; any other register type conflicts.
      if (reg_type != reg::kNone && reg_type != reg::kCom && reg_type != reg::kSr) return multiple_types();
      reg_type = reg::kSr;
      slot = e == ext::kS ? &preset : &reset;
      break;
    case ext::kD:
    case ext::kQ:
    case ext::kFb:
    case ext::kReg:
      if (reg_type == reg::kNone || reg_type == reg::kCom || reg_type == reg::kD || reg_type == reg::kSr) {
        reg_type = reg::kD;
      } else if (reg_type != reg::kL) {
        return multiple_types();
      }
      slot = &main;
      break;
    case ext::kT:
      reg_type = reg::kT;
      slot = &main;
      break;
    case ext::kL:
      reg_type = reg::kL;
      slot = &main;
      break;
    case ext::kCe:
      slot = &clock_enable;
      break;
    case ext::kLe:
    case ext::kLh:
      reg_type = reg::kL;
      slot = &clock;
      break;
    default:
      if (e == ext::kJ || e == ext::kK) reg_type = reg::kJk;
      // Silent suppresses only the stderr message; the report still gets its line.
      if (!silent)
        log.log_printf(channel::kStderr, "%s%s is not supported\a\n", name.c_str(),
                       std::string(ExtensionText(e)).c_str());
      log.log_printf(channel::kReport, "%s%s is not supported\n", name.c_str(),
                     std::string(ExtensionText(e)).c_str());
      return 2;
  }
  // Redirects to an XOR half only after the switch, so the extension has still set the register
  // type.
  if (record.ext_number == 1) slot = &x1;
  if (record.ext_number == 2) slot = &x2;
  if (*slot == nullptr) *slot = std::make_unique<Equation>(this);
  return (*slot)->ReadColumn(pla, column, log);
}

int Cluster::Stretch(int n, Log& log) {
  struct Named {
    std::unique_ptr<Equation>* slot;
    const char* failure;
  } order[] = {{&main, "In1 stretch failure \n"},
               {&clock, " Clk stretch failure\n"},
               {&reset, " Reset stretch failure\n"},
               {&preset, " Preset stretch failure\n"},
               {&output_enable, " Oe stretch failure\n"},
               {&clock_enable, " Ce stretch failure\n"},
               {&x1, " X1 stretch failure\n"},
               {&x2, " X2 stretch failure\n"}};
  int result = 0;
  for (const Named& s : order) {
    if (*s.slot == nullptr || (*s.slot)->Stretch(n) == 0) continue;
    log.write(channel::kStderr, s.failure);
    result = 2;
    // A failure in main still lets the other slots be stretched, while a failure in any other slot
    // ends the loop.
    if (s.slot != &main) break;
  }
  return result;
}

// Cube positions are design column indices, so a column must leave every equation together or the
// slots would no longer agree.
void Cluster::DeleteColumn(int column) {
  for (std::unique_ptr<Equation>* slot : Slots())
    if (*slot != nullptr) (*slot)->DeleteColumn(column);
}

// A registered signal with a main slot is written from main even if it has both halves. The
// pointers are borrowed and last only as long as the cluster keeps those equations. Clock enable
// comes last here, unlike in Controls.
std::vector<const Equation*> Cluster::OutputEquations() const {
  std::vector<const Equation*> list;
  if (has_terms(x1.get()) && has_terms(x2.get()) && (IsCombinational() || main == nullptr)) {
    list = {x1.get(), x2.get()};
  } else if (has_terms(main.get())) {
    list.push_back(main.get());
  }
  for (const Equation* e : {clock.get(), reset.get(), preset.get(), output_enable.get(), clock_enable.get()})
    if (has_terms(e)) list.push_back(e);
  return list;
}

}  // namespace drom::small

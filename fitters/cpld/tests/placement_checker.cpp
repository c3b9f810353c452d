// The placement checker: the device's rules read against the state a pass left.
#include "fitters/cpld/tests/placement_checker.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string_view>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/cpld/driver/driver_state.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/cpld/uim/uim_model.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld::placement_checker {

using fitkit::Fct;
using fitkit::FctTree;
using fitkit::McSite;

// The device's block sizes: 16 macrocells a block, 40 UIM lines, chains within eight.
constexpr int kLinesPerBlock = 40;
// Macrocells are numbered from 1, so 1 to 8 form group 0 and 9 to 16 form group 1.
constexpr int kGroup = 8;
constexpr int kTermsPerMacrocell = 5;
// CheckReserved indexes the first four by the position of a pin in the JTAG pin list, so their
// order matters. The two power-down names must stay behind them.
const char* const kReservedNames[] = {"TDI", "TMS", "TCK", "TDO", "PD1", "PD2"};
// The dedicated inputs, in the order of their records after the macrocells.
const char* const kDedicatedNames[] = {"OE2", "GCLK", "GCLR", "OE1"};

// Names are compared in upper case throughout, so two spellings that differ only in case count as
// one signal. The cast to unsigned char matters because toupper is undefined for negative values.
std::string Key(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// A field without a name is either empty or "--". Both forms must be tested before a field is used
// as a name, or "--" would pass for a signal.
bool Free(const std::string& field) { return field.empty() || field == "--"; }

// One checker serves one run: violations_ only grows, and the references it keeps must outlive it.
// Broken rules are collected as texts and the checks go on, so one run reports them together.
class Checker {
 public:
  Checker(CpldRun& run, const Fct& fct)
      : run_(run),
        fct_(fct),
        sites_(run.host.McSites()),
        blocks_(run.device.params.block_count),
        macrocells_(run.device.params.macrocell_count),
        per_block_(blocks_ > 0 ? macrocells_ / blocks_ : 0) {}

  std::vector<std::string> Run() {
    // The checks index the site table by macrocell number, so a table that is too short ends the
    // run here with this single violation.
    if (static_cast<int>(sites_.size()) < macrocells_) {
      Fail("the site table has " + std::to_string(sites_.size()) + " records for " +
           std::to_string(macrocells_) + " macrocells");
      return violations_;
    }
    CheckSiteTable();
    CheckChains();
    CheckPlacedLists();
    CheckPins();
    CheckReserved();
    // Must come before CheckBlockReads, which asks routed_ what each block receives; this check
    // fills it.
    CheckUimLines();
    CheckBlockReads();
    CheckPreassignments();
    return violations_;
  }

 private:
  void Fail(std::string text) { violations_.push_back(std::move(text)); }

  // Gives an empty string for an id without a variable; CheckChains relies on that to report an
  // unknown equation.
  std::string VarName(int id) const {
    const fitkit::Var* var = fitkit::FctVarById(fct_, id);
    return var != nullptr ? var->name : "";
  }
  std::string PinName(const std::string& name) { return fitkit::FctPinName(run_.kit, fct_, name); }
  static std::string Mc(const McSite& s) { return "macrocell " + std::to_string(s.macrocell); }
  int GroupOf(const McSite& s) const { return (s.macrocell - 1) / kGroup; }

  // Each block has its macrocell sites in order, the block field read from the number.
  void CheckSiteTable() {
    for (int i = 0; i < macrocells_; ++i) {
      const McSite& s = sites_[static_cast<std::size_t>(i)];
      // Sites count from 0, macrocells and blocks from 1. With 16 macrocells a block, site 17 must
      // be macrocell 18 of block 17 / 16 + 1 = 2.
      if (s.macrocell != i + 1 || s.block != i / per_block_ + 1)
        Fail("site " + std::to_string(i) + " is macrocell " + std::to_string(s.macrocell) + " of block " +
             std::to_string(s.block) + ", not macrocell " + std::to_string(i + 1) + " of block " +
             std::to_string(i / per_block_ + 1));
    }
    // The records behind the macrocells belong to the dedicated inputs. They carry macrocell
    // number 0 and may hold a pin signal, but no equation, node or chain extension.
    for (std::size_t i = static_cast<std::size_t>(macrocells_); i < sites_.size(); ++i) {
      const McSite& s = sites_[i];
      if (s.macrocell != 0 || s.equation != 0 || !Free(s.node_name) || !Free(s.pterm_owner))
        Fail("the dedicated input site " + std::to_string(i) + " holds logic");
    }
  }

  // The chains: heads (an equation or a buried node) and the macrocells that extend them.
  void CheckChains() {
    // The values are site indices from 0, not macrocell numbers. Equations enter under their pin
    // name and buried nodes under their node name, so a site holding both enters twice.
    std::map<std::string, std::vector<int>> heads;  // by the chain's name
    for (int i = 0; i < macrocells_; ++i) {
      const McSite& s = sites_[static_cast<std::size_t>(i)];
      if (s.equation != 0) {
        const std::string name = VarName(s.equation);
        if (name.empty())
          Fail(Mc(s) + " holds the equation of the unknown variable " + std::to_string(s.equation));
        else
          heads[Key(PinName(name))].push_back(i);
      }
      if (!Free(s.node_name)) heads[Key(s.node_name)].push_back(i);
    }
    for (const auto& [name, list] : heads)
      if (list.size() > 1) Fail(name + " is placed in " + std::to_string(list.size()) + " macrocells");
    // Followers are grouped by the name of the head they extend, which must match a key of heads.
    std::map<std::string, std::vector<int>> tails;
    for (int i = 0; i < macrocells_; ++i) {
      const McSite& s = sites_[static_cast<std::size_t>(i)];
      if (Free(s.pterm_owner)) continue;
      // A macrocell that lends its product terms to a chain cannot be a head as well.
      if (s.equation != 0 || !Free(s.node_name))
        Fail(Mc(s) + " extends " + s.pterm_owner + " and holds a signal of its own");
      tails[Key(s.pterm_owner)].push_back(i);
    }
    for (const auto& [name, followers] : tails) {
      const auto head = heads.find(name);
      if (head == heads.end()) {
        Fail("macrocells extend " + name + ", which has no head");
        continue;
      }
      // If the name has several heads, already reported above, the chain is measured from the
      // first, the one with the lowest macrocell number.
      CheckChain(name, head->second.front(), followers);
    }
    // Heads without followers never reach CheckChain, so their capacity is checked here as a chain
    // of one macrocell.
    for (const auto& [name, list] : heads)
      if (tails.count(name) == 0) CheckCapacity(name, list.front(), {});
  }

  // A chain: its head and the followers just below it, one block, one group of eight.
  void CheckChain(const std::string& name, int head, std::vector<int> followers) {
    const McSite& h = sites_[static_cast<std::size_t>(head)];
    // Sorting through reverse iterators puts the highest index first, so the walk starts next to
    // the head and goes down. For a head at 12 with followers 10 and 11 the order is 11, 10.
    std::sort(followers.rbegin(), followers.rend());
    int expected = head - 1;
    for (int f : followers) {
      const McSite& s = sites_[static_cast<std::size_t>(f)];
      if (s.block != h.block)
        Fail("the chain of " + name + " has " + Mc(h) + " in block " + std::to_string(h.block) + " and " +
             Mc(s) + " in block " + std::to_string(s.block));
      // Adjacent macrocells can still break this rule: macrocell 9 is in group 1 and macrocell 8
      // in group 0, so a chain from 9 down to 8 is reported.
      if (GroupOf(s) != GroupOf(h))
        Fail("the chain of " + name + " crosses a group of eight (" + Mc(h) + ", " + Mc(s) + ")");
      if (f != expected)
        Fail("the chain of " + name + " is not contiguous below " + Mc(h) + " (" + Mc(s) + ")");
      // Counting resumes from the follower just seen, so one gap gives one violation. With head 12
      // and followers 11, 9 and 8, only 9 is reported.
      expected = f - 1;
    }
    CheckCapacity(name, head, followers);
  }

  // The chain's product terms (5 a macrocell, 4 where the foldback term is kept or serves a
  // foldback) cover the OR terms of the equation. Equations with the XOR and macrocells
  // shared under logic doubling count otherwise and are left out.
  void CheckCapacity(const std::string& name, int head, const std::vector<int>& followers) {
    const McSite& h = sites_[static_cast<std::size_t>(head)];
    // An equation and a buried node in the same macrocell share its terms, so the simple sum below
    // does not apply.
    if (h.equation != 0 && !Free(h.node_name)) return;
    // A head without an equation is a buried node, whose equation is found through the id of its
    // name.
    const int id = h.equation != 0 ? h.equation : fitkit::FctVarIdByName(fct_, h.node_name.c_str());
    if (id <= 0 || OnList(run_.prep.xor_ids, id)) return;
    const fitkit::SingleFct* eq = fitkit::SingleFctOfVar(fct_, id);
    if (eq == nullptr) return;
    int room = 0;
    auto add = [&](const McSite& s) {
      // Only the exact value "NA" gives the full five terms. A head and one follower at "NA" plus
      // a follower with another value offer 5 + 5 + 4 = 14, so 15 OR terms are a violation.
      room += s.foldback == "NA" ? kTermsPerMacrocell : kTermsPerMacrocell - 1;
    };
    add(h);
    for (int f : followers) add(sites_[static_cast<std::size_t>(f)]);
    const int terms = EquationSumTerms(*eq);
    if (terms > room)
      Fail("the chain of " + name + " offers " + std::to_string(room) + " product terms for " +
           std::to_string(terms) + " OR terms");
  }

  // Each equation the pass placed in a block has its head there.
  void CheckPlacedLists() {
    // Blocks count from 1 while the lists count from 0. The second bound stops the loop when the
    // pass left fewer lists than the device has blocks.
    for (int b = 1; b <= blocks_ && b <= static_cast<int>(run_.place.block_placed.size()); ++b) {
      for (int id : run_.place.block_placed[static_cast<std::size_t>(b - 1)]) {
        const std::string name = VarName(id);
        const std::string pin = PinName(name);
        bool found = false;
        for (int i = 0; i < macrocells_ && !found; ++i) {
          const McSite& s = sites_[static_cast<std::size_t>(i)];
          // An equation is recognised by its id. A buried node is known by name only, and may be
          // stored under the variable's name or its pin name, so both are tried.
          found = s.equation == id ||
                  (!Free(s.node_name) && (Key(s.node_name) == Key(name) || Key(s.node_name) == Key(pin)));
          if (found && s.block != b)
            Fail(name + " was placed in block " + std::to_string(b) + " but sits in " + Mc(s) + " of block " +
                 std::to_string(s.block));
        }
        if (!found) Fail(name + " was placed in block " + std::to_string(b) + " but holds no macrocell");
      }
    }
  }

  // Pin numbers and pin signals each on one site; a pin signal only where there is a pin.
  void CheckPins() {
    std::map<int, int> pins;
    std::map<std::string, int> signals;
    // This loop also covers the dedicated inputs, since a pin or signal may not be shared between
    // them and a macrocell either.
    for (std::size_t i = 0; i < sites_.size(); ++i) {
      const McSite& s = sites_[i];
      // Comparing with exactly 2 reports a pin once, even if three or more sites claim it. The
      // signal count below works the same way.
      if (s.pin > 0 && ++pins[s.pin] == 2) Fail("pin " + std::to_string(s.pin) + " belongs to two sites");
      if (Free(s.pin_signal)) continue;
      if (s.pin <= 0) Fail(s.pin_signal + " is on " + Mc(s) + ", which has no pin");
      if (++signals[Key(s.pin_signal)] == 2) Fail(s.pin_signal + " is on two pins");
    }
  }

  // Reserved pins hold their reservation and nothing else; the run's reservations are there.
  void CheckReserved() {
    for (const McSite& s : sites_) {
      if (s.reserved == 0) continue;
      // Any reservation name is accepted here; whether it is the right one for the pin is left to
      // expect below.
      const bool named = std::any_of(std::begin(kReservedNames), std::end(kReservedNames),
                                     [&](const char* n) { return Key(s.pin_signal) == n; });
      if (!named || s.equation != 0)
        Fail("the reserved pin " + std::to_string(s.pin) + " holds " + s.pin_signal);
    }
    // Tests the other direction: a site with this pin number must be marked reserved and carry
    // exactly this name.
    auto expect = [&](int pin, const char* name) {
      for (const McSite& s : sites_)
        if (s.pin == pin && (s.reserved == 0 || Key(s.pin_signal) != name))
          Fail("pin " + std::to_string(pin) + " is not reserved for " + name + " (" + s.pin_signal + ")");
    };
    const fitkit::FitRunSettings& settings = run_.RunSettings();
    if (settings.jtag) {
      const fitkit::List<int> jtag = DevJtagPins(run_);
      // The limit of 4 keeps the index within the JTAG names, so a longer pin list cannot reach
      // the power-down names.
      for (int k = 0; k < jtag.count() && k < 4; ++k)
        expect(jtag.items()[static_cast<std::size_t>(k)], kReservedNames[k]);
    }
    const fitkit::List<int> pd = DevPowerDownPins(run_);
    if (settings.pd1 && pd.count() > 0) expect(pd.items()[0], "PD1");
    // PD2 is the second entry of the power-down list, so it needs a count of at least two, whether
    // or not PD1 is in use.
    if (settings.pd2 && pd.count() > 1) expect(pd.items()[1], "PD2");
  }

  // The site a source name denotes and the signal there, or none.
  const McSite* SourceSite(const std::string& source, std::string& signal, std::string& why) {
    const std::string key = Key(source);
    for (int k = 0; k < 4; ++k) {
      if (key != kDedicatedNames[k]) continue;
      // With 64 macrocells, OE2 is site 64 and GCLK site 65.
      const std::size_t at = static_cast<std::size_t>(macrocells_ + k);
      // A dedicated name without a record falls through to the parse below, which rejects it
      // because its second character is not a digit.
      if (at >= sites_.size()) break;
      signal = sites_[at].pin_signal;
      return &sites_[at];
    }
    // Other sources are a block letter, a macrocell number and a suffix. For "B17P", digits is 1
    // and end is 3, which gives macrocell 17 and suffix "P".
    const std::size_t digits = key.find_first_of("0123456789");
    const std::size_t end = key.find_first_not_of("0123456789", digits);
    // Without a suffix, as in "B17", end is npos and the name is refused before substr would use
    // it.
    if (key.size() < 3 || digits != 1 || end == std::string::npos) {
      why = "names no source";
      return nullptr;
    }
    const int m = std::stoi(key.substr(1, end - 1));
    const std::string suffix = key.substr(end);
    if (m < 1 || m > macrocells_ || (suffix != "P" && suffix != "FB")) {
      why = "names no macrocell";
      return nullptr;
    }
    const McSite& s = sites_[static_cast<std::size_t>(m - 1)];
    // The letter repeats what the number already implies: block 1 is A, block 2 is B. With 16
    // macrocells a block, "B17P" agrees and "A17P" does not.
    if (key[0] != 'A' + s.block - 1) {
      why = "names a macrocell outside its letter's block";
      return nullptr;
    }
    if (suffix == "P" && s.pin <= 0) {
      why = "is the pin of a macrocell without one";
      return nullptr;
    }
    // The feedback carries the buried node if the macrocell has one, otherwise the pin signal. The
    // pin source gives the pin signal even when a node is buried behind it.
    signal = suffix == "FB" && !Free(s.node_name) ? s.node_name : s.pin_signal;
    return &s;
  }

  // The routed lines: per block at most 40, each line once, its source a candidate of the
  // line naming the site that holds the routed signal. Fills the names each block receives.
  void CheckUimLines() {
    // Gives each block an empty set, so blocks without routed lines can still be looked up later.
    routed_.assign(static_cast<std::size_t>(blocks_), {});
    for (const auto& list : run_.uim.lines) {
      std::set<int> lines;
      int used = 0, block = -1;
      for (const auto& entry : list) {
        if (entry == nullptr || Free(entry->signal)) continue;
        const std::string where =
            "line " + std::to_string(entry->line) + " of block " + std::to_string(entry->block + 1);
        // UIM entries number blocks from 0 at this stage. A block out of range is skipped because
        // it would index outside routed_ below.
        if (entry->block < 0 || entry->block >= blocks_) {
          Fail(where + ": no such block");
          continue;
        }
        // The entries of one list must share a block. Each is compared with the previous valid
        // entry, not with the position of the list.
        if (block >= 0 && entry->block != block)
          Fail(where + " is listed with block " + std::to_string(block + 1));
        block = entry->block;
        ++used;
        // A line out of range is never inserted, so the set holds valid lines only and a failed
        // insert means the line was already taken.
        if (entry->line < 0 || entry->line >= kLinesPerBlock || !lines.insert(entry->line).second)
          Fail(where + " is out of range or taken twice");
        if (UimSourceIndex(run_, *entry) < 0)
          Fail(where + " routes " + entry->signal + " from " + entry->source + ", no candidate of the line");
        std::string signal, why;
        if (SourceSite(entry->source, signal, why) == nullptr) {
          Fail(where + ": the source " + entry->source + " " + why);
        } else if (Free(signal) ||
                   (Key(signal) != Key(entry->signal) && Key(PinName(signal)) != Key(entry->signal))) {
          Fail(where + " routes " + entry->signal + " but its source " + entry->source + " carries " +
               signal);
        }
        // A line that failed a check above still counts as routed, so its fault is not reported
        // again as a missing input. Both the routed name and the name at the source are kept, as
        // equations may use either.
        auto& names = routed_[static_cast<std::size_t>(entry->block)];
        names.insert(Key(entry->signal));
        if (!Free(signal)) names.insert(Key(signal));
      }
      if (used > kLinesPerBlock)
        Fail("block " + std::to_string(block + 1) + " routes " + std::to_string(used) + " lines");
    }
    // The global OE lines belong to no block, so they add nothing to routed_; only their source is
    // checked.
    for (const auto& entry : run_.uim.oe_lines) {
      if (entry == nullptr || Free(entry->source)) continue;
      if (OeUimSourceIndex(run_, *entry) < 0)
        Fail("global OE line " + std::to_string(entry->line) + " takes " + entry->source +
             ", no candidate of it");
    }
  }

  bool OnList(const fitkit::List<int>& list, int id) const {
    return std::find(list.begin(), list.end(), id) != list.end();
  }

  // The foldback named `name` is placed in block b.
  bool FoldbackIn(int b, const std::string& name) const {
    // Block b counts from 1: with 16 macrocells a block, block 2 covers sites 16 to 31.
    for (int i = (b - 1) * per_block_; i < b * per_block_; ++i)
      if (Key(sites_[static_cast<std::size_t>(i)].foldback) == Key(name)) return true;
    return false;
  }

  // Relies on routed_ from CheckUimLines. The name is tried as it stands and as its pin name,
  // since a line may carry either.
  bool Routed(int b, const std::string& name) {
    const auto& names = routed_[static_cast<std::size_t>(b - 1)];
    return names.count(Key(name)) != 0 || names.count(Key(PinName(name))) != 0;
  }

  // A signal block b reads: routed to it, or a foldback placed in it (whose own inputs the
  // block then reads), or an XOR operand of the macrocell (likewise).
  void Reads(int b, int id, std::set<int>& seen, const std::string& reader) {
    // Keeps a signal from being reported twice for a block, and ends the recursion where foldbacks
    // or operands feed each other. The message therefore names only the first reader met.
    if (!seen.insert(id).second) return;
    const std::string name = VarName(id);
    const bool foldback = OnList(run_.prep.foldback, id);
    const bool operand = OnList(run_.prep.xor_operands, id);
    if (foldback || operand) {
      // A foldback may also arrive over a routed line. An XOR operand gets no such test; only the
      // inputs of its equation count.
      if (foldback && !FoldbackIn(b, name) && !Routed(b, name))
        Fail("block " + std::to_string(b) + " reads the foldback " + name + " (in " + reader +
             "), which is not placed in it");
      // The inputs are followed even when the foldback itself was reported, and are listed under
      // its name as the reader.
      if (const fitkit::SingleFct* eq = fitkit::SingleFctOfVar(fct_, id); eq != nullptr)
        Leaves(b, eq->On.get(), seen, name);
      return;
    }
    if (!Routed(b, name))
      Fail("block " + std::to_string(b) + " reads " + name + " (in " + reader +
           "), which is not routed to it");
  }

  // Walks the whole expression and passes each variable at a leaf to Reads, which calls back here
  // for foldbacks and operands.
  void Leaves(int b, const FctTree* tree, std::set<int>& seen, const std::string& reader) {
    if (tree == nullptr) return;
    if (tree->selector == fitkit::kVarLeaf) {
      Reads(b, static_cast<int>(tree->value), seen, reader);
      return;
    }
    for (const auto& son : tree->sons) Leaves(b, son.get(), seen, reader);
  }

  // Every block receives what its equations read and what the pass listed as its inputs.
  void CheckBlockReads() {
    // Equations of the registers in these pairs are not walked for inputs below.
    std::set<int> fast;
    for (const FastInlatchPair& pair : run_.place.fast_inlatch) fast.insert(pair.reg);
    for (int b = 1; b <= blocks_; ++b) {
      // Starts afresh for each block, since a signal routed to one block is not thereby available
      // in another.
      std::set<int> seen;
      for (int i = (b - 1) * per_block_; i < b * per_block_; ++i) {
        const McSite& s = sites_[static_cast<std::size_t>(i)];
        // A macrocell can hold an equation and a buried node, and the inputs of both count. An id
        // of 0 stands for none and is skipped.
        for (int id :
             {s.equation, Free(s.node_name) ? 0 : fitkit::FctVarIdByName(fct_, s.node_name.c_str())}) {
          if (id <= 0 || fast.count(id) != 0) continue;
          if (const fitkit::SingleFct* eq = fitkit::SingleFctOfVar(fct_, id); eq != nullptr)
            Leaves(b, eq->On.get(), seen, VarName(id));
        }
      }
      if (b > static_cast<int>(run_.place.block_inputs.size())) continue;
      // The set seen is shared with the walk above, so only inputs that no equation of the block
      // reached are examined here.
      for (int id : run_.place.block_inputs[static_cast<std::size_t>(b - 1)]) {
        if (OnList(run_.prep.global_oe_ids, id)) continue;
        Reads(b, id, seen, "the block's input list");
      }
    }
  }

  // With pre-assignments in force, a placed signal of the user's list sits where the list
  // puts it: a package pin, a macrocell (300 + k) or a buried node (600 + k).
  void CheckPreassignments() {
    if (!run_.driver.preassign_in_force) return;
    for (const fitkit::UserPin& user : run_.kit.UserPinList) {
      const std::string key = Key(user.name);
      const McSite* at = nullptr;
      bool placed = false;
      // Covers the dedicated inputs too, since a user may assign a signal to one of their pins.
      for (int i = 0; i < static_cast<int>(sites_.size()); ++i) {
        const McSite& s = sites_[static_cast<std::size_t>(i)];
        const bool pin = Key(s.pin_signal) == key;
        const bool node = Key(s.node_name) == key;
        // An equation also counts under its pin name, so a signal is found even where the site
        // names it in neither field.
        const bool head = s.equation != 0 && Key(PinName(VarName(s.equation))) == key;
        if (!pin && !node && !head) continue;
        placed = true;
        // The number's range selects the test. 44 needs the signal on pin 44, 317 needs it in
        // macrocell 17 in any role, and 605 needs it as the buried node of macrocell 5. One
        // matching site is enough.
        if (user.pin > 0 && user.pin < 300 && pin && s.pin == user.pin) at = &s;
        if (user.pin >= 300 && user.pin < 600 && s.macrocell == user.pin - 300) at = &s;
        if (user.pin >= 600 && node && s.macrocell == user.pin - 600) at = &s;
      }
      // Once the run has dropped its node assignments, numbers from 300 up no longer bind; package
      // pins still do.
      if (user.pin >= 300 && run_.driver.node_assignments_dropped) continue;
      // A listed signal found on no site is not a violation here, since only placed signals are
      // held to the list.
      if (placed && at == nullptr)
        Fail(user.name + " is pre-assigned to " + std::to_string(user.pin) + " but placed elsewhere");
    }
  }

  CpldRun& run_;
  const Fct& fct_;
  std::vector<McSite>& sites_;
  // per_block_ is computed from the two before it, and members are initialised in declaration
  // order, so it must stay last.
  int blocks_, macrocells_, per_block_;
  // Indexed by block number less one; the names are upper case, as Key gives them.
  std::vector<std::set<std::string>> routed_;
  std::vector<std::string> violations_;
};

// Builds a new checker for each call, so violations and routed names of one pass do not carry over
// to the next.
std::vector<std::string> PlacementViolations(CpldRun& run, const fitkit::Fct& fct) {
  return Checker(run, fct).Run();
}

// Returns the inner stage's state unchanged, so the caller sees the same result with or without
// the check. The check runs before the return, while the state is still as the pass left it.
int CheckedPlacement::FitPlace(CpldRun& run, fitkit::Fct& fct) {
  const int state = inner_.FitPlace(run, fct);
  // Counts passes that did not fit as well, so the prefix gives the position among all passes: if
  // the first fails and the second fits, the texts begin with "pass 2".
  ++passes;
  if (state != pass_state::kFits) return state;
  ++passes_checked;
  for (const std::string& text : PlacementViolations(run, fct))
    violations.push_back("pass " + std::to_string(passes) + ": " + text);
  return state;
}

}  // namespace drom::cpld::placement_checker

#pragma once
// The UIM model of the build: the candidate sources of each block UIM line and global OE
// line (device data), source names, and the lookups placement, routing and the fuse map use
// to find or claim a line. Names compare ignoring case; "XXXX" matches nothing, nor does a
// table name that denotes no source of the build (the QZV7180's "E88fb": macrocell 88 lies
// in block F). Only the first DeviceParams::uim_candidate_count candidates of a line count.
#include <string>
#include <string_view>

#include "fitters/cpld/uim/uim_state.hpp"
#include "fitters/kit/core/fitter_data.hpp"
#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;
struct DeviceParams;

// The name denotes a source of the build: the pin ("B30p") or feedback ("B23fb") form of a
// macrocell 1..count under its own block's letter, "GCLK", "GCLR", "OE1", "OE2" or "GND".
bool UimNameIsSource(CpldRun& run, std::string_view name);
// The macrocell number of a pin or feedback form ("B30p", "B23fb") when it lies in the
// block of the name's letter, else 0.
int UimMacrocellOfName(const DeviceParams& params, std::string_view name);
// A table candidate matches the name: both equal ignoring case and the candidate denotes a
// source.
bool UimCandidateMatches(CpldRun& run, std::string_view candidate, std::string_view name);

// Candidate k of the entry's block line is the name.
bool UimLineHasSource(CpldRun& run, const UimEntry& entry, std::string_view name, int k);
// Position of the entry's source among its line's candidates, or -1 (UimFind also writes
// "ERROR : UIM not FOUND" to the report).
int UimSourceIndex(CpldRun& run, const UimEntry& entry);
int UimFind(CpldRun& run, const UimEntry& entry);
int OeUimSourceIndex(CpldRun& run, const UimEntry& oe_line);
int FuseFindOeUim(CpldRun& run, const UimEntry& oe_line);

// "OE1"/"OE2" for the first two entries of the output-enable pin list, else the pin form
// (block letter "X" for a block the build does not have).
std::string UimPinSourceName(CpldRun& run, const fitkit::McSite& site);
// 1-based position of the site's pin in the output-enable pin list, 0 when absent.
int DevOeIndex(CpldRun& run, const fitkit::McSite& site);
// Gives the site's pin source a free global OE line; true when one was given.
bool UimAssignGlobalSource(CpldRun& run, const fitkit::McSite& site);
// A free global OE line can carry the site's macrocell (form 1 its pin, else its
// feedback); with `assign`, the line takes it.
bool UimRouteMc(CpldRun& run, const fitkit::McSite& site, bool assign, int form);
// The distinct source names of each part of the block lines (the build's DeviceHooks say
// which lines form a part: the QZV7180's even-numbered and odd-numbered lines), in
// first-seen order, names that denote no source left out.
fitkit::List<fitkit::List<std::string>> UimSourceLists(CpldRun& run);
// The routed entries of the block (1-based) that carry the signal, in line order (the
// block's list is the one whose first entry has that block number).
fitkit::List<UimEntry*> UimEntriesOfSignal(CpldRun& run, std::string_view name, int block);
// Of a signal's entries, the one whose line feeds a literal of the variable: with exactly a
// pin form and a feedback form, the pin form when the variable is the high-impedance output
// of the register behind them (a gate with both an output and a high-impedance output), else
// the feedback form; otherwise the first entry. None for no entries.
UimEntry* UimPickSource(CpldRun& run, const fitkit::Fct& fct, const fitkit::List<UimEntry*>& entries,
                        std::string_view var_name);
// The used macrocell of the block whose foldback is the name, or none.
const fitkit::McSite* BlockFindMc(CpldRun& run, std::string_view name, int block);
// Of the global-capable sites, the one with that pin signal on a global clock pin (use 3)
// or the global clear pin (use 4); none for other uses.
const fitkit::McSite* GlobalSiteOfKind(CpldRun& run, const fitkit::List<const fitkit::McSite*>& global_sites,
                                       std::string_view name, int use);
// The block's group limit of the routing recovery (20 in the QZV7180 build, 10 in the
// QZV7140 and QZV7120).
int UimGroupLimit(CpldRun& run);

}  // namespace drom::cpld

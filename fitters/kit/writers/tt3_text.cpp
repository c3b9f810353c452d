/*
 * Builds the fitted PLA text from a copy of the system and writes it to the file named after the
 * design. The copy is brought into dotted form, ClassesOf sorts its variables while the role lists
 * are still intact, and Tt3Text then turns the locals into PLA outputs and the signals that are
 * read back into PLA inputs. The ON and don't-care sets are expanded into cubes and printed under
 * the header. Pin and node numbers come from the host's McSites, and the final counts go into the
 * host's Report.
 */
#include "fitters/kit/writers/tt3_text.hpp"

#include <filesystem>
#include <sstream>
#include <vector>

#include "fitters/kit/core/files.hpp"
#include "fitters/kit/core/kit_file.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/conversions.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/pterm_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_moves.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/writers/wiring_to_dotted.hpp"

namespace drom::fitkit {
namespace {

bool Contains(const std::string& name, std::string_view part) { return name.find(part) != std::string::npos; }

// Everything before the first dot: "x.D" gives "x". A name without a dot comes back whole, because
// substr takes npos as "to the end".
std::string Stem(const std::string& name) { return name.substr(0, name.find('.')); }

// The parts are matched as substrings, so ".T" also covers ".TH", and ".L" covers ".LE" and ".LH".
// A name with ".Q" or ".PIN" alone still counts as plain.
bool IsPlainLocal(const std::string& name) {
  for (const char* part : {".D", ".T", ".C", ".AR", ".OE", ".CE", ".AP", ".L"}) {
    if (Contains(name, part)) return false;
  }
  return true;
}

// A name that stands for a pin (or, among the locals, a node): a register's data, or a
// plain signal.
bool IsSignalName(const std::string& name) {
  // ".LE" and ".LH" are a latch's control, not its data, and must not yield a second entry for the
  // same signal.
  return Contains(name, ".D") || Contains(name, ".T") ||
         (Contains(name, ".L") && !Contains(name, ".LE") && !Contains(name, ".LH")) || !Contains(name, ".");
}

VarPtr CopyNamed(const Var& var, const std::string& name) {
  VarPtr copy = VarCopy(var);
  copy->name = name;
  return copy;
}

bool UsedByEquation(const Fct& fct, int id) { return FctNbOccur(fct, id) > 0; }

// The signal classes of the dotted system, worked out before the system is rearranged.
struct Classes {
  // Tt3Text adds register_parts to the PLA outputs and feedbacks to the PLA inputs; pins and nodes
  // serve the header lines and the report counts.
  VarList register_parts, pins, nodes, feedbacks;
};

Classes ClassesOf(const Fct& fct) {
  Classes classes;
  std::vector<const Var*> plain;
  for (const auto& var : fct.Local) {
    if (IsPlainLocal(var->name))
      plain.push_back(var.get());
    else
      classes.register_parts.add(VarCopy(*var));
  }
  // A plain local is left out when a register part already has its name as stem: locals n.D, n.C,
  // n and m give the parts n.D, n.C and m.
  for (const Var* var : plain) {
    bool stem = false;
    for (const auto& part : classes.register_parts)
      stem = stem || StrEqual(Stem(part->name).c_str(), var->name.c_str());
    if (!stem) classes.register_parts.add(VarCopy(*var));
  }
  for (const auto& var : fct.Out) {
    if (IsSignalName(var->name)) classes.pins.add(CopyNamed(*var, Stem(var->name)));
  }
  for (const auto& var : fct.In) {
    // These names are the read-back side of a signal, not a pin of their own. The stem test below
    // likewise leaves out an input x when an output x.D has already listed pin x.
    if (Contains(var->name, ".PIN") || Contains(var->name, ".Q")) continue;
    bool stem = false;
    for (const auto& out : fct.Out) stem = stem || StrEqual(Stem(out->name).c_str(), var->name.c_str());
    if (!stem) classes.pins.add(VarCopy(*var));
  }
  for (const auto& var : fct.Local) {
    if (IsSignalName(var->name)) classes.nodes.add(CopyNamed(*var, Stem(var->name)));
  }
  // Plain locals go in whether used or not, the other signals when an equation reads them. The
  // order of these loops is the order of the feedback columns after the true inputs.
  for (const Var* var : plain) classes.feedbacks.add(VarCopy(*var));
  for (const auto& var : fct.Out) {
    if (!Contains(var->name, ".") && UsedByEquation(fct, var->id)) classes.feedbacks.add(VarCopy(*var));
  }
  for (const VarList* list : {&fct.Out, &fct.Local}) {
    for (const auto& var : *list) {
      if (Contains(var->name, ".") && UsedByEquation(fct, var->id)) classes.feedbacks.add(VarCopy(*var));
    }
  }
  return classes;
}

void PrintNames(std::ostream& out, const char* keyword, const VarList& vars) {
  // An empty list writes no line at all, not a bare keyword.
  if (vars.empty()) return;
  out << keyword;
  for (int i = 1; i <= vars.count(); ++i) {
    if (i > 1) out << " ";
    VarPrint(out, *vars.at(i));
  }
  out << "\n";
}

void PrintPinLists(std::ostream& out, const std::vector<McSite>& sites, const Classes& classes) {
  out << "#$ PINS " << classes.pins.count() << " ";
  for (const auto& pin : classes.pins) {
    // Stays 0 in the text when no site carries the pin's signal. A node without a site is instead
    // written with no number.
    int number = 0;
    for (const McSite& site : sites) {
      if (StrEqual(site.pin_signal.c_str(), pin->name.c_str())) {
        number = site.pin;
        break;
      }
    }
    out << pin->name << ":" << number << " ";
  }
  out << "\n#$ NODES " << classes.nodes.count() << " ";
  for (const auto& node : classes.nodes) {
    const McSite* found = nullptr;
    for (const McSite& site : sites) {
      if (StrEqual(site.node_name.c_str(), node->name.c_str())) {
        found = &site;
        break;
      }
    }
    if (found != nullptr)
      out << node->name << ":" << 600 + found->macrocell << " ";
    else
      out << node->name << " ";
  }
  out << "\n";
}

// The output part of a cube: '1' ('0' for an inverted output), '-', '~'.
std::string OutputText(KitRun& run, const PTerm& part, const Fct& pla) {
  std::string text;
  for (int i = 0; i < pla.Out.count(); ++i) {
    // Codes are read from position 0 while Out counts from 1, hence the i + 1 below. Codes 3, 0, 1
    // with a first output of polarity -1 give "0~-".
    switch (PTermGetCode(part, i)) {
      case 1:
        text += '-';
        break;
      case 3:
        text += pla.Out.at(i + 1)->polarity == -1 ? '0' : '1';
        break;
      case 2:
        MsgPrint(run, "Function PTermToString : Error in PTerm Value\n");
        text += '~';
        break;
      default:
        text += '~';
        break;
    }
  }
  return text;
}

}  // namespace

std::string Tt3FileName(std::string_view design_path) {
  const std::string path(design_path);
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a directory: "v1.2/top" becomes "v1.2/top.tt3".
  // Without the second test "2/top" would be taken for the extension.
  if (dot == std::string::npos || dot < name_start) return path + ".tt3";
  const std::string extension = path.substr(dot + 1);
  if (StrEqual(extension.c_str(), "tt3")) return path;
  if (StrNCmpNoCase(extension.c_str(), "tt", 2) == 0) return path.substr(0, dot) + ".tt3";
  return path + ".tt3";
}

std::optional<std::string> Tt3Text(KitRun& run, std::string_view design_path, const Fct& fct,
                                   bool no_pin_lists) {
  const FctPtr pla = FctCopy(run, &fct);
  WiringMergeTristates(*pla);
  FctWiringToDotted(run, *pla);
  // Has to run before the lists change: it tells outputs from locals by the list they are in, and
  // Local is emptied below.
  Classes classes = ClassesOf(*pla);

  // The variables are moved out, so after these two loops just the pins and nodes of classes may
  // still be used.
  for (auto& var : classes.feedbacks) pla->In.add(std::move(var));
  for (auto& var : classes.register_parts) pla->Out.add(std::move(var));
  pla->Local = VarList();
  FctSyncCounts(*pla);
  // Runs once the local register parts have joined Out, since it looks at outputs alone; a buried
  // "n.TH" is shortened too.
  FctRenameTristateOutputs(*pla);

  std::optional<CubeList> on = PLAFromFctNoSubstitute(run, *pla, 0);
  std::optional<CubeList> dc = on ? PLAFromFctNoSubstitute(run, *pla, 2) : std::nullopt;
  if (!on || !dc) return std::nullopt;

  const FitRunSettings& settings = run.host->RunSettings();
  const std::string module = StrFileStem(std::string(design_path).c_str()).value_or("");
  std::ostringstream out;
  out << "#$ TOOL " << (settings.drom_tool ? "DROM" : "ABEL") << " Quarn " << settings.device_number << " "
      << settings.fitter_version << "\n";
  out << "#$ MODULE " << module << "\n#$ JEDECFILE " << module << "\n";
  if (!no_pin_lists) PrintPinLists(out, run.host->McSites(), classes);
  out << ".type fr\n.i " << pla->nIn << "\n.o " << pla->nOut << "\n";
  PrintNames(out, ".ilb ", pla->In);
  PrintNames(out, ".ob ", pla->Out);
  out << ".p " << on->count() + dc->count() << "\n";
  for (const CubeList* cubes : {&*on, &*dc}) {
    for (const Cube& cube : *cubes) {
      // The string covers the outputs' positions first, then the inputs'. With 2 outputs and 3
      // inputs it has 5 characters, and dropping the first 2 leaves the 3 input columns that .ilb
      // names.
      const std::string in = PTermToString(run, cube.in, pla->nOut + pla->nIn, true);
      out << in.substr(static_cast<std::size_t>(pla->nOut)) << "\t" << OutputText(run, cube.out, *pla)
          << "\n";
    }
  }
  out << ".end\n";

  // Reached on success alone, so a failed expansion leaves the earlier figures in place. Pins and
  // nodes are counted even when their header lines are left out.
  FitReport& report = run.host->Report();
  report.inputs = pla->nIn;
  report.outputs = pla->nOut;
  report.pins = classes.pins.count();
  report.nodes = classes.nodes.count();
  report.product_terms = on->count() + dc->count();
  return out.str();
}

int Tt3Write(KitRun& run, std::string_view design_path, const Fct& fct, int no_pin_lists,
             const char* source) {
  const std::string name = Tt3FileName(design_path);
  std::error_code error;
  // The overload with an error code returns false instead of throwing when a path cannot be
  // examined, so a target that does not exist yet passes this test.
  if (source != nullptr && std::filesystem::equivalent(name, source, error)) {
    MsgPrint(run, "\nCan not Open File : " + name + " !\n");
    KitAbort(run, kit_error::kFileOpen);
  }
  // The text is built before the file is opened, so a failed expansion returns without touching a
  // file already there.
  const std::optional<std::string> text = Tt3Text(run, design_path, fct, no_pin_lists != 0);
  if (!text) return -1;
  KitFile* file = FileOpen(run, name, "w");
  file->output->append(*text);
  return FileClose(run, file);
}

}  // namespace drom::fitkit

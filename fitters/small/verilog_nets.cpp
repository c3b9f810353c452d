/*
 * Names the nets of a signal and turns equations into Verilog expressions and delays. A net name
 * is the signal name plus a suffix, which for most nets is the equation's extension or else a
 * default, so functions that name the same net must agree on the default. The two equation
 * functions read a cube's text by position, character i belonging to design.columns[i], and use
 * the OFF set for selector 1, else the ON set.
 */
#include "fitters/small/verilog_nets.hpp"

#include "fitters/small/cluster.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/equation.hpp"
#include "fitters/small/pla_names.hpp"
#include "fitters/small/timing_data.hpp"

namespace drom::small {
namespace {

// A Verilog escaped identifier runs up to white space, so the closing blank is needed: without it
// a following comma would join the name.
std::string escaped(const std::string& name, std::string_view suffix) {
  return "\\" + name + std::string(suffix) + " ";
}

// The extension text of the main equation; empty without one.
std::string_view main_extension(const Cluster& s) {
  return s.main != nullptr ? ExtensionText(s.main->extension) : std::string_view{};
}

// The suffix a literal of the column carries: the internal node of a combinational pin
// signal read behind its pin, else the column's own suffix.
std::string column_suffix(const ClusterInputInfo& column) {
  const Cluster* s = column.cluster;
  const int e = column.extension;
  if (s->IsPinSignal() && s->IsCombinational() && (e == ext::kD || e == ext::kFb || e == ext::kCom)) {
    const std::string_view ext = main_extension(*s);
    // The same default as in OutputNet and CombinationalWire, so the literal reads the wire those
    // two name.
    return ext.empty() ? ".NODE" : std::string(ext);
  }
  return std::string(Equation::ExtensionSuffix(e));
}

}  // namespace

// A signal q without an extension gives \q.EQ when combinational and \q.D when registered. A
// registered signal whose extension lacks a leading dot gets a plain, unescaped name.
std::string LogicNet(const Cluster& s) {
  const std::string_view ext = main_extension(s);
  if (s.IsCombinational()) return escaped(s.name, ext.empty() ? ".EQ" : ext);
  if (ext.empty()) return escaped(s.name, ".D");
  if (ext.front() == '.') return escaped(s.name, ext);
  return s.name + std::string(ext);
}

std::string OutputNet(const Cluster& s) {
  if (!s.IsCombinational()) return escaped(s.name, ".QP");
  const std::string_view ext = main_extension(s);
  return escaped(s.name, ext.empty() ? ".NODE" : ext);
}

std::string FeedbackNet(const Cluster& s) { return escaped(s.name, ".Q"); }

// The underscore must stand before the closing blank to be part of the name.
std::string DelayedOutputNet(const Cluster& s) {
  if (!s.IsCombinational()) return "\\" + s.name + ".QP_ ";
  const std::string_view ext = main_extension(s);
  return "\\" + s.name + std::string(ext.empty() ? ".NODE" : ext) + "_ ";
}

std::string ControlNet(const Cluster& s, const Equation& control) {
  const std::string_view ext = ExtensionText(control.extension);
  if (!ext.empty() && ext.front() == '.') return escaped(s.name, ext);
  return s.name + std::string(ext);
}

std::string CombinationalWire(const Cluster& s) {
  const std::string_view ext = main_extension(s);
  return "\\" + s.name + std::string(ext.empty() ? ".NODE" : ext);
}

std::string EquationExpression(const Equation& e, const Design& design, int selector,
                               const std::string& vdd) {
  if (e.IsConstant('1')) return "(" + vdd + ") ;\n";
  if (e.IsConstant('0')) return "(0) ;\n";
  const CoverSet& set = selector == 1 ? e.off : e.on;
  std::string text = "(";
  for (auto cube = set.begin(); cube != set.end(); ++cube) {
    if (cube != set.begin()) text += " \n        || ";
    std::string literals;
    for (std::size_t i = 0; i < cube->text.size() && i < design.columns.size(); ++i) {
      const char c = cube->text[i];
      if (c != '0' && c != '1') continue;
      const ClusterInputInfo& column = design.columns[i];
      if (column.cluster == nullptr) continue;
      if (!literals.empty()) literals += " && ";
      // A '0' inverts and so does a column that reads the complement, so the two together cancel:
      // on such a column '1' gives ! and '0' gives none.
      if ((c == '0') != column.ReadsComplement()) literals += '!';
      const std::string suffix = column_suffix(column);
      if (!suffix.empty() && suffix.front() == '.') literals += '\\';
      // No closing blank is added here: the separators and the final " );" all begin with one, and
      // that ends an escaped name.
      literals += column.cluster->name + suffix;
    }
    // A term without literals is always true.
    text += literals.empty() ? vdd : literals;
  }
  return text + " );\n";
}

std::string DelayExpression(const Equation& e, const Design& design, int selector, int cascades,
                            const Cluster& signal, const TimingData& timing) {
  if (e.IsConstant('-')) return {};
  std::string delay;
  double value = 0;
  if (cascades > 0) {
    delay = cascades == 1 ? "#tCAS" : "#(tCAS*" + std::to_string(cascades) + ")";
    value = cascades * TypicalValue(timing.Value("tCAS"));
  }
  // A registered signal's wire carries no array path delay, just the cascades.
  if (!signal.IsCombinational()) return delay;
  std::string slowest;
  double slowest_value = value;
  const CoverSet& set = selector == 1 ? e.off : e.on;
  for (const Cover& cube : set) {
    for (std::size_t i = 0; i < cube.text.size() && i < design.columns.size(); ++i) {
      if (cube.text[i] != '0' && cube.text[i] != '1') continue;
      const Cluster* from = design.columns[i].cluster;
      if (from == nullptr) continue;
      const bool node = from->IsBuriedNode();
      const char* key =
          node ? (signal.IsPinSignal() ? "tPD3" : "tPD4") : (signal.IsPinSignal() ? "tPD" : "tPD2");
      const double candidate = TypicalValue(timing.Value(key));
      // A tie keeps the earlier key. The key's name goes into the text; its typical value serves
      // just for this comparison.
      if (candidate > slowest_value) {
        slowest = key;
        slowest_value = candidate;
      }
    }
  }
  if (!slowest.empty()) delay = "#" + slowest;
  if (cascades > 0) {
    // Takes the text after '#', so with two cascades #tPD becomes #(tCAS*2 + tPD).
    const std::string array_delay = delay.substr(delay.find('#') + 1);
    delay = "#(tCAS*" + std::to_string(cascades) + " + " + array_delay + ")";
  }
  return delay;
}

bool OutputInverted(const Cluster& s, bool off_set) { return s.ComplementsSet(off_set); }

}  // namespace drom::small

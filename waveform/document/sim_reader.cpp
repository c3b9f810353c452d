#include "waveform/document/sim_reader.hpp"

#include <set>
#include <vector>

#include "waveform/document/text_file.hpp"
#include "waveform/document/text_utils.hpp"

namespace drom::wavedoc {
namespace {

constexpr std::size_t kNameColumn = 5;  // 0-based column 6: after "PIN " / "FIELD "

bool ends_section(std::string_view line) { return line.find("%END") != std::string_view::npos; }

class SimFile {
 public:
  SimFile(Document& doc, cSignals& sim, std::string_view text)
      : doc_(doc), sim_(sim), lines_(SplitLines(text)) {}

  void Read() {
    while (next_ < lines_.size()) {
      current_ = lines_[next_++];
      if (FindNoCase(current_, "%SIGNAL") != std::string_view::npos) signals();
      if (FindNoCase(current_, "%FIELD") != std::string_view::npos) fields();
      if (FindNoCase(current_, "%EQUATION") != std::string_view::npos) equations();
    }
  }

 private:
  // The next line of a section; false at its "%END" line or the end of the file.
  bool section_line() {
    if (next_ >= lines_.size()) return false;
    current_ = lines_[next_++];
    return !ends_section(current_);
  }

  void signals() {
    while (section_line()) {
      const std::size_t equals = current_.find('=', std::min(kNameColumn, current_.size()));
      const std::string_view name =
          TrimBlanks(equals == std::string_view::npos ? current_ : current_.substr(equals + 1));
      if (name.empty() || name == "!" || sim_.Exist(name)) continue;
      sim_.Add(name, false).Displayed = false;
    }
  }

  void fields() {
    while (section_line()) {
      const std::size_t equals = current_.find('=');
      if (equals == std::string_view::npos || equals < kNameColumn + 1) continue;
      const std::string_view name = TrimBlanks(current_.substr(kNameColumn, equals - kNameColumn));
      const std::string_view members = TrimBlanks(current_.substr(equals + 1));
      if (name.empty() || members.empty() || sim_.Exist(name)) continue;
      try {
        cSignal& bus = sim_.AddBus(name, members);
        if (bus.BusMembers.count() == 0) sim_.Remove(sim_.count());
      } catch (const Failure&) {
        // A member named twice: the field is left out.
      }
    }
  }

  void equations() {
    std::string previous;
    std::string text;
    while (section_line()) {
      const std::size_t arrow = current_.find("=>");
      if (arrow != std::string_view::npos) {
        std::string_view target = TrimBlanks(current_.substr(0, arrow));
        if (const std::size_t dot = target.find('.'); dot != std::string_view::npos)
          target = TrimBlanks(target.substr(0, dot));
        if (!target.empty() && target.front() == '!') target = TrimBlanks(target.substr(1));
        if (previous.empty()) previous = target;
        if (!target.empty() && target != previous) {
          store(previous, text);
          text.clear();
          previous = target;
        }
      }
      text += current_;
      text += '\n';
    }
    if (!previous.empty()) store(previous, text);
  }

  // The document's cell owner of an equation target: the member of the bus the target's
  // name without its trailing digits names; else a signal of that name; else a member of
  // that name of any bus.
  cSignal* document_signal(const std::string& name) {
    std::size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    if (digits < name.size() && digits > 0) {
      cSignal* bus = doc_.collSignals.Find(name.substr(0, digits));
      if (bus != nullptr && bus->Bus) return bus->BusMembers.Find(name);
    }
    if (cSignal* signal = doc_.collSignals.Find(name); signal != nullptr && !signal->Bus) return signal;
    for (cSignal& bus : doc_.collSignals)
      if (cSignal* member = bus.Bus ? bus.BusMembers.Find(name) : nullptr) return member;
    return nullptr;
  }

  // A target that comes back after others (the compiler lists the output enables of all
  // signals after their equations) adds its lines to the text it has.
  void store(const std::string& name, const std::string& text) {
    const bool again = !stored_.insert(name).second;
    const auto put = [&](std::string& equation) { equation = again ? equation + text : text; };
    if (cSignal* signal = document_signal(name)) put(signal->Equation);
    cSignal* entry = sim_.Find(name);
    if (entry == nullptr) entry = &sim_.Add(name, false);
    put(entry->Equation);
  }

  Document& doc_;
  cSignals& sim_;
  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
  std::string_view current_;
  std::set<std::string> stored_;
};

}  // namespace

void ReadSIMText(Document& doc, cSignals& sim, std::string_view text) { SimFile(doc, sim, text).Read(); }

bool ReadSIMFile(Document& doc, cSignals& sim, const std::string& path) {
  const std::optional<std::string> text = ReadTextFile(path);
  if (!text) return false;
  ReadSIMText(doc, sim, *text);
  return true;
}

void MatchSimSignals(const Document& doc, cSignals& sim) {
  for (const cSignal& signal : doc.collSignals) {
    for (cSignal& entry : sim) {
      if (entry.Name == signal.Name) {
        entry.Displayed = true;
        break;
      }
    }
  }
}

}  // namespace drom::wavedoc

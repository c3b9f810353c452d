// Writing a PlaBase: directive lines, counts, column names, rows and ".e"; and SetupPla.
#include <cstdio>
#include <sstream>

#include "fitters/small/log.hpp"
#include "fitters/small/pla_base.hpp"

namespace drom::small {
namespace {

// Every inner line end of text (all but its last character) followed by prefix.
std::string with_prefix_after_line_ends(std::string_view text, std::string_view prefix) {
  // Lets a text of several lines be written as several directive lines: "a\nb\n" with the prefix
  // "#$ TITLE " becomes "a\n#$ TITLE b\n". The caller writes the prefix of the first line.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // The last character is left out, as a prefix after the final line end would start an empty
    // directive.
    if (text[i] == '\n' && i + 1 < text.size()) out += prefix;
  }
  // The result ends with a line end in every case, even for an empty text, so the next directive
  // starts on its own line.
  if (out.empty() || out.back() != '\n') out += '\n';
  return out;
}

// Prints the count it is given, not records.size(), so callers must keep the two equal for the
// list to read back without a mismatch. X numbers and register types are not written here.
void write_records(std::ostream& out, const char* word, int count, const std::vector<NameRecord>& records) {
  if (count <= 0) return;
  out << word << count;
  for (const NameRecord& r : records) {
    out << ' ' << r.name << ExtensionText(r.ext) << PolarityText(r.polarity);
    if (r.number != 0) out << ':' << r.number;
  }
  out << '\n';
}

}  // namespace

// The text ends with a line end, just like a date stored by the reader, so DirectiveLines() can
// print either one as it is.
std::string DateText(std::time_t time) {
  std::tm parts{};
  localtime_r(&time, &parts);
  char text[64];
  std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &parts);
  return text;
}

std::string_view PlaTypeName(int type) {
  switch (type) {
    case pla_type::kFD:
      return "fd";
    case pla_type::kFR:
      return "fr";
    case pla_type::kFDR:
      return "fdr";
    // Any other value is written as "f", the same fallback the reader uses for an unsupported
    // .type.
    default:
      return "f";
  }
}

std::string PlaBase::DirectiveLines() const {
  std::ostringstream out;
  if (!tool.empty()) out << "#$ TOOL " << tool;
  // The DATE line is written even when no date is stored; the other directives are left out when
  // empty.
  out << "#$ DATE " << (date.empty() ? DateText(clock()) : date);
  if (!title.empty()) out << "#$ TITLE " << with_prefix_after_line_ends(title, "#$ TITLE ");
  if (!property.empty()) out << "#$" << with_prefix_after_line_ends(property, "#$");
  // The pointers refer to this object's own strings and are used only within this call.
  const std::pair<const char*, const std::string*> words[] = {
      {"MODULE", &module},         {"DEVICE", &device}, {"JEDECFILE", &jedecfile}, {"FUSEFILE", &fusefile},
      {"VECTORFILE", &vectorfile}, {"AUXPLA", &auxpla}, {"ONEHOTPLA", &onehotpla}, {"STATE", &state},
  };
  for (const auto& [keyword, text] : words) {
    if (!text->empty()) out << "#$ " << keyword << ' ' << *text << '\n';
  }
  write_records(out, "#$ PINS ", pins, pin_names);
  write_records(out, "#$ NODES ", nodes, node_names);
  if (flipflops > 0) {
    out << "#$ FLIPFLOPS " << flipflops;
    for (const NameRecord& r : flipflop_names) {
      out << ' ' << r.name;
      // A record without a register type is written as its bare name, with no ':'.
      if (!RegisterTypeName(r.reg_type).empty()) out << ':' << RegisterTypeName(r.reg_type);
    }
    out << '\n';
  }
  for (const std::vector<std::string>& group : state_bits) {
    // The count comes from the group itself, so it matches the names even if the line read had
    // announced more.
    out << "#$ STATEBITS " << group.size();
    for (const std::string& name : group) out << ' ' << name;
    out << '\n';
  }
  return out.str();
}

// written_type affects only the .type line and may differ from the stored type.
// x_instead_of_extension affects only outputs: a D output with X number 1 is written as "x.X1"
// when set and as "x.D.X1" otherwise.
void PlaBase::WriteColumns(std::ostream& out, int written_type, bool x_instead_of_extension) const {
  out << ".i " << inputs << '\n'
      << ".o " << OutputCount() << '\n'
      << ".type " << PlaTypeName(written_type) << '\n';
  if (!input_names.empty()) {
    out << ".ilb";
    for (const NameRecord& r : input_names) {
      // The order of extension, X number, polarity and pin number is the one ParseNameRecord()
      // walks through. With the X number first, the extension would be lost on reading.
      out << ' ' << r.name << ExtensionText(r.ext);
      if (r.ext_number != 0) out << ".X" << r.ext_number;
      out << PolarityText(r.polarity);
      if (r.number != 0) out << ':' << r.number;
    }
    out << '\n';
  }
  const std::vector<NameRecord>& outputs_written = OutputRecords();
  if (!outputs_written.empty()) {
    out << ".ob";
    for (const NameRecord& r : outputs_written) {
      out << ' ' << r.name;
      if (x_instead_of_extension && r.ext_number != 0) {
        out << ".X" << r.ext_number;
      } else {
        out << ExtensionText(r.ext);
        if (r.ext_number != 0) out << ".X" << r.ext_number;
      }
      out << PolarityText(r.polarity);
    }
    out << '\n';
  }
}

void PlaBase::WriteHeader(std::ostream& out) const {
  out << DirectiveLines();
  // Passes the stored type, because WriteTerms() picks its output characters by that same field.
  WriteColumns(out, type, false);
  out << ".p " << TermCount() << '\n';
  WriteTerms(out);
  out << ".e\n";
}

void PlaBase::WriteTerms(std::ostream& out) const {
  // For these types the reader turns an output '0' into '~', so '~' is written as '0' here and
  // reads back unchanged: "1~" becomes "10" and then "1~" again. Other types keep '~' apart from a
  // real '0'.
  const bool off_as_zero = type == pla_type::kF || type == pla_type::kFD;
  const std::vector<std::string>& in = InputRows();
  const std::vector<std::string>& outs = OutputRows();
  for (std::size_t r = 0; r < in.size() && r < outs.size(); ++r) {
    // A copy is changed, so the stored rows keep their '~'.
    std::string o = outs[r];
    if (off_as_zero) {
      for (char& c : o)
        if (c == '~') c = '0';
    }
    out << in[r] << ' ' << o << '\n';
  }
}

// Makes a blank PLA of the given sizes without reading a text, and sets the same flags a
// successful read would. The counts must not be negative, as they are cast to unsigned sizes
// below.
void PlaBase::SetupPla(int input_count, int output_count, int pin_count, int node_count, int terms,
                       Log& log) {
  inputs = input_count;
  outputs = output_count;
  pins = pin_count;
  nodes = node_count;
  // With a count of zero DirectiveLines() writes no flip-flop line, whatever flipflop_names holds.
  flipflops = 0;
  inputs_known = true;
  outputs_known = true;
  term_count = terms;
  term_capacity = terms;
  type = pla_type::kF;
  input_names.assign(static_cast<std::size_t>(inputs), NameRecord{});
  output_names.assign(static_cast<std::size_t>(outputs), NameRecord{});
  pin_names.assign(static_cast<std::size_t>(pins), NameRecord{});
  node_names.assign(static_cast<std::size_t>(nodes), NameRecord{});
  input_names_known = true;
  output_names_known = true;
  phase.assign(static_cast<std::size_t>(outputs), '1');
  phase_read = true;
  // Zero inputs or outputs are only reported; the setup still finishes, with rows of empty strings
  // on that side.
  if (inputs == 0)
    log.write(channel::kStderr, "no inputs found in PLA. (Inputs may have been reduced out.)\n");
  if (outputs == 0)
    log.write(channel::kStderr, "no outputs found in PLA. (.o must be declared before terms)\n");
  // Each term starts with unused inputs and unset outputs: 3 inputs, 2 outputs and 4 terms give
  // four rows of "---" and four of "~~".
  input_rows.assign(static_cast<std::size_t>(terms), std::string(static_cast<std::size_t>(inputs), '-'));
  output_rows.assign(static_cast<std::size_t>(terms), std::string(static_cast<std::size_t>(outputs), '~'));
}

}  // namespace drom::small

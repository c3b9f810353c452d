#pragma once
// The partitioning option string and the controls of the partitioning parameters dialog:
// the string read into control values (each letter found by its first occurrence,
// exactly; a number letter that is missing reads as its default), the three parts the
// controls write back (fitting, files, priority), and the arrows beside the number and
// rank fields.
#include <array>
#include <string>

namespace drom::ide {

inline constexpr char kDefaultPartitionOptions[] = "-nfProojTsa1N1c2p3u100m005l025t00:00:55";

enum class FitMethod { Best, First, History };

struct PartitionControls {
  FitMethod method = FitMethod::History;
  bool split = false;
  std::string chips;           // "m" and three digits
  std::string solutions;       // "l"
  std::string utilization;     // "u"
  std::string time = "55";     // shown only: the string always carries t00:00:55
  bool report = false;         // "r"
  bool solution_list = false;  // "d"
  bool pld_files = false;      // "o"
  std::string cost;            // "c" and one character
  std::string power;           // "p"
  std::string devices;         // "N"
};

// The controls as a string sets them; boxes are only ever checked by reading.
PartitionControls read_partition_options(const std::string& options);

std::string fitting_part(const PartitionControls& c);
std::string files_part(const PartitionControls& c);
std::string priority_part(const PartitionControls& c);

// The arrows of the Fitting page's number fields.
enum class NumberField { Chips, Solutions, Utilization, Time };
// The field's text after one arrow; unchanged when the limit is reached or the text
// holds no whole number.
std::string step_number(NumberField field, const std::string& text, bool up);

// The rank fields of the Priority page: 0 cost, 1 power, 2 devices. One arrow moves a
// field's rank one up or down; the field that held the new rank takes the old one.
void step_rank(std::array<std::string, 3>& ranks, int field, bool up);

}  // namespace drom::ide

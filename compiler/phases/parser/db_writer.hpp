#pragma once
// The design as the intermediate file's DB form: per group the header (format text,
// group name, the device's directory entry), the completed header-text block, the symbol
// records in ord order after the constant symbols 0 and 1, and every equation as expr_op
// records in infix order, intermediate variables expanded in place.
//
// On the way every output's DeMorgan level is settled against its cell (a fixed-polarity
// cell resets it), an output of level 2 gets a twin "name$demorg" sharing its equation,
// and REGISTER_SELECT levels convert register inputs to D, T, JK or SR, the replaced
// records kept under "." names as intermediates.
//
// build_db_file only builds the value; the caller writes it (common::write_db_file) and
// puts it on disk. Messages of this step (warnings 22, 48, 50, errors 14 and 52 for a
// twin name that is taken or too long, 18, 1024, 1041, fatal 30, 1042 and 1050) are
// immediate messages of the parser.
#include <vector>

#include "compiler/common/intermediate_file.hpp"
#include "compiler/phases/parser/parser_messages.hpp"
#include "compiler/phases/parser/symbol_table.hpp"

namespace drom::parser {

class LoadedDevice;

struct DbWriterOptions {
  int default_min_level = 1;  // option m: minl of symbols that no MIN statement set
  int demorgan = 0;           // option k: 1 (kd) or 2 (kb), OR-ed into DeMorgan levels
  bool na8 = false;           // na[8] is "1"
};

// The devices of the groups, indexed by group id; null for a group without a device
// (internal fatal 1042 when its header is written).
using GroupDeviceList = std::vector<const LoadedDevice*>;

// The DB file of every group of the table. A group's highest minimization level (option m
// and every MIN statement) decides its format indicator when it has no FORMAT item.
common::DbFile build_db_file(const SymbolTable& table, const GroupDeviceList& devices,
                             const DbWriterOptions& options, ParserMessages& messages);

// The header-text block of a group: its header items in the fixed keyword order, with
// every missing required item added as "xxxxxx"; `added` tells whether any was.
std::vector<std::string> complete_header_texts(const Group& group, bool& added);

// The header's text field: the FORMAT value cut to 15 characters, else ":" when no
// minimization level above 1 is asked for and "." when one is.
std::string format_indicator(const Group& group, int highest_min_level);

}  // namespace drom::parser

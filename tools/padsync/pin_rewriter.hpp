#pragma once
// Rewriting the PIN and PINNODE statements of a design source with the numbers of a
// PinTable, keeping each statement's layout; every other byte of the source is copied
// as it is. Statements inside "/* */" comments and after another statement's ';' on the
// same line are copied unchanged.
//
//   PIN   = count0;        ->  PIN 12 = count0;      (12 placed for count0)
//   pin 7 = count0 ;       ->  pin 12 = count0 ;     (warning 10: the number changed)
//   PIN [1,2] = [a0..1];   ->  PIN [4,5] = [a0..1];  (4 and 5 placed for a0 and a1)
//
// With float_pins every single-form number becomes blanks ("PIN   = count0;"); with
// pins_only PINNODE statements get blanks. A list gets "0" for every signal not placed.
#include <string>
#include <string_view>

#include "tools/padsync/padsync_messages.hpp"
#include "tools/padsync/pin_table.hpp"

namespace drom::padsync {

struct RewriteOptions {
  bool float_pins = false;  // -f
  bool pins_only = false;   // -p
};

// The rewritten text; a fatal error throws and leaves nothing half done.
std::string rewrite_source(std::string_view text, const PinTable& table, const RewriteOptions& options,
                           PadsyncReporter& reporter);

}  // namespace drom::padsync

/*
 * Holds the fixed texts of the windows shown for format errors and finds the one that belongs to a
 * FormatError. Each window has a form name, a title and a list of texts keyed by the control that
 * shows them. WindowOf returns references to constants that live as long as the program, so
 * callers may keep them. DuplicateSignalMessage is separate and builds its text from the name it
 * is given.
 */
#include "waveform/document/read_report.hpp"

namespace drom::wavedoc {
namespace {

// Neighbouring literals are joined into one text without anything between them, so the blank at
// the end of a piece is needed to keep words apart.
const ErrorWindow kSIRead{
    "frmErrSIRead",
    "SI File Read Error",
    {
        {"Label1", "Simulator input file format error."},
        {"Label2",
         "The input file contains vector information that is not fully defined by the variables in the "
         "ORDER: "
         "statement."},
        {"Label3", "Possible Causes:"},
        {"Label4",
         "1.  There are too many variables defined in the ORDER: clause for the number of vector values "
         "defined "
         "in the VECTORS: section."},
        {"Label5",
         "2.  There are too few variables defined in the ORDER: clause for the number of vector values "
         "defined "
         "in the VECTORS: section."},
        {"Label6",
         "3.  There are incomplete bit field or bus definitions in the variable declarations of the orders "
         "clause.  Bit field and bus definitions must be present and complete in the ORDER: statement."},
    }};

// The entries follow the reading order of the causes, not the numbers in their keys: Label7 holds
// cause 2 and stands before Label5 with cause 3. In the example Num7..4 and Num3..0 both give the
// bus name "Num", hence the duplicate. In the corrected form 'A' '1' becomes 'A1', and H with "3"
// becomes "13", since Rslt4 is now the top bit of the bus.
const ErrorWindow kDuplicateSignal{
    "frmErrDuplicateSignal",
    "Duplicate Signal Names",
    {
        {"Label1", "Simulator input file format error."},
        {"Label2",
         "The input file contains duplicate signal names for two or more variables in the ORDER: statement."},
        {"Label3", "Possible Causes:"},
        {"Label4", "1.  Single variable signal names have been duplicated."},
        {"Label7",
         "2.  Two or more variable names are the same disregarding case.  Wavoria recognizes \"var\" and "
         "VAR\" "
         "as the same variable."},
        {"Label5",
         "3.  Bit field or bus variables have been split into two or more sets of bit fields with the same "
         "name.  The first form of the following example causes this error and should be changed to the "
         "second "
         "form to eliminate the error."},
        {"Text1",
         "ORDER: Num7..4,  Num3..0,  Rslt4, Rslt3..0\r\n\r\nVECTORS:\r\n'0' '0' L \"0\"\r\n'A' '1' H "
         "\"3\"\r\n"},
        {"Label6", "Change To:"},
        {"Text2", "ORDER: Num7..0,  Rslt4..0\r\n\r\nVECTORS:\r\n'00' \"00\"\r\n'A1' \"13\" \r\n"},
    }};

// Here too the keys are out of number order: Label5 holds cause 1 and Label4 cause 2, so sorting
// the entries by key would swap the causes.
const ErrorWindow kBusValues{
    "frmErrBusValues",
    "Invalid Bus Value Specifications",
    {
        {"Label1", "Simulator input file format error."},
        {"Label2", "The input file contains invalid bus value specifications."},
        {"Label3", "Possible Causes:"},
        {"Label5",
         "1.  Non numeric digits have been entered for each bus value bit setting within the \" \" or ' ' "
         "specifiers.  If bits are being specifically set, omit the \" \" or ' ' specifiers.  Eample: 'LHL' "
         "and "
         "\"***\" are invalid, they should be coded as LHL and *** without the quotes."},
        {"Label4",
         "2.  The digits within the bus value specifiers \" \" or ' ' do not reflect the base value of the "
         "simulation file.  Example: a hexadecimal value has been entered for a file with an octal base."},
    }};

// There is no Label3 in this window; code that reads the list must go by the keys present and not
// expect an unbroken sequence.
const ErrorWindow kComment{
    "frmErrComment",
    "Comment Format Error",
    {
        {"Label1", "Simulator input file format error."},
        {"Label2", "Multiple comments on one line are not allowed in the simulator input file."},
        {"Label4",
         "Solution:  Modify the SI file so that each line has a maximum of one complete comment.  Note, "
         "single "
         "comments may begin and end on seperate lines."},
    }};

}  // namespace

// The Comment case leaves the switch and shares the final return, so every path gives a valid
// window. A new FormatError needs its own case, or it would show the comment window.
const ErrorWindow& WindowOf(FormatError error) {
  switch (error) {
    case FormatError::SIRead:
      return kSIRead;
    case FormatError::DuplicateSignal:
      return kDuplicateSignal;
    case FormatError::BusValues:
      return kBusValues;
    case FormatError::Comment:
      break;
  }
  return kComment;
}

// The name goes in as given, without quotes: CLK gives "Duplicate signal name: CLK.  Unable to add
// signal." The two blanks after the period are part of the text, and a dump of a report that holds
// it shows them.
std::string DuplicateSignalMessage(std::string_view name) {
  return "Duplicate signal name: " + std::string(name) + ".  Unable to add signal.";
}

}  // namespace drom::wavedoc

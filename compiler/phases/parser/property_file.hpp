#pragma once
// The property file (".oed"): DECLARE and PROPERTY statements copied, normalised, for the
// output phase, which translates them into directive lines of the fitter PLA file.
//
//   DECLARE entity member :  [ a b c ] INIT_TO (0 1 0 );
//   PROPERTY  name a b ;
//
// PropertyText builds the text statement by statement; write_property_file puts it on disk.
#include <string>
#include <string_view>
#include <vector>

#include "compiler/phases/parser/declarations_file.hpp"
#include "compiler/phases/parser/parser_messages.hpp"

namespace drom::parser {

class PropertyText {
 public:
  // DECLARE entity member vars [ "=" "(" tokens ")" ] ";"
  void declare_entity(std::string_view entity);    // "DECLARE %s "
  void declare_member(std::string_view member);    // "%s :  "
  void declare_var(std::string_view var);          // "[ " before the first, then "%s "
  void declare_vars_end();                         // "] "
  void declare_init();                             // "INIT_TO ("
  void declare_init_token(std::string_view text);  // "%s "
  void declare_init_close();                       // ")"
  void declare_end();                              // ";\n"

  // PROPERTY name "{" tokens "}" ";": one line per run of tokens ended by ";".
  void property_name(std::string_view name);
  void property_token(std::string_view text);
  void property_close();

  // A comparison that is no equation of the design, for other tools:
  //   PROPERTY INTEL @EQ name.ext = [ a, b ] == [c, d]
  // `left` and `right` are the element texts before and after "==".
  void comparison(std::string_view name, std::string_view ext, const std::vector<std::string>& left,
                  const std::vector<std::string>& right);

  const std::string& text() const { return text_; }
  // Whether any statement wrote to the file: only then is it created.
  bool used() const { return used_; }

 private:
  void put(std::string_view a, std::string_view b = {});
  std::string text_;
  bool used_ = false;
  bool vars_open_ = false;
  std::string property_;
  bool run_open_ = false;
};

// The statements' state for one run: the declarations file and the property text.
struct PropertyStatements {
  Declarations declarations;
  PropertyText text;
  std::string entity;  // of the DECLARE statement being read
};

// The property file of a run: a work file named after the run number, which the output
// phase reads for the fitter PLA file and removes.
std::string property_file_name(const std::string& run_number);

// Writes `text` to `path` through a temporary file renamed when all went well: fatal 1
// "could not open:  " when it cannot be created, fatal 17 when it cannot be written.
void write_property_file(const std::string& path, const std::string& text, ParserMessages& messages);

}  // namespace drom::parser

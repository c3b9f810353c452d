/*
 * Collects DECLARE and PROPERTY statements in one growing string and writes it to disk in one go.
 * Each call appends at the end at once, so the calls must follow the order of the statement's
 * parts. Two flags carry state between calls: whether a variable list has its opening bracket, and
 * whether a property line has been started.
 */
#include "compiler/phases/parser/property_file.hpp"

#include <cstdio>

#include "compiler/common/work_files.hpp"
#include "platform/atomic_output.hpp"

namespace drom::parser {

void PropertyText::put(std::string_view a, std::string_view b) {
  used_ = true;
  text_ += a;
  text_ += b;
}

void PropertyText::declare_entity(std::string_view entity) {
  vars_open_ = false;
  put("DECLARE ", entity);
  put(" ");
}

void PropertyText::declare_member(std::string_view member) { put(member, " :  "); }

void PropertyText::declare_var(std::string_view var) {
  if (!vars_open_) put("[ ");
  vars_open_ = true;
  put(var, " ");
}

// A declaration without variables still gets its brackets, as "[ ] ".
void PropertyText::declare_vars_end() {
  if (!vars_open_) put("[ ");
  vars_open_ = false;
  put("] ");
}

void PropertyText::declare_init() { put("INIT_TO ("); }

void PropertyText::declare_init_token(std::string_view text) { put(text, " "); }

void PropertyText::declare_init_close() { put(")"); }

void PropertyText::declare_end() { put(";\n"); }

void PropertyText::property_name(std::string_view name) {
  property_ = std::string(name);
  run_open_ = false;
}

// The statement head is written again for each run: the name p with the tokens a ; b ; gives one
// line for "a ;" and one for "b ;", both beginning with PROPERTY and p.
void PropertyText::property_token(std::string_view text) {
  if (!run_open_) put("PROPERTY  ", property_ + " ");
  run_open_ = true;
  put(text, " ");
  if (text == ";") {
    put("\n");
    run_open_ = false;
  }
}

void PropertyText::property_close() {
  run_open_ = false;
  put("\n");
}

void PropertyText::comparison(std::string_view name, std::string_view ext,
                              const std::vector<std::string>& left, const std::vector<std::string>& right) {
  put("PROPERTY INTEL @EQ ", name);
  put(".", ext);
  put(" = [ ");
  for (std::size_t i = 0; i < left.size(); ++i) put(i == 0 ? "" : ", ", left[i]);
  put(" ] == [");
  // Separators follow right-hand elements only while the left vector has more to pair.
  for (std::size_t i = 0; i < right.size(); ++i) put(right[i], i + 1 < left.size() ? ", " : "");
  put("]\n");
}

std::string property_file_name(const std::string& run_number) {
  return common::work_file_name(common::WorkFile::Properties, run_number);
}

void write_property_file(const std::string& path, const std::string& text, ParserMessages& messages) {
  platform::AtomicOutput out(path);
  if (!out.open()) messages.fatal(kCouldNotOpen, path);
  // The commit is tried only after a successful write; a failure of either gives the same message.
  if (!out.write(text) || !out.commit()) messages.fatal(kDiskWriteError, path);
}

}  // namespace drom::parser

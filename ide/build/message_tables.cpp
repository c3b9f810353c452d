#include "ide/build/message_tables.hpp"

#include <algorithm>
#include <span>

#include "compiler/kernel/kernel_messages.hpp"
#include "compiler/phases/mapping/mapping_messages.hpp"
#include "compiler/phases/minimizer/minimizer_messages.hpp"
#include "compiler/phases/output/output_messages.hpp"
#include "compiler/phases/parser/parser_messages.hpp"
#include "compiler/phases/preprocessor/preprocessor_messages.hpp"
#include "simulator/core/sim_messages.hpp"
#include "simulator/kernel/sim_kernel_messages.hpp"
#include "tools/padsync/padsync_messages.hpp"

namespace drom::ide {

namespace {

bool blank(const char* text) {
  for (const char* c = text; *c != '\0'; ++c)
    if (*c != ' ') return false;
  return true;
}

// Adds the codes of one text table that `module` does not hold yet: a null text is no
// code, an empty text is a slot the library never reports, text 0 is the internal error.
void add_texts(ModuleMessages& module, std::span<const char* const> texts) {
  for (std::size_t index = 0; index < texts.size(); ++index) {
    const char* text = texts[index];
    if (text == nullptr || (*text == '\0')) continue;
    const int code = index == 0 ? kInternalErrorCode : static_cast<int>(index);
    bool known = false;
    for (const ModuleMessage& m : module.messages) known = known || m.code == code;
    if (known) continue;
    module.messages.push_back({code, blank(text) ? std::string() : message_title(text)});
  }
}

ModuleMessages module_of(const common::MessageDialect& dialect) {
  ModuleMessages module;
  module.letters = std::string{dialect.letters[0], dialect.letters[1]};
  add_texts(module, dialect.texts);
  return module;
}

void sort_codes(ModuleMessages& module) {
  std::sort(module.messages.begin(), module.messages.end(),
            [](const ModuleMessage& a, const ModuleMessage& b) { return a.code < b.code; });
}

}  // namespace

std::string message_title(const char* text) {
  std::string title(text);
  while (!title.empty() && title.back() == ' ') title.pop_back();
  if (!title.empty() && title.back() == ':') title.pop_back();
  while (!title.empty() && title.back() == ' ') title.pop_back();
  return title;
}

std::vector<ModuleMessages> module_message_tables() {
  std::vector<ModuleMessages> modules;
  modules.push_back(module_of(preprocessor::preprocessor_dialect()));
  modules.push_back(module_of(parser::parser_dialect()));
  modules.push_back(module_of(mapping::mapping_dialect()));
  modules.push_back(module_of(minimizer::minimizer_dialect()));
  modules.push_back(module_of(output::output_dialect()));
  modules.push_back(module_of(kernel::kernel_dialect()));
  // The two simulation engines share one table but for the texts the symbol-driven
  // engine replaces or adds; a code keeps the first table's title.
  ModuleMessages engines = module_of(sim::sim_dialect(sim::SimTextSet::DeviceRecords));
  add_texts(engines, sim::sim_dialect(sim::SimTextSet::DesignSymbols).texts);
  modules.push_back(std::move(engines));
  modules.push_back(module_of(sim_kernel::sim_kernel_dialect()));
  // The pin back-annotation program, whose messages the IDE shows when Utilities, PadSync
  // fails.
  modules.push_back(module_of(padsync::padsync_dialect()));
  for (ModuleMessages& module : modules) sort_codes(module);
  return modules;
}

}  // namespace drom::ide

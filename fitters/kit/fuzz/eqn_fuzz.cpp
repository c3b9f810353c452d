// Fuzz target: any bytes as an equation specification. The reader must neither crash nor
// hang, and a specification it accepts must be written as EQN text that reads back, whose
// system is written as the same text again. The pins of its wiring are then brought to the
// other readers' shape (EqnPinSignals, as the read command does): the counts stay the
// lengths of the lists and every variable keeps an Id of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "fitters/kit/readers/eqn_reader.hpp"
#include "fitters/kit/writers/eqn_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace drom::fitkit;
  std::ostringstream console;
  KitRun run(console);
  FctPtr fct;
  const int result = EqnReadSpec(run, std::string(reinterpret_cast<const char*>(data), size), fct);
  if (result != 0 && result != 1) std::abort();
  if ((result == 1) != (fct != nullptr)) std::abort();
  if (run.error_number != 0) std::abort();
  if (!fct) return 0;
  const std::optional<std::string> text = EqnText(*fct);
  if (!text) std::abort();
  FctPtr again;
  if (EqnReadSpec(run, *text, again) != 1) std::abort();
  // An output without equation and without use is dropped by the second read, so the text
  // settles from the second writing on.
  const std::optional<std::string> second = EqnText(*again);
  FctPtr third;
  if (!second || EqnReadSpec(run, *second, third) != 1 || EqnText(*third) != second) std::abort();

  EqnPinSignals(*fct);
  if (fct->nIn != fct->In.count() || fct->nOut != fct->Out.count() || fct->nLocal != fct->Local.count())
    std::abort();
  std::set<int> ids;
  for (const VarList* list : {&fct->In, &fct->Out, &fct->Local})
    for (const VarPtr& var : *list)
      if (!ids.insert(var->id).second) std::abort();
  if (!EqnText(*fct)) std::abort();
  return 0;
}

#pragma once
// The run number of one kernel run, held for the whole run. The phases name their work
// files after it (compiler/common/work_files.hpp), all in the current directory, where
// other runs may work at the same time and a user may keep files of any name. So the
// kernel takes a number as its own before the first phase: it creates the number's mark
// file ("DK" and the six digits) exclusively, which no other run can then take, and
// checks that none of the number's work files exists. When the mark is taken or a work
// file exists (another run, a user's file, what a killed run left), it moves on: first
// the number the caller gave, then numbers derived from the process id. When the run
// ends, whichever way, every work file of the number goes, and the mark last.
#include <string>

#include "compiler/kernel/kernel_context.hpp"

namespace drom::kernel {

class RunReservation {
 public:
  // Takes a number and points na[3] at it; a mark that cannot be created for any reason
  // but an existing name ends the run with "could not open:  " and the mark's name.
  explicit RunReservation(KernelContext& ctx);
  ~RunReservation();
  RunReservation(const RunReservation&) = delete;
  RunReservation& operator=(const RunReservation&) = delete;

  const std::string& number() const { return number_; }

 private:
  std::string number_;
  std::string mark_;
};

// The mark file of a run number.
std::string run_mark_name(const std::string& run_number);

}  // namespace drom::kernel

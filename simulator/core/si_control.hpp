#pragma once
// The statements of the simulation input that steer its reading: control flow (IF, ELSE,
// ENDIF, WHILE, ENDW), variables and expressions (VAR, assignments, COMP), OUT, and macros
// (MACRO ... MEND and their calls). They are rules of the reader's network, installed
// before reading, with the state they keep across the file.
#include <memory>

#include "simulator/core/si_reader.hpp"

namespace drom::sim {

class SiControl;  // the control state: open structures, variables, macros

// Installs the rules into the reader and makes the control state its SiControlHooks. The
// returned object must outlive the reading.
std::unique_ptr<SiControl> install_control_statements(SiReader& reader);

}  // namespace drom::sim

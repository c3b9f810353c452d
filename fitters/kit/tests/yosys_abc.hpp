#pragma once
// Test helper: the proof that a combinational Verilog model computes a design's functions.
// yosys reads the model with the modules of the cell library and writes it as BLIF, and
// berkeley-abc compares that network with the design.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/support/checkers.hpp"
#include "tests/support/program_runner.hpp"

namespace yosys_abc {

// The cell library without its user-defined primitives, which yosys does not read; the
// modules of the combinational cells are all a combinational model needs.
inline std::string CombinationalCells(const std::filesystem::path& library) {
  return std::regex_replace(drom::test_support::read_text(library),
                            std::regex("primitive [^]*?endprimitive\n"), "");
}

// The model (module top of the file model) against design (a network berkeley-abc reads), in dir:
// 0 equivalent, 1 not; -1, a test failure, when yosys does not read the model.
inline int ModelEquivalent(const std::filesystem::path& dir, const std::string& top,
                           const std::filesystem::path& model, const std::filesystem::path& design,
                           const std::filesystem::path& library) {
  std::ofstream(dir / "cells.v", std::ios::binary) << CombinationalCells(library);
  const drom::test_support::ProgramRun yosys = drom::test_support::run_captured(
      drom::test_support::checker_path("yosys"),
      {"-q", "-p",
       "read_verilog " + (dir / "cells.v").string() + " " + model.string() + "; hierarchy -top " + top +
           "; proc; flatten; techmap; opt; write_blif " + (dir / "model.blif").string()},
      dir);
  if (yosys.status != 0) {
    ADD_FAILURE() << "yosys: " << yosys.out << yosys.err;
    return -1;
  }
  return drom::test_support::abc_equivalent(dir / "model.blif", design, dir);
}

}  // namespace yosys_abc

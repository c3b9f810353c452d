#pragma once
// The PLA of one minimization: the ON-set F, the don't-care set D and the OFF-set R over
// the cube space of N frame variables. Binary variable v (v < N) owns part 2v (literal
// v = 0) and part 2v + 1 (v = 1); the output variable owns parts 2N + k, one per output k,
// so a cube has 3N parts.
//
// Cubes and covers are kept here as plain bit sets and vectors of them; the level
// implementations turn F, D and R into the cube calculus families they work on. The
// product-term line is the exchange form in both directions (row -> line -> cube here,
// cube -> line -> row in the write-back), so the representation can change behind it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/phases/minimizer/minimizer_messages.hpp"

namespace drom::minimizer {

// A set of parts, one bit per part.
class Cube {
 public:
  Cube() = default;
  explicit Cube(std::size_t parts) : parts_(parts), words_((parts + 31) / 32, 0) {}

  std::size_t parts() const { return parts_; }
  bool test(std::size_t part) const {
    return part < parts_ && ((words_[part / 32] >> (part % 32)) & 1u) != 0;
  }
  void set(std::size_t part) {
    if (part < parts_) words_[part / 32] |= 1u << (part % 32);
  }
  bool empty() const;
  bool operator==(const Cube&) const = default;

 private:
  std::size_t parts_ = 0;
  std::vector<std::uint32_t> words_;
};

using CubeFamily = std::vector<Cube>;

// Variable counts and part sizes of a PLA's cube space. A negative part size is counted
// by its magnitude once the PLA is read.
struct CubeSpace {
  int num_binary_vars = 0;
  int num_vars = 0;
  std::vector<int> part_size;  // one per variable

  std::size_t size() const;                    // total number of parts
  std::size_t first_part(int variable) const;  // parts of the variables before it
  bool output_is_binary() const { return num_vars > 0 && num_vars == num_binary_vars; }
};

enum class PlaType { F, FD, FR, DR };

struct Pla {
  CubeSpace space;
  PlaType type = PlaType::FD;  // F and D are read, R is computed
  CubeFamily F;
  CubeFamily D;
  CubeFamily R;
  bool built = false;  // set up for frames of nvars variables
};

// Sets up the cube space of frames with n variables: n binary inputs and an output
// variable of n parts.
void pla_setup(Pla& pla, int nvars);

// State of the line reader, reset for every PLA.
struct LineReader {
  bool line_end_seen = false;
  int line = 1;
};

// Reads one product-term line (inputs, a blank, outputs) into F, D or R as the PLA's type
// allows. Malformed lines are fatal internal errors 1003 and 1017 to 1020.
void pla_read_cube_line(Pla& pla, LineReader& reader, std::string_view line, MinimizerMessages& messages);

// The product-term line of a cube: "0", "1", "-" or "?" per binary variable, then per
// further variable a blank and one character per part, taken from `characters` ("01")
// by the part's bit.
std::string cube_to_text(const CubeSpace& space, const Cube& cube, std::string_view characters);

}  // namespace drom::minimizer

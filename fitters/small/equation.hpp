#pragma once
// One logic function of one signal: its main function, a control function (clock, clock
// enable, reset, preset, output enable) or one of the two XOR parts of a macrocell. The
// function is held twice, as the ON-set and the OFF-set sums of products over the design's
// input columns. A macrocell implements one of the two sets (UseOffSet).
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fitters/small/cover.hpp"

namespace drom::small {

class Cluster;
class Design;
class Log;
class PlaBase;

// A group of cubes that one shared expander can factor, and the expander's product.
struct CubeGroup {
  std::vector<Cover*> cubes;  // the ps in order, q last
  std::string candidate;
};

// The XOR splits of a run, by ON-set texts, the term count they must beat and the foldback
// setting: the split is a function of these alone, and every pass of a run builds the same
// equations again, so each split is computed once. Each value is the product X1 and the
// ON-set of X2, or none when the equation is not split.
struct XorSplitMemo {
  struct Halves {
    std::string product;
    std::vector<std::string> rest;
  };
  std::unordered_map<std::string, std::optional<Halves>> splits;
};

class Equation {
 public:
  explicit Equation(Cluster* owner);
  explicit Equation(std::string name);
  // A copy with the given X part (0 none, 1 X1, 2 X2).
  Equation(const Equation& other, int x_part);

  // Reads one output column of the PLA (its rows as the PLA presents them) into the sets.
  // 0, or 2 when an earlier column filled this equation already.
  int ReadColumn(const PlaBase& pla, int column, Log& log);
  // '1' adds the input part to the ON-set, '0' to the OFF-set, '~' nothing (0); any other
  // output character adds nothing (1).
  int AddCubeFromRow(std::string_view input_part, char output);
  void AddOn(Cover term) { on.push_back(std::move(term)); }
  void AddOff(Cover term) { off.push_back(std::move(term)); }
  bool IsEmpty() const { return on.empty() && off.empty(); }

  // Whether the macrocell implements the OFF-set (mode 0; mode 1 leans towards the OFF-set).
  bool UseOffSet(int mode) const;
  const CoverSet& ImplementedSet() const { return UseOffSet(0) ? off : on; }
  CoverSet& ImplementedSet() { return UseOffSet(0) ? off : on; }
  // '-' any constant, '0' constant 0, '1' constant 1.
  bool IsConstant(char which) const;
  bool IsControl() const;
  // 1 the ON count, 0 the OFF count, else the smaller non-zero one.
  int CubeCount(int which) const;
  // Builds the input-use table from the implemented set when missing and sets the flags of
  // the used columns; returns the table length, 0 when the implemented set is empty.
  int MarkUsedInputs(std::vector<int>& flags, Log& log);
  int SingleLiteralColumn() const;
  // The single-literal signal at a place (Cluster::Matches), or none.
  Cluster* SingleLiteralSignal(const Design& design, int place) const;
  int SingleLiteralTest(const Design& design, int place) const;
  // The sense of the first literal of the first cube (ON first): 1 true, 0 inverted. An
  // OFF cube, a '0', the literal's signal's '-' mark and `inversion` 1 each flip it.
  int LiteralPolarity(const Design& design, int inversion) const;
  // '-' when no cube of the set (1 OFF, else ON) has a literal there, the common literal
  // when all agree, 'x' when they differ.
  char ColumnValue(int column, int set) const;
  bool SameAs(const Equation& other) const;
  bool OnSetContainedIn(const Equation& other) const;
  // Two ON cubes of the XOR pattern (kind 2), the XNOR pattern (kind 1) or either (0).
  bool IsXorPair(int kind) const;
  bool HasCube(const Cover& cube, char set) const;
  int CountColumnUses(int column, int which, char c) const;

  void ClearOnSet();
  void ClearOffSet();
  void SwapSets();
  void TogglePolarity() { polarity = polarity == 1 ? 0 : 1; }
  // Unless constant: an empty set becomes the complement of the other.
  void EnsureBothSets();
  void DeleteColumn(int column);
  int Stretch(int n);
  // Every ON cube marks '1' and every OFF cube '0' in the output column of the row whose
  // input part equals it, or of a new row.
  void WriteCubes(std::vector<std::string>& inputs, std::vector<std::string>& outputs, int output_count,
                  int column) const;
  // The same with the rows looked up in `rows` (input part -> its first row), which the
  // caller keeps across the equations it writes: a cover of thousands of cubes is written
  // without searching the rows for each.
  using RowIndex = std::unordered_map<std::string, std::size_t>;
  void WriteCubes(std::vector<std::string>& inputs, std::vector<std::string>& outputs, int output_count,
                  int column, RowIndex& rows) const;
  std::string MakeLiteralCube(int column, char c) const;
  // When every listed cube stands in the implemented set: they leave it and one cube with
  // '1' in the column (a node computing their sum) joins it. Whether that was done.
  bool ReplaceCubesByNode(const std::vector<std::string>& cubes, int column);
  // The other set than UseOffSet(1)'s becomes the one product (the complement of that
  // set's sum). False for an X part or when a listed cube is not in that set.
  bool SetSingleProduct(const std::vector<std::string>& cubes, const std::string& product);
  // The first cube of the ON set (the OFF set when the ON set is empty) with c in a column
  // of the signal becomes that one literal and the set's only cube. Whether one was found.
  bool ReduceToLiteral(const Design& design, const Cluster& signal, char c);
  void MergeDuplicates(int column);

  // Substitutes the node's main function into this equation: 0 done, 1 failed to collapse,
  // 2 the node has no input column.
  int CollapseNode(const Cluster& node, const Design& design, Log& log);
  // Splits the ON-set F into a product T (x1) and a remainder R (x2) with F = T XOR R, or
  // with `complement` !F = T XOR R (the macrocell's XOR gate has no inversion after it, so
  // a signal whose macrocell computes the complement of F is split so). A split already in
  // the memo is taken from it; a new one is added to it.
  bool XorSplit(std::unique_ptr<Equation>& x1, std::unique_ptr<Equation>& x2, bool foldback_logic,
                XorSplitMemo* memo = nullptr, bool complement = false);
  // The cube groups one shared expander can factor, in the implemented set; the best one.
  bool GroupPairs(const Equation* preferred_in1, CubeGroup& best);

  // The right-hand side for the report; node signals of the literals are appended to nodes
  // (their equations follow their first user).
  std::string PrintEquation(std::vector<const Cluster*>& nodes, const Design& design, int selector) const;
  static std::string_view ExtensionSuffix(int code);
  std::string_view ExtensionSuffix() const { return ExtensionSuffix(extension); }

  Cluster* owner = nullptr;
  std::string name;
  int extension = -1;  // -1 until a column has been read
  int x_part = 0;
  int polarity = 0;  // 0 none, 1 '-', 2 '+'
  CoverSet on;
  CoverSet off;
  std::vector<int> input_use;  // dropped whenever the columns change
};

// The two-literal XOR patterns of two cubes: 1 XNOR, 2 XOR, -1 neither.
int XorPattern(const Cover& a, const Cover& b);

// The cube groups of a list (see Equation::GroupPairs).
bool GroupPairs(CoverSet& set, const Equation* preferred_in1, CubeGroup& best);

// The product terms left after factoring the cubes with shared expanders.
int XorCost(const std::vector<std::string>& cubes, int count);

}  // namespace drom::small

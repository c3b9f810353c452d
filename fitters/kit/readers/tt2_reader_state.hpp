#pragma once
// The state of one ".tt2" read, shared by the reader's stages: the header and the rows
// (tt2_header.cpp), the "#$ PROPERTY" lines (tt2_property.cpp), the function system
// (tt2_build.cpp), the register groups (tt2_gate.cpp) and the pin and node declarations
// (tt2_decls.cpp).
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fitters/kit/core/fit_run_settings.hpp"
#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/fct/pterm.hpp"
#include "fitters/kit/readers/lexer.hpp"

namespace drom::fitkit {

// A name declared by "#$ PINS", "#$ NODES" or a '+'/'-' mark in a name list.
struct PinNodeDecl {
  std::string name;
  int is_pin = 1;    // 1 pin, 0 node
  int polarity = 1;  // 1 plain, 2 inverted
};

// A signal whose name has a dot, while the dotted-name passes handle it.
struct DottedName {
  int id = 0;
  std::string name;  // as read
  std::string base;  // before the last '.'
  std::string ext;   // from the last '.'
};

// Variable and alias moves of the dotted-name and declaration passes (tt2_build.cpp).
namespace tt2 {
// The list that holds the variable, or none.
VarList* ListOf(Fct& fct, int id);
// Takes the variable out of its list (the counts follow the lists).
VarPtr TakeVar(Fct& fct, int id);
void MoveVar(Fct& fct, int id, VarList& to);
void SetCounts(Fct& fct);
// Points every leaf of one variable, in all three trees of every equation, to another.
void RedirectLeaves(Fct& fct, int from, int to);
// Every use of a variable, in all three trees of every equation, reads its complement (a NOT
// over a leaf of it becomes the leaf).
void ComplementLeaves(Fct& fct, int id);
AliasPair* FindAlias(Fct& fct, const std::string& signal);
// An alias pair (signal, no alias) unless the signal has one.
void EnsureAlias(Fct& fct, const std::string& signal);
void RemoveAlias(Fct& fct, const std::string& signal);
// Every '.' of the name becomes '_'.
std::string Undotted(std::string name);
// A new variable on the list, named "XXL_" and a number, with the next free Id.
Var& NewFreshVar(Fct& fct, VarList& list);
// The token types of the directives (.i .o .type .ilb .ob .p .e .phase # #$): the header
// keyword table's codes 1 to 10.
inline bool IsDirective(int type) { return type >= 1 && type <= 10; }

// An output whose rows are the parity of k >= 4 inputs (tt2_parity.cpp).
struct ParityRows {
  int output = 0;              // 0-based
  std::vector<int> positions;  // the inputs' positions in the rows' input part, in order
  bool odd = true;             // 1 where an odd number of them is 1 (else where an even number)
};
// The outputs of the cubes (input parts of n positions, outputs first) whose rows are a
// parity; their '1's are taken out of the cubes, so that no product is built for them.
std::vector<ParityRows> TakeParityRows(CubeList& cubes, int n, int n_out);
// The XOR of the parity's variables (under a NOT when even); `order` gives the variable of
// each position.
TreePtr ParityTree(const ParityRows& parity, const std::vector<int>& order);
}  // namespace tt2

class Tt2Reader {
 public:
  Tt2Reader(KitRun& run, std::string input);
  // 1 with the Fct built, 0 after a message.
  int Read(FctPtr& result);

 private:
  // tt2_header.cpp
  bool ReadHeader();
  bool ReadCount(int keyword, std::optional<std::uint32_t>& count);
  bool ReadDirectiveLine();
  bool ReadPinsNodes(int is_pin);
  bool ReadNameList(std::optional<std::vector<std::string>>& names);
  bool CheckHeader();
  bool ReadRows();
  bool ReadPart(std::size_t n, std::string_view allowed, std::string& part);
  void SkipToDirective();
  std::string TokenText() const;
  PinNodeDecl& Declare(const std::string& name);
  PinNodeDecl* FindDecl(const std::string& name);

  // tt2_property.cpp
  void Tt2ReadProperty();

  // tt2_build.cpp
  bool BuildFct();
  bool DottedNames();
  void XorPairs(std::vector<DottedName>& names);
  void PinFeedbacks(std::vector<DottedName>& names);

  // tt2_gate.cpp
  bool Tt2BuildGate(const std::string& base, const std::vector<DottedName>& members);

  // tt2_decls.cpp
  bool DeclarationPass();
  void ReadStoredComplements();

 public:
  KitRun& run;
  FitRunSettings& settings;
  Lexer lex;

 private:
  int next_id_ = 1;
  std::vector<PinNodeDecl> decls_;
  // The position in decls_ of each name, by its letters folded to lower case: a "#$ PINS"
  // line of many entries is read in time linear in its length.
  std::unordered_map<std::string, std::size_t> decl_index_;
  // The registers and latches (by base name) that store their signal's complement: the
  // left-hand side of their equation was complemented (!q.d = a).
  std::vector<std::string> stored_complements_;
  std::optional<std::uint32_t> n_in_, n_out_, n_p_;
  std::optional<std::string> type_text_, phase_text_;
  std::optional<std::vector<std::string>> ilb_, ob_;
  std::vector<int> ilb_ids_, ob_ids_;
  // Input columns (0-based) that read the pin of the ".PIN" column they are paired with: an
  // input named like an output when the output's ".PIN" is an input too.
  std::vector<std::pair<std::size_t, std::size_t>> same_pin_;
  std::string types_;  // one digit per output
  CubeList cubes_;
  FctPtr fct_;
};

}  // namespace drom::fitkit

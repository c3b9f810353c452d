#pragma once
// The grammar engine of the simulation input: a fixed network of rule nodes walked with
// one token at a time. A rule is a head node followed by its alternatives; each node
// matches one token code (or calls another rule) and names what happens on a match (the
// node tried next, an action routine) and on a mismatch (its kind).
//
// The network is a table of kNetworkNodes nodes addressed by absolute index. Statement
// groups fill their rules with define_rule(); a rule that no group has defined yet is a
// placeholder that fails at once, so a call to it is simply an alternative that does
// not match.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "simulator/core/message_queue.hpp"
#include "simulator/core/si_scanner.hpp"
#include "simulator/core/token_list.hpp"

namespace drom::sim {

inline constexpr int kNetworkNodes = 322;
// Deepest nesting of rule calls (nested parenthesised lists); deeper input ends the run
// with "invalid syntax:  ".
inline constexpr int kMaxRuleDepth = 200;

enum class NodeKind : std::int16_t {
  Plain = 0,          // match; else try the next node
  Optional = 1,       // call the rule; if it fails try the next node
  Accept = 2,         // put the token back and end the rule with success
  Fail = 3,           // end the rule with failure
  Report = 4,         // report "invalid syntax:  " and end the rule with failure
  OrAccept = 5,       // match; else end the rule with success
  First = 6,          // match; else end the rule with failure
  Required = 7,       // match; else report, recover and end the rule with success
  Restart = 8,        // match; else report, take it as matched, go on at the first alternative
  Final = 9,          // match and end the rule with success; else as Required
  Head = 10,          // a rule head; reached as an alternative: internal error 1007
  RequiredRule = 11,  // call the rule; if it fails as Required
  Expected = 12,      // match; else report "missing symbol:  " and try the next node
};

// An action routine: called with the matched token (an empty token after a rule call).
using SiHandler = std::function<void(TokenNode)>;

struct RuleNode {
  std::uint8_t token = 0;  // the code matched (not used by rule calls and heads)
  std::int16_t then = -1;  // absolute index of the node tried after a match
  std::int16_t sub = -1;   // the called rule's head (rule calls), the own index (heads)
  NodeKind kind = NodeKind::Fail;
  SiHandler handler;
};

// One alternative as written in a rule definition.
struct NodeDef {
  NodeKind kind;
  std::uint8_t token = 0;
  int then = -1;  // absolute index; -1 for nodes that end the rule
  SiHandler handler = {};
  int sub = -1;  // for rule calls: the head called
};

class RuleNetwork {
 public:
  RuleNetwork();
  // Places the head at `head` and the alternatives after it. A placeholder is replaced;
  // nodes that overlap another defined rule or pass the table's end are a program error
  // (std::logic_error).
  void define_rule(int head, std::initializer_list<NodeDef> nodes, SiHandler head_handler = {});
  // Makes `head` a rule that fails at once (the state before a group defines it).
  void define_placeholder(int head);
  bool defined(int head) const { return defined_[static_cast<std::size_t>(head)]; }
  const RuleNode& node(int index) const { return nodes_.at(static_cast<std::size_t>(index)); }

 private:
  std::array<RuleNode, kNetworkNodes> nodes_;
  std::array<bool, kNetworkNodes> defined_{};  // taken by a rule a group defined
};

// Runs rules of a network on the tokens of a scanner.
class GrammarEngine {
 public:
  GrammarEngine(const RuleNetwork& network, SiScanner& scanner, MessageQueue& messages, const bool& abort)
      : network_(network), scanner_(scanner), messages_(messages), abort_(abort) {}

  // Runs the rule at `head` starting with an already fetched token; true on success. On
  // failure the caller still holds its own copy of the token.
  bool parse_input(int head, TokenNode token);
  // Called before the token for the node at `node` is fetched, to read ahead what needs
  // no tokens of its own (plain vector lines, with their actions). A hook that ends the
  // reading ends the rule with success, as an action that does so.
  void set_read_ahead(int node, std::function<void()> hook) {
    read_ahead_node_ = node;
    read_ahead_ = std::move(hook);
  }

 private:
  void report_syntax(const TokenNode& token);
  void recover(const RuleNode& failed, TokenNode token);
  // From a run of plain nodes starting at `first`: the first that a token of this kind
  // matches (plain nodes of words take identifiers and numbers), else the first node
  // after the run. Found once per starting node and kind; the network does not change.
  int skip_plain(int first, std::uint8_t kind);

  const RuleNetwork& network_;
  std::vector<std::unique_ptr<std::array<std::int16_t, 256>>> plain_runs_;
  SiScanner& scanner_;
  MessageQueue& messages_;
  const bool& abort_;
  int depth_ = 0;
  int read_ahead_node_ = -1;
  std::function<void()> read_ahead_;
};

}  // namespace drom::sim

/*
 * Stores grammar rules in one fixed table and runs them on scanner tokens. A rule call tries the
 * nodes after its head in index order; a match runs the node's handler, jumps to its target and
 * fetches the next token, while a mismatch is settled by the node's kind. Rule calls recurse with
 * a copy of the token, so a failed call leaves the caller free to try its next node. Rules must be
 * in place before the first parse, because the search results for plain nodes are cached.
 */
#include "simulator/core/si_rules.hpp"

#include <stdexcept>

#include "simulator/core/si_tables.hpp"

namespace drom::sim {

// Unfilled nodes have kind Fail, so a jump to one ends the rule with failure.
RuleNetwork::RuleNetwork() {
  for (std::size_t i = 0; i < nodes_.size(); ++i) nodes_[i] = RuleNode{};
}

// defined_ stays untouched, which is what lets define_rule() take the same nodes later.
void RuleNetwork::define_placeholder(int head) {
  if (head < 0 || head + 1 >= kNetworkNodes) throw std::logic_error("rule head outside the network");
  nodes_[static_cast<std::size_t>(head)] =
      RuleNode{0, static_cast<std::int16_t>(head + 1), static_cast<std::int16_t>(head), NodeKind::Head, {}};
  nodes_[static_cast<std::size_t>(head + 1)] = RuleNode{};  // Fail
}

void RuleNetwork::define_rule(int head, std::initializer_list<NodeDef> nodes, SiHandler head_handler) {
  const int last = head + static_cast<int>(nodes.size());
  if (head < 0 || last >= kNetworkNodes) throw std::logic_error("rule outside the network");
  // All nodes are checked before one is written, so a refused rule leaves the table as it was. The
  // range includes last: head 201 with four nodes takes 201 to 205, and the next rule may start at
  // 206.
  for (int i = head; i <= last; ++i)
    if (defined_[static_cast<std::size_t>(i)]) throw std::logic_error("rules overlap in the network");
  nodes_[static_cast<std::size_t>(head)] =
      RuleNode{0, static_cast<std::int16_t>(head + 1), static_cast<std::int16_t>(head), NodeKind::Head,
               std::move(head_handler)};
  defined_[static_cast<std::size_t>(head)] = true;
  int index = head + 1;
  for (const NodeDef& def : nodes) {
    nodes_[static_cast<std::size_t>(index)] =
        RuleNode{def.token, static_cast<std::int16_t>(def.then), static_cast<std::int16_t>(def.sub), def.kind,
                 def.handler};
    defined_[static_cast<std::size_t>(index)] = true;
    ++index;
  }
}

// ---- the engine --------------------------------------------------------------------

void GrammarEngine::report_syntax(const TokenNode& token) {
  messages_.msg_error(kInvalidSyntax, text_of(token));
}

// Drops the rest of the statement or line, then lets the failed node's action see the
// token that did not match.
void GrammarEngine::recover(const RuleNode& failed, TokenNode token) {
  scanner_.recover();
  if (failed.handler) failed.handler(std::move(token));
}

// The first call for a starting node works out the answer for all 256 token kinds. In the signal
// list, starting at 139, an identifier gives 141, and a semicolon, which no plain node there
// takes, gives 145.
int GrammarEngine::skip_plain(int first, std::uint8_t kind) {
  if (plain_runs_.empty()) plain_runs_.resize(kNetworkNodes);
  auto& run = plain_runs_[static_cast<std::size_t>(first)];
  if (!run) {
    run = std::make_unique<std::array<std::int16_t, 256>>();
    for (int k = 0; k < 256; ++k) {
      int at = first;
      for (; at + 1 < kNetworkNodes; ++at) {
        const RuleNode& node = network_.node(at);
        if (node.kind != NodeKind::Plain) break;
        const bool word = node.token == si_code::kWord &&
                          (k == si_code::kIdentifier || k == si_code::kNumber || k == si_code::kIndexed);
        if (word || node.token == k) break;
      }
      (*run)[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(at);
    }
  }
  return (*run)[kind];
}

bool GrammarEngine::parse_input(int head, TokenNode token) {
  if (abort_) return true;
  // Up to 200 calls may be active; one more is fatal. The guard lowers the depth on each way out,
  // exceptions included, so a later run starts from zero.
  if (depth_ >= kMaxRuleDepth) messages_.msg_fatal(kInvalidSyntax, text_of(token));
  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
  } guard(depth_);

  const RuleNode& head_node = network_.node(head);
  // Runs before any alternative is tried, so its effects remain even when the rule then fails.
  if (head_node.handler) head_node.handler(token);
  const int base = head;
  int current = head + 1;

  for (;;) {
    if (network_.node(current).kind == NodeKind::Plain) current = skip_plain(current, token.kind);
    const RuleNode& node = network_.node(current);
    // The token itself is changed, so the handler sees kWord instead of the original kind.
    if (node.token == si_code::kWord && (token.kind == si_code::kIdentifier ||
                                         token.kind == si_code::kNumber || token.kind == si_code::kIndexed))
      token.kind = si_code::kWord;

    bool matched = false;
    bool consumed = false;  // by a rule call
    bool restart = false;
    switch (node.kind) {
      case NodeKind::Optional:
      case NodeKind::RequiredRule:
        if (parse_input(node.sub, token)) {
          matched = consumed = true;
        } else if (node.kind == NodeKind::Optional) {
          ++current;
          continue;
        } else {
          report_syntax(token);
          recover(node, std::move(token));
          return true;
        }
        break;
      case NodeKind::Accept:
        // The caller fetches a fresh token after a successful call, so the unused one has to go
        // back first.
        scanner_.push_back_front(std::move(token));
        return true;
      case NodeKind::Fail:
        return false;
      case NodeKind::Report:
        report_syntax(token);
        return false;
      case NodeKind::Head:
        messages_.msg_fatal(kInternalHeadReached, "parser");
      default:
        matched = node.token == token.kind;
        break;
    }

    if (!matched) {
      switch (node.kind) {
        case NodeKind::OrAccept:
          return true;
        case NodeKind::First:
          return false;
        case NodeKind::Required:
        case NodeKind::Final:
          report_syntax(token);
          recover(node, std::move(token));
          return true;
        // Leaves the switch to reach the handler with the wrong token, which is thereby consumed.
        case NodeKind::Restart:
          report_syntax(token);
          restart = true;
          break;
        case NodeKind::Expected:
          // The token is kept and offered to the next node, as if the missing symbol had been
          // there.
          messages_.msg_error(kMissingSymbol, token_text(node.token));
          ++current;
          continue;
        default:  // Plain
          ++current;
          continue;
      }
    }

    // After a rule call the local token is stale, since the called rule has dealt with it, so the
    // handler gets an empty one. A call cut short by an abort counts as a success, so this handler
    // still runs before the abort test.
    if (node.handler) node.handler(consumed ? TokenNode{} : std::move(token));
    if (abort_ || node.kind == NodeKind::Final) return true;
    current = restart ? base + 1 : node.then;
    // Must come before next_token(), so that the hook can take whole lines before they are split
    // into tokens. It is reached by a jump, not when a rule starts at that node.
    if (current == read_ahead_node_ && read_ahead_) {
      read_ahead_();
      if (abort_) return true;  // the hook ran an action that ended the reading
    }
    token = scanner_.next_token();
    if (current < 0) return true;
  }
}

}  // namespace drom::sim

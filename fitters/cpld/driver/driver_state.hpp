#pragma once
// The fitting driver's state, shared with placement and routing: the block-input limit of
// the UIM, the escalation counters and flags, and what the last placement pass returned.
namespace drom::cpld {

// What a placement pass returns, and the labels the driver gives its own further passes.
namespace pass_state {
inline constexpr int kFits = 0;
inline constexpr int kBadUserPins = -2;
inline constexpr int kTooLarge = -1;
inline constexpr int kPartitionFailed = 1;
inline constexpr int kPlacementFailed = 2;
inline constexpr int kRoutingFailed = 3;
inline constexpr int kNodesDropped = 4;
inline constexpr int kUserPinsDropped = 5;
inline constexpr int kDoublingForced = 6;
// A pass that failed only by the placement-failed flag (an input without a pin after the
// equations were placed): no fit, no warning, and no cascade step: the escalation goes on as
// for any other failure (node assignments, try mode, forced doubling).
inline constexpr int kFailedWithoutState = 7;
// The pass after the products were narrowed to half a block's inputs.
inline constexpr int kProductsNarrowed = 8;
}  // namespace pass_state

// The block-input limit of the UIM: where each strategy starts, and the last routing retry.
inline constexpr int kBlockInputStart = 25;
inline constexpr int kBlockInputTop = 40;

struct DriverState {
  int block_input_limit = 25;
  // The widest product a pass lets stand (wider ones read product-term nodes): a block's
  // inputs, halved once when blocks that read wide products fail to group or route.
  int product_input_limit = kBlockInputTop;
  int cascade_attempts = 0;
  bool preassign_in_force = true;
  bool node_assignments_dropped = false;
  bool optimization_done = false;
  bool placement_failed = false;
  bool routing_failed = false;
  bool fits = true;  // read by the report
  int last_state = pass_state::kFits;
  int pass_number = 0;
};

}  // namespace drom::cpld

#pragma once
// The bound on the sums of products the rewrite of an output may build. Multiplying out
// and XOR expansion can give a sum exponentially larger than the expression (the XOR of
// n inputs has 2^(n-1) products); rather than work for minutes on such a sum, the
// mapping refuses it with fatal message 28, naming the output: a multiplication past
// kMaxProducts, an XOR sure to expand past it, or an XOR expansion whose tree passes
// kMaxExpansionNodes. The refusal goes through MappingMessages::refuse_products, so a
// caller that holds it (to try the output's complement) gets ProductsPastBound instead.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "compiler/phases/mapping/expression_tree.hpp"
#include "compiler/phases/mapping/mapping_messages.hpp"

namespace drom::mapping {

// The most products an AND over ORs may multiply out to (before absorption), and the
// most an XOR the cell does not keep may expand into (counted before absorption).
inline constexpr std::size_t kMaxProducts = 65535;
// The most tree nodes an output's expression may hold while its XORs are expanded (each
// expansion copies an operand, so a chain of XORs doubles the tree at every link, also
// where absorption later leaves a short sum).
inline constexpr std::size_t kMaxExpansionNodes = std::size_t{1} << 20;

// Fatal 28 for `output` when multiplying `products` products by `factors` gives more
// than kMaxProducts.
void check_product_count(std::size_t products, std::size_t factors, std::string_view output,
                         MappingMessages& messages);

// Fatal 28 for `output` when an XOR of the tree that is not kept on the cell (not marked
// kNodeKeepXor) is sure to expand into more than kMaxProducts products, or when the XOR
// kept on the cell is sure to need more than kMaxProducts rows for its two sides (a frame
// holds at most 65535 rows). Sure means
// counted where the count is exact whatever absorption does: literals, and ANDs, ORs and
// XORs of operands without a variable in common (each variable of such a subtree appears
// once). Then a product has |A| x |B| products, a sum |A| + |B| and an XOR
// |A| x |!B| + |!A| x |B|, for the complement as for the subtree itself; an XOR of n
// inputs, one each, has 2^(n-1). Anything else (constants, shared variables) counts as
// unknown, so that a sum absorption may shrink is never refused here.
void check_xor_expansion(const NodePool& pool, std::int32_t root, std::string_view output,
                         MappingMessages& messages);

}  // namespace drom::mapping

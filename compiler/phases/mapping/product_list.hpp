#pragma once
// The product lists of multiplying out (demorgan_distribute.cpp): a product is a list of
// literals, oldest first, or the constant 0; a product without literals is the constant 1.
#include <cstdint>
#include <vector>

namespace drom::mapping {

struct Literal {
  std::int32_t variable = 0;
  bool complemented = false;
  bool operator==(const Literal&) const = default;
};

// Literals are kept oldest first in `literals`; the newest is at the back.
struct Product {
  std::vector<Literal> literals;
  bool is_false = false;
  bool dropped = false;
};

using ProductList = std::vector<Product>;

// Absorption: marks `dropped` every false product, every product whose literals include
// all those of another (not false) product with fewer literals, and every later copy of
// a product with the same literals; the others stay in their list order. This is what
// comparing each product not dropped, in list order, with every other one gives (the
// product within the other drops the other; otherwise a product holding the other is
// dropped), found through the products' literal sets instead of by pairs.
void absorb(ProductList& products);

}  // namespace drom::mapping

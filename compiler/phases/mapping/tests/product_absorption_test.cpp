// Absorption through the trie drops exactly what comparing the products by pairs drops:
// the reference below is that comparison, each product not dropped, in list order,
// against every other. Random lists over few variables give many equal, contained and
// false products and products without literals.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "compiler/phases/mapping/product_list.hpp"

namespace drom::mapping {
namespace product_absorption_test {

bool within(const Product& inner, const Product& outer) {
  return std::all_of(inner.literals.begin(), inner.literals.end(), [&](const Literal& literal) {
    return std::find(outer.literals.begin(), outer.literals.end(), literal) != outer.literals.end();
  });
}

std::vector<bool> dropped_by_pairs(ProductList products) {
  for (Product& product : products) product.dropped = product.is_false;
  for (std::size_t p = 0; p < products.size(); ++p) {
    if (products[p].dropped) continue;
    for (std::size_t q = 0; q < products.size(); ++q) {
      if (q == p || products[q].dropped) continue;
      if (within(products[p], products[q])) {
        products[q].dropped = true;
      } else if (within(products[q], products[p])) {
        products[p].dropped = true;
        break;
      }
    }
  }
  std::vector<bool> dropped;
  for (const Product& product : products) dropped.push_back(product.dropped);
  return dropped;
}

// A product of up to `variables` literals in a random order, sometimes false.
Product random_product(std::mt19937& rng, int variables) {
  Product product;
  std::uniform_int_distribution<int> roll(0, 99);
  if (roll(rng) < 5) {
    product.is_false = true;
    return product;
  }
  for (int v = 0; v < variables; ++v) {
    const int r = roll(rng);
    if (r < 25) product.literals.push_back({v, false});
    if (r >= 25 && r < 50) product.literals.push_back({v, true});
  }
  std::shuffle(product.literals.begin(), product.literals.end(), rng);
  return product;
}

TEST(ProductAbsorption, DropsWhatComparingByPairsDrops) {
  std::mt19937 rng(20261215);
  for (const int variables : {1, 2, 3, 5, 8}) {
    for (int list = 0; list < 200; ++list) {
      SCOPED_TRACE(::testing::Message() << variables << " variables, list " << list);
      ProductList products;
      const int size = 1 + list % 60;
      for (int i = 0; i < size; ++i) {
        // Every fourth product repeats an earlier one with its literals reordered.
        if (i > 0 && i % 4 == 0) {
          products.push_back(products[static_cast<std::size_t>(rng()) % products.size()]);
          std::shuffle(products.back().literals.begin(), products.back().literals.end(), rng);
        } else {
          products.push_back(random_product(rng, variables));
        }
      }
      const std::vector<bool> expected = dropped_by_pairs(products);
      absorb(products);
      for (std::size_t p = 0; p < products.size(); ++p)
        EXPECT_EQ(products[p].dropped, expected[p]) << "product " << p;
    }
  }
}

}  // namespace product_absorption_test
}  // namespace drom::mapping

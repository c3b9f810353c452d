// Set families: creation from the pool, growth by the policy's rules, compaction.
#include "fitters/minimizer/cube/set_family.hpp"

#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>

#include "fitters/minimizer/cube/cube_context.hpp"

namespace drom::cube {

namespace {

// Resizes a family's data to exactly `sets` sets; new words are 0.
void resize_data(CubeContext& ctx, SetFamily& a, int sets) {
  // Checked before any allocation, so a refused request leaves the family as it was. A limit of 0
  // or less turns the check off.
  if (ctx.policy.family_limit > 0 && sets > ctx.policy.family_limit)
    throw FamilyLimitExceeded(ctx.policy.family_limit);
  const std::size_t words = static_cast<std::size_t>(sets) * static_cast<std::size_t>(a.wsize);
  try {
    // Inside the try block, so a bad_alloc raised by the policy call is handled like one from the
    // resize itself.
    ctx.policy.on_alloc();
    a.data.resize(words, 0);
  } catch (const std::bad_alloc&) {
    ctx.policy.fail_out_of_memory("set family", words * sizeof(Word));
  }
  // Set only once the resize has succeeded, which keeps capacity from promising sets that data
  // does not hold.
  a.capacity = sets;
}

void copy_sets(Word* dst, const Word* src, int count, int wsize) {
  std::copy(src, src + static_cast<std::size_t>(count) * wsize, dst);
}

Family create_family(CubeContext& ctx, int capacity, int sf_size, bool from_pool) {
  // The header holds the data word count in 10 bits: a longer set cannot be represented.
  if (sf_size > kMaxSetParts)
    ctx.policy.fail(kFatalText, "set family: a set of " + std::to_string(sf_size) +
                                    " parts needs more than 1023 data words");
  Family a;
  if (from_pool && !ctx.pool.empty()) {
    a = std::move(ctx.pool.back());
    ctx.pool.pop_back();
  } else {
    try {
      ctx.policy.on_alloc();
      a = std::make_unique<SetFamily>();
    } catch (const std::bad_alloc&) {
      ctx.policy.fail_out_of_memory("set family", sizeof(SetFamily));
    }
  }
  // A pooled record still carries the values of its previous use, so each field is set again.
  // Clearing data makes the following resize write zeros to all words.
  a->sf_size = sf_size;
  a->wsize = set_word_size(sf_size);
  a->count = 0;
  a->active_count = 0;
  a->data.clear();
  resize_data(ctx, *a, std::max(capacity, 0));
  return a;
}

}  // namespace

// Drops the pooled records along with the cube structure and counters; the policy is left alone.
void CubeContext::reset() {
  pool.clear();
  cube = CubeStructure{};
  counters = CubeCounters{};
}

Family sf_create(CubeContext& ctx, int capacity, int sf_size) {
  return create_family(ctx, capacity, sf_size, true);
}

Family sf_create_unpooled(CubeContext& ctx, int capacity, int sf_size) {
  return create_family(ctx, capacity, sf_size, false);
}

void sf_release(CubeContext& ctx, Family family) {
  if (!family) return;
  // Swapping with an empty vector gives the memory back, whereas clear() would keep it. The pool
  // therefore saves only the records, not their storage.
  std::vector<Word>().swap(family->data);
  ctx.pool.push_back(std::move(family));
}

void sf_release_pool(CubeContext& ctx) { ctx.pool.clear(); }

std::size_t sf_pool_size(const CubeContext& ctx) { return ctx.pool.size(); }

void sf_copy_into(SetFamily& dst, const SetFamily& src) {
  // Capacity counts sets of dst's own width, so the word total is tested as well in case src has
  // wider sets.
  if (src.count > dst.capacity || static_cast<std::size_t>(src.count) * src.wsize > dst.data.size())
    throw std::logic_error("sf_copy_into: destination capacity too small");
  dst.wsize = src.wsize;
  dst.sf_size = src.sf_size;
  dst.count = src.count;
  dst.active_count = src.active_count;
  copy_sets(dst.data.data(), src.data.data(), src.count, src.wsize);
}

Family sf_duplicate(CubeContext& ctx, const SetFamily& a) {
  Family d = sf_create(ctx, a.count, a.sf_size);
  sf_copy_into(*d, a);
  return d;
}

Family sf_join(CubeContext& ctx, const SetFamily& a, const SetFamily& b) {
  // Equal sf_size means equal wsize, which is what allows both inputs to be copied as whole
  // blocks.
  if (a.sf_size != b.sf_size) ctx.policy.fail(kFatalText, "sf_join: sf_size mismatch");
  Family r = sf_create(ctx, a.count + b.count, a.sf_size);
  copy_sets(r->data.data(), a.data.data(), a.count, a.wsize);
  copy_sets(r->set_at(a.count), b.data.data(), b.count, b.wsize);
  r->count = a.count + b.count;
  r->active_count = a.active_count + b.active_count;
  return r;
}

void sf_append(CubeContext& ctx, Family& a, Family b) {
  if (a->sf_size != b->sf_size) ctx.policy.fail(kFatalText, "sf_append: sf_size mismatch");
  int total = a->count + b->count;
  // Joining replaces the record, so pointers into the old family end here. sf_join has already
  // added up both counts, so this branch does not touch them.
  if (ctx.policy.append == AppendRule::InPlaceOrJoin && a->capacity < total) {
    Family joined = sf_join(ctx, *a, *b);
    sf_release(ctx, std::move(a));
    a = std::move(joined);
  } else {
    // Sizes to the exact total even if there was spare room: count 3, capacity 10 and two appended
    // sets give capacity 5. The next sf_add_set then has to grow the family.
    if (ctx.policy.append == AppendRule::ResizeExact) resize_data(ctx, *a, total);
    copy_sets(a->set_at(a->count), b->data.data(), b->count, b->wsize);
    a->count = total;
    a->active_count += b->active_count;
  }
  sf_release(ctx, std::move(b));
}

Word* sf_add_set(CubeContext& ctx, Family& a, const Word* s) {
  // Limits the copy to one slot, so a set with more words than the family's width cannot run into
  // the next one.
  int words = std::min(set_data_words(s) + 1, a->wsize);
  // The set may live inside the family itself; keep a copy across a move of the storage.
  std::vector<Word> held(s, s + words);
  if (a->count >= a->capacity) {
    if (ctx.policy.growth == GrowthRule::HalfPlusOne) {
      // The + 1 lets an empty family grow: capacity 0 becomes 1, and capacity 4 becomes 4 + 2 + 1
      // = 7.
      long grown = a->capacity + a->capacity / 2 + 1;
      // Under a limit the last growth step stops at the limit, so that exactly the families
      // of more than family_limit sets are refused.
      if (ctx.policy.family_limit > 0 && a->count < ctx.policy.family_limit)
        grown = std::min(grown, ctx.policy.family_limit);
      resize_data(ctx, *a, static_cast<int>(grown));
    } else {
      // The new family is made and filled before the old one is released, since the release frees
      // the source words. Each such step copies all sets to gain a single slot.
      Family grown = sf_create(ctx, a->count + 1, a->sf_size);
      sf_copy_into(*grown, *a);
      sf_release(ctx, std::move(a));
      a = std::move(grown);
    }
  }
  Word* dst = a->set_at(a->count);
  std::copy(held.begin(), held.end(), dst);
  ++a->count;
  return dst;
}

void sf_remove_set_at(SetFamily& a, int i) {
  --a.count;
  // After the decrement a.count is the index of the old last set; when that is the one removed,
  // nothing needs moving. active_count is left to the caller.
  if (i != a.count) copy_sets(a.set_at(i), a.set_at(a.count), 1, a.wsize);
}

void sf_mark_all_active(SetFamily& a) {
  for (int i = 0; i < a.count; ++i) set_put_flag(a.set_at(i), kActiveFlag);
  a.active_count = a.count;
}

void sf_drop_inactive(SetFamily& a) {
  int kept = 0;
  for (int i = 0; i < a.count; ++i) {
    if (!set_has_flag(a.set_at(i), kActiveFlag)) continue;
    // kept never exceeds i, so the copy overwrites only sets already examined. With sets 0 and 2
    // active out of three, set 2 moves to index 1 and count becomes 2.
    if (kept != i) copy_sets(a.set_at(kept), a.set_at(i), 1, a.wsize);
    ++kept;
  }
  a.count = kept;
}

std::string sf_debug_text(const SetFamily& a) {
  std::string text;
  for (int i = 0; i < a.count; ++i)
    text += "A[" + std::to_string(i) + "] = " + set_to_text(a.set_at(i)) + "\n";
  return text;
}

std::string sf_write_hex(const SetFamily& a) {
  std::string text = std::to_string(a.count) + " " + std::to_string(a.sf_size) + "\n";
  // set_write_hex includes the header word, so flags and size keys show up in the dump, unlike in
  // sf_debug_text.
  for (int i = 0; i < a.count; ++i) text += set_write_hex(a.set_at(i));
  return text;
}

}  // namespace drom::cube

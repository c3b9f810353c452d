/*
 * Walks one model record and hands each cell present to a visitor, so that callers share a single
 * traversal order. Control groups, the XOR's second input and the foldback go through one helper,
 * which puts a group's AND cell ahead of its literals.
 */
#include "fitters/kit/simout/sim_cell_order.hpp"

namespace drom::fitkit {
namespace {

// A group without an AND cell still has its literals visited; an empty group yields nothing.
void VisitGroup(const SimTermGroup& group, const std::function<void(const SimCell&)>& visit) {
  if (group.and_cell) visit(*group.and_cell);
  for (const SimCell& literal : group.literals) visit(literal);
}

}  // namespace

void SimForEachCell(const SimMacrocell& record, const std::function<void(const SimCell&)>& visit) {
  if (record.out) {
    visit(record.out->driver);
    if (record.out->oe_and) visit(*record.out->oe_and);
    for (const SimCell& literal : record.out->oe_literals) visit(literal);
  }
  if (record.pass) visit(*record.pass);
  if (record.reg) {
    visit(record.reg->cell);
    // Pointers avoid copying the groups, so the visitor gets the record's own cells.
    for (const SimTermGroup* group :
         {&record.reg->clock, &record.reg->reset, &record.reg->preset, &record.reg->enable})
      VisitGroup(*group, visit);
  }
  if (record.xor_group) {
    visit(record.xor_group->cell);
    if (record.xor_group->second) VisitGroup(*record.xor_group->second, visit);
  }
  if (record.or_cell) visit(*record.or_cell);
  for (const SimCell& cell : record.ands) visit(cell);
  for (const List<SimCell>& term : record.terms)
    for (const SimCell& literal : term) visit(literal);
  if (record.foldback) VisitGroup(*record.foldback, visit);
}

}  // namespace drom::fitkit

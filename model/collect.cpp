/*
 * Keeps element pointers in a singly linked list and walks it. The collection allocates and frees
 * the cells, while an iterator only points at the cell it will return next.
 */
#include "model/collect.h"

#include "platform/runtime.h"

Collection::Collection() : head(nullptr) {}

Collection::~Collection() {
  while (head != nullptr) {
    Node* const cell = head;
    // Read the link before its cell is freed.
    head = cell->next;
    delete cell;
  }
}

// The presence test and the append share one walk: there is no tail pointer.
void Collection::add(Element* element) {
  if (head == nullptr) {
    head = new Node(element);
    return;
  }
  Node* cell = head;
  while (cell->item != element && cell->next != nullptr) cell = cell->next;
  // The walk ends at a match or at the last cell; only the latter may be appended to.
  if (cell->item == element) return;
  cell->next = new Node(element);
}

void Collection::remove(Element* element) {
  // link addresses the pointer that leads to the cell, head or a next, so the first cell needs no
  // special case.
  Node** link = &head;
  while (*link != nullptr && (*link)->item != element) link = &(*link)->next;
  Node* const cell = *link;
  if (cell == nullptr) return;
  *link = cell->next;
  delete cell;
}

CollectionIterator::CollectionIterator(const Collection& collection) : current(collection.head) {}

std::int16_t CollectionIterator::atEnd() const { return current == nullptr ? 1 : 0; }

Element* CollectionIterator::next() {
  PRODUCT_ASSERT(current != 0);  // NOLINT(modernize-use-nullptr): the text is the message
  Node* const cell = current;
  current = cell->next;
  return cell->item;
}

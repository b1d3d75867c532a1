#pragma once

#include <cstdint>

class Element;

// One cell of a collection.
struct Node {
  explicit Node(Element* item) : item(item), next(nullptr) {}

  Element* item;  // not owned
  Node* next;
};

// Element pointers, each at most once, in the order they were first added.
// Never owns the elements.
class Collection {
 public:
  Collection();
  Collection(const Collection&) = delete;
  Collection& operator=(const Collection&) = delete;
  // Releases the cells, never an element.
  ~Collection();

  void add(Element* element);
  void remove(Element* element);

 private:
  friend class CollectionIterator;

  Node* head;
};

// Walks a collection from its first item to its last. The collection must
// not change while the walk lasts.
class CollectionIterator {
 public:
  explicit CollectionIterator(const Collection& collection);

  std::int16_t atEnd() const;
  // REQUIRES: atEnd() is 0; checked in every build.
  Element* next();

 private:
  Node* current;
};

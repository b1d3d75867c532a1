/*
 * Checks that a Collection keeps elements in the order they were first added, without duplicates,
 * and that CollectionIterator walks them to the end and no further. The fixture owns twelve lines
 * on a recording display; collections get only pointers to them. Short scripts of adds and removes
 * cover the chosen cases, and a long random run is compared with a plain vector after every step.
 */
#include "model/collect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/line.h"
#include "tests/support/recording_display.h"

namespace {

// atEnd is asked before each next, because next past the last item ends the program. An empty
// collection gives an empty vector.
std::vector<Element*> walk(const Collection& collection) {
  std::vector<Element*> items;
  for (CollectionIterator it(collection); it.atEnd() == 0;) items.push_back(it.next());
  return items;
}

// Real elements, so that a collection that touched one would show in the log.
class CollectionTest : public ::testing::Test {
 protected:
  static constexpr int elementCount = 12;

  CollectionTest() {
    for (int i = 0; i < elementCount; ++i) {
      const auto at = static_cast<std::int16_t>(10 * i);
      elements.push_back(std::make_unique<Line>(&display, Point(at, at), Point(at, 0)));
    }
    // Making the lines draws them; dropping those calls means that anything found later was drawn
    // after the set-up.
    display.take();
  }

  Element* element(int index) { return elements[static_cast<std::size_t>(index)].get(); }

  // Steps such as "+0 +1 -0": add or remove the element of that index.
  void run(Collection& collection, const std::string& script) {
    // The sign is the first character and the rest is the index, so "+11" adds the last of the
    // twelve. The index is not checked and must be below elementCount.
    std::istringstream steps(script);
    std::string step;
    while (steps >> step) {
      Element* const item = element(std::stoi(step.substr(1)));
      if (step[0] == '+') collection.add(item);
      if (step[0] == '-') collection.remove(item);
    }
  }

  std::vector<Element*> elementsAt(std::initializer_list<int> indices) {
    std::vector<Element*> items;
    for (int index : indices) items.push_back(element(index));
    return items;
  }

  RecordingDisplay display;
  // Declared after the display and so destroyed before it, since a line that is still visible
  // draws on its display as it goes.
  std::vector<std::unique_ptr<Line>> elements;
};

TEST_F(CollectionTest, AddAndRemoveKeepFirstAddedOrderWithoutDuplicates) {
  struct Case {
    const char* script;
    std::initializer_list<int> expected;
  };
  // Adding an element already held leaves it in its place, but one removed and added again goes to
  // the end: "+0 +1 -0 +0" gives 1, 0. Removing an absent element changes nothing.
  const Case cases[] = {
      {"", {}},
      {"+0", {0}},
      {"+0 +1 +2", {0, 1, 2}},
      {"+0 +1 +2 +0", {0, 1, 2}},
      {"+0 +1 +2 +1", {0, 1, 2}},
      {"+0 +1 +2 +2", {0, 1, 2}},
      {"+0 +1 +2 +0 +1 +2", {0, 1, 2}},
      {"+0 +1 +2 -0", {1, 2}},
      {"+0 +1 +2 -1", {0, 2}},
      {"+0 +1 +2 -2", {0, 1}},
      {"+0 +1 +2 -2 +3", {0, 1, 3}},
      {"+0 +1 -3", {0, 1}},
      {"-0", {}},
      {"+0 -0", {}},
      {"+0 -0 -0", {}},
      {"+0 -0 +1", {1}},
      {"+0 +1 -0 +0", {1, 0}},
      {"+0 +1 +2 -1 +1", {0, 2, 1}},
  };
  for (const Case& c : cases) {
    Collection collection;
    run(collection, c.script);
    EXPECT_EQ(walk(collection), elementsAt(c.expected)) << "steps \"" << c.script << "\"";
  }
}

TEST_F(CollectionTest, NewCollectionIsAtEndAtOnce) {
  Collection collection;
  CollectionIterator it(collection);
  EXPECT_EQ(it.atEnd(), 1);
}

TEST_F(CollectionTest, IteratorEndsAfterTheLastItem) {
  Collection collection;
  run(collection, "+4 +7");
  CollectionIterator it(collection);
  ASSERT_EQ(it.atEnd(), 0);
  EXPECT_EQ(it.next(), element(4));
  ASSERT_EQ(it.atEnd(), 0);
  EXPECT_EQ(it.next(), element(7));
  EXPECT_EQ(it.atEnd(), 1);
}

TEST_F(CollectionTest, AgreesWithAVectorUnderRandomAddsAndRemoves) {
  // Fixed and printed, so that a failing step can be reached again.
  const unsigned seed = 20240604;
  std::cout << "collection random steps, seed " << seed << '\n';
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pick(0, elementCount - 1);
  Collection collection;
  std::vector<Element*> model;
  // With only twelve elements, adds of one already held and removes of an absent one come up
  // often. The collection is called for those too, while the vector stays as it was.
  for (int step = 0; step < 5000; ++step) {
    Element* const item = element(pick(random));
    const bool adding = random() % 2 == 0;
    const auto found = std::find(model.begin(), model.end(), item);
    if (adding) {
      collection.add(item);
      if (found == model.end()) model.push_back(item);
    } else {
      collection.remove(item);
      if (found != model.end()) model.erase(found);
    }
    ASSERT_EQ(walk(collection), model) << "seed " << seed << ", step " << step;
  }
}

TEST_F(CollectionTest, DestroyingACollectionLeavesItsElementsAlone) {
  {
    Collection collection;
    run(collection, "+0 +1 +2 +3 -1");
  }
  EXPECT_TRUE(display.take().empty());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(element(i)->isVisible(), 1) << "element " << i;
  // A move that draws shows that the element is still alive and that the empty log above was not
  // due to a deaf display.
  elements[0]->move(1, 1);
  EXPECT_FALSE(display.take().empty());
}

TEST(CollectionDeathTest, NextPastTheEndFailsTheAssertionAndEndsAbnormally) {
  const char* const message =
      "^Assertion failed: current != 0, file collect\\.cpp, line [0-9]+\nAbnormal program termination\n$";
  // The statement runs in a child process, whose exit code and error output are matched. An empty
  // collection fails on the first next, and one holding a single line on the second.
  EXPECT_EXIT(
      {
        Collection collection;
        CollectionIterator(collection).next();
      },
      ::testing::ExitedWithCode(3), message);
  EXPECT_EXIT(
      {
        RecordingDisplay display;
        Line line(&display, Point(1, 1), Point(2, 2));
        Collection collection;
        collection.add(&line);
        CollectionIterator it(collection);
        it.next();
        it.next();
      },
      ::testing::ExitedWithCode(3), message);
}

}  // namespace

/*
 * Drives a list that walks with a cursor. The caller passes the address of its own pointer, and
 * the list keeps that pointer on the current element or null. InsertListElement adds a
 * zero-initialised element after the current one, or at the front when nothing is current, and
 * makes it current. NextListElement advances and returns the element or null, and deleting moves
 * the cursor back, so a delete inside a walk skips nothing.
 */
#include "base/linked_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Record {
  int id;
  std::string label;
};

// The walk rewinds first and stops on null, which leaves the last element current.
std::vector<int> Walk(LinkedList<Record>& list) {
  std::vector<int> ids;
  RewindList(list);
  while (Record* r = NextListElement(list)) ids.push_back(r->id);
  return ids;
}

// Appends by inserting after the last element.
void Fill(LinkedList<Record>& list, int n) {
  // On an empty list the walk leaves nothing current, so the first insert goes to the front. Each
  // later insert follows the one before, because insertion makes the new element current.
  RewindList(list);
  while (NextListElement(list)) {
  }
  for (int i = 1; i <= n; ++i) InsertListElement(list)->id = i;
}

}  // namespace

TEST(LinkedList, InsertGoesAfterTheCurrentOrToTheFront) {
  Record* current = nullptr;
  auto list = CreateList<Record>(&current);
  EXPECT_EQ(NextListElement(*list), nullptr);   // empty list
  EXPECT_EQ(current, nullptr);
  Record* a = InsertListElement(*list);
  EXPECT_EQ(a->id, 0);
  EXPECT_TRUE(a->label.empty());
  a->id = 1;
  EXPECT_EQ(current, a);
  InsertListElement(*list)->id = 2;   // after 1
  RewindList(*list);
  EXPECT_EQ(current, nullptr);
  // Rewinding cleared the cursor, so this insert becomes element 0 and ends up before 1 and 2.
  InsertListElement(*list)->id = 3;   // front
  EXPECT_EQ(list->currentIndex, 0);
  EXPECT_EQ(Walk(*list), (std::vector<int>{3, 1, 2}));
  // At the end of a walk the last element stays current, so inserting appends.
  EXPECT_EQ(current->id, 2);
  EXPECT_EQ(list->currentIndex, 2);
  InsertListElement(*list)->id = 4;
  EXPECT_EQ(Walk(*list), (std::vector<int>{3, 1, 2, 4}));
  EXPECT_EQ(ListElementCount(*list), 4);
  DestroyList(list);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(current, nullptr);
}

// Deleting moves the cursor to the predecessor, or before the first element, so the next call of
// NextListElement reaches the element after the deleted one.
TEST(LinkedList, DeletingDuringAWalkVisitsEveryElementOnce) {
  // Which elements the walk deletes: all, the first, the last, every second one.
  struct Case { const char* name; bool (*doomed)(int id); std::vector<int> left; };
  const Case cases[] = {
      {"all", [](int) { return true; }, {}},
      {"first", [](int id) { return id == 1; }, {2, 3, 4, 5}},
      {"last", [](int id) { return id == 5; }, {1, 2, 3, 4}},
      {"odd", [](int id) { return id % 2 == 1; }, {2, 4}},
      {"first two", [](int id) { return id <= 2; }, {3, 4, 5}},
  };
  for (const Case& c : cases) {
    Record* current = nullptr;
    LinkedList<Record> list(&current);
    Fill(list, 5);
    std::vector<int> visited;
    RewindList(list);
    while (NextListElement(list)) {
      visited.push_back(current->id);
      if (c.doomed(current->id)) DeleteListElement(list);
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5})) << c.name;
    EXPECT_EQ(Walk(list), c.left) << c.name;
    EXPECT_EQ(ListElementCount(list), static_cast<int32_t>(c.left.size())) << c.name;
  }
}

TEST(LinkedList, DeleteMovesToThePredecessorOrBeforeTheFirst) {
  Record* current = nullptr;
  LinkedList<Record> list(&current);
  Fill(list, 3);
  RewindList(list);
  NextListElement(list);
  NextListElement(list);                 // 2 is current
  DeleteListElement(list);
  EXPECT_EQ(current->id, 1);
  EXPECT_EQ(list.currentIndex, 0);
  DeleteListElement(list);               // 1 was first
  EXPECT_EQ(current, nullptr);
  EXPECT_TRUE(list.beforeFirst);
  DeleteListElement(list);               // nothing current: nothing happens
  EXPECT_EQ(ListElementCount(list), 1);
  EXPECT_EQ(NextListElement(list)->id, 3);
  DeleteListElement(list);               // the only one
  EXPECT_EQ(ListElementCount(list), 0);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
  EXPECT_EQ(NextListElement(list), nullptr);
  Fill(list, 2);
  // EmptyList also clears the caller's current pointer.
  EmptyList(list);
  EXPECT_EQ(ListElementCount(list), 0);
  EXPECT_EQ(current, nullptr);
  EXPECT_EQ(Walk(list), std::vector<int>{});
}

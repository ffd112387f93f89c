#pragma once
// Doubly linked list of plain records, walked once per frame with deletions on the way.
//
//   EnemyRecord* enemy = nullptr;
//   auto enemies = CreateList<EnemyRecord>(&enemy);     // enemy always names the current one
//   InsertListElement(*enemies)->X = 100;               // zero-filled, after the current one
//   RewindList(*enemies);
//   while (NextListElement(*enemies)) {
//     if (enemy->HitPoints < 1) DeleteListElement(*enemies);  // the walk still sees each once
//   }
//   EmptyList(*enemies);
//   DestroyList(enemies);
//
// Deleting the current element makes its predecessor current (or the position before the
// first element), so the following Next yields the element after the deleted one. Elements are
// value-initialised records; their destructors free whatever texts they own.
#include <cstdint>
#include <memory>

template <typename T>
struct LinkedList {
  struct Node {
    Node* next = nullptr;
    Node* previous = nullptr;
    T element{};
  };

  explicit LinkedList(T** elementVariable = nullptr, int32_t elementType = 0)
      : elementVariable(elementVariable), elementType(elementType) {
    if (elementVariable) *elementVariable = nullptr;
  }
  ~LinkedList() { EmptyListNodes(); }
  LinkedList(const LinkedList&) = delete;
  LinkedList& operator=(const LinkedList&) = delete;

  Node* first = nullptr;
  Node* last = nullptr;
  Node* current = nullptr;
  T** elementVariable = nullptr;
  int32_t count = 0;
  int32_t currentIndex = 0;
  bool beforeFirst = true;
  int32_t elementType = 0;

  void Designate() {
    if (elementVariable) *elementVariable = current ? &current->element : nullptr;
  }
  void EmptyListNodes() {
    for (Node* node = first; node;) {
      Node* next = node->next;
      delete node;
      node = next;
    }
    first = last = current = nullptr;
    count = 0;
    currentIndex = 0;
    beforeFirst = true;
    Designate();
  }
};

// A new empty list; elementVariable (may be nullptr) always designates the current element.
template <typename T>
std::unique_ptr<LinkedList<T>> CreateList(T** elementVariable = nullptr, int32_t elementType = 0) {
  return std::make_unique<LinkedList<T>>(elementVariable, elementType);
}

// Inserts a zero-filled element after the current one (at the front without one) and makes it
// current. Answers the element, or nullptr when memory runs out.
template <typename T>
T* InsertListElement(LinkedList<T>& list) {
  using Node = typename LinkedList<T>::Node;
  Node* node = new (std::nothrow) Node();
  if (!node) return nullptr;
  if (list.current) {
    node->previous = list.current;
    node->next = list.current->next;
    if (node->next) node->next->previous = node; else list.last = node;
    list.current->next = node;
    ++list.currentIndex;
  } else {
    node->next = list.first;
    if (list.first) list.first->previous = node; else list.last = node;
    list.first = node;
    list.currentIndex = 0;
    list.beforeFirst = false;
  }
  ++list.count;
  list.current = node;
  list.Designate();
  return &node->element;
}

// Moves the position before the first element.
template <typename T>
void RewindList(LinkedList<T>& list) {
  list.current = nullptr;
  list.currentIndex = 0;
  list.beforeFirst = true;
  list.Designate();
}

// The next element (the first without a current one), which becomes current; nullptr at the
// end, where the last element stays current.
template <typename T>
T* NextListElement(LinkedList<T>& list) {
  if (list.current) {
    if (!list.current->next) return nullptr;
    list.current = list.current->next;
    ++list.currentIndex;
  } else {
    if (!list.first) return nullptr;
    list.current = list.first;
    list.currentIndex = 0;
    list.beforeFirst = false;
  }
  list.Designate();
  return &list.current->element;
}

// Deletes the current element (nothing without one); its predecessor becomes current, or the
// position goes before the first element.
template <typename T>
void DeleteListElement(LinkedList<T>& list) {
  auto* node = list.current;
  if (!node) return;
  if (node->previous) node->previous->next = node->next; else list.first = node->next;
  if (node->next) node->next->previous = node->previous; else list.last = node->previous;
  list.current = node->previous;
  if (list.current) {
    --list.currentIndex;
  } else {
    list.currentIndex = 0;
    list.beforeFirst = true;
  }
  --list.count;
  delete node;
  list.Designate();
}

// Deletes every element; the position goes before the first element.
template <typename T>
void EmptyList(LinkedList<T>& list) {
  list.EmptyListNodes();
}

template <typename T>
int32_t ListElementCount(const LinkedList<T>& list) {
  return list.count;
}

// Empties the list and frees it; the pointer becomes nullptr.
template <typename T>
void DestroyList(std::unique_ptr<LinkedList<T>>& list) {
  if (list) list->EmptyListNodes();
  list.reset();
}

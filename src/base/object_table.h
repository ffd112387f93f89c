#pragma once
// Numbered object table shared by every engine library (sprites, transformed sprites, images,
// fonts, sounds, files).
//
//   ObjectTable<SoundObject> sounds(64);          // growth step 64, room for 64 numbers
//   int id = 0;
//   SoundObject* s = sounds.Create(-1, &id);      // handle object; id is its handle
//   sounds.Create(3);                             // numbered object 3 (frees an older 3 first)
//   if (SoundObject* found = sounds.Find(id)) ... // numbers and handles both work
//   sounds.ForEach([](int id, SoundObject& s) { ... });
//   sounds.FreeAll();
//
// An object is named either by a number 0 and up chosen by the caller or by a handle that
// creation with -1 answers. A lookup takes a value below the capacity as a number and anything
// else as a handle. Handles start at kFirstObjectHandle and count up; numbers are refused where
// the table would have to grow into that range, so a handle is never taken for a number.
// Handles are dense (never reused), so a handle finds its object by index, as a number does:
// sprite lookups run hundreds of times a frame.
// New objects are value-initialised (zero-filled for plain records). Freeing runs the optional
// free routine and then the object's destructor. ForEach and FreeAll visit numbered objects in
// increasing number, then handle objects from oldest to newest. The visitor of ForEach must not
// create or free objects of the same table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

inline constexpr int kFirstObjectHandle = 0x01000000;
inline constexpr int kNewObjectHandle = -1;  // the number that asks for a handle object

template <typename T>
class ObjectTable {
 public:
  using FreeRoutine = void (*)(T& object);

  // growthStep: 16, 50 or 64 by kind. initialCapacity < 0 means one growth step.
  explicit ObjectTable(int growthStep, int initialCapacity = -1, FreeRoutine freeRoutine = nullptr)
      : growthStep_(std::max(growthStep, 1)), freeRoutine_(freeRoutine) {
    int capacity = initialCapacity < 0 ? growthStep_ : initialCapacity;
    slots_.resize(static_cast<size_t>(std::min(capacity, kFirstObjectHandle)));
  }
  ~ObjectTable() { FreeAll(); }
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  // number >= 0: takes slot `number` (freeing its occupant first, growing the table to
  // number + growth step when needed). -1: a fresh handle object. Answers the new object and
  // stores its number or handle in *id; nullptr (id untouched) for other negative numbers, for
  // numbers that would reach the handle range, or when memory runs out.
  T* Create(int number, int* id = nullptr) {
    try {
      if (number == kNewObjectHandle) {
        if (nextHandle_ == INT32_MAX) return nullptr;
        auto object = std::make_unique<T>();
        T* raw = object.get();
        const int handle = nextHandle_;
        const size_t index = HandleIndex(handle);
        if (handles_.size() <= index) handles_.resize(index + 1);
        handles_[index] = std::move(object);
        ++nextHandle_;
        if (id) *id = handle;
        return raw;
      }
      if (number < 0 || number > kFirstObjectHandle - 1 - growthStep_) return nullptr;
      if (static_cast<size_t>(number) >= slots_.size()) {
        slots_.resize(static_cast<size_t>(number) + static_cast<size_t>(growthStep_));
      } else {
        Release(slots_[static_cast<size_t>(number)]);
      }
      slots_[static_cast<size_t>(number)] = std::make_unique<T>();
      if (id) *id = number;
      return slots_[static_cast<size_t>(number)].get();
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }

  // The object with this number or handle, or nullptr.
  T* Find(int value) const {
    if (value >= 0 && static_cast<size_t>(value) < slots_.size()) {
      return slots_[static_cast<size_t>(value)].get();
    }
    if (!IsHandle(value) || HandleIndex(value) >= handles_.size()) return nullptr;
    return handles_[HandleIndex(value)].get();
  }

  // Frees the object with this number or handle; answers whether there was one.
  bool Free(int value) {
    if (value >= 0 && static_cast<size_t>(value) < slots_.size()) {
      if (!slots_[static_cast<size_t>(value)]) return false;
      Release(slots_[static_cast<size_t>(value)]);
      return true;
    }
    if (!IsHandle(value) || HandleIndex(value) >= handles_.size()) return false;
    std::unique_ptr<T>& slot = handles_[HandleIndex(value)];
    if (!slot) return false;
    Release(slot);
    return true;
  }

  // Frees every object: numbered ones in increasing number, then handles oldest first.
  // The capacity stays.
  void FreeAll() {
    for (auto& slot : slots_) Release(slot);
    for (size_t i = 0; i < handles_.size(); ++i) Release(handles_[i]);
  }

  // visit(int id, T& object) for every object in table order.
  template <typename Visit>
  void ForEach(Visit&& visit) {
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i]) visit(static_cast<int>(i), *slots_[i]);
    }
    for (size_t i = 0; i < handles_.size(); ++i) {
      if (handles_[i]) visit(kFirstObjectHandle + static_cast<int>(i), *handles_[i]);
    }
  }

  int Capacity() const { return static_cast<int>(slots_.size()); }
  int Count() const {
    auto held = [](const auto& s) { return s != nullptr; };
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), held) +
                            std::count_if(handles_.begin(), handles_.end(), held));
  }
  static bool IsHandle(int value) { return value >= kFirstObjectHandle; }

 private:
  static size_t HandleIndex(int handle) { return static_cast<size_t>(handle - kFirstObjectHandle); }
  void Release(std::unique_ptr<T>& slot) {
    if (!slot) return;
    std::unique_ptr<T> object = std::move(slot);
    if (freeRoutine_) freeRoutine_(*object);
  }

  int growthStep_;
  FreeRoutine freeRoutine_;
  int nextHandle_ = kFirstObjectHandle;
  std::vector<std::unique_ptr<T>> slots_;
  std::vector<std::unique_ptr<T>> handles_;  // by handle - kFirstObjectHandle: creation order
};

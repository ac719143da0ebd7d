// Position paths: every place in a document (the cursor, the ends of a
// selection or a changed range, the attachment point of a page record or a
// mark) is a list of steps from the document root down to a leaf object,
// outermost first. Each level of the tree reads its own step, keeps it and
// hands the rest down; on the way up it puts its step back in front.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/archive.h"
#include "platform/object.h"

// Container steps. Leaf objects define the tags of their own levels.
inline constexpr uint32_t kTagChildIndex = 0x901;
inline constexpr uint32_t kTagFreeCursor = 0xA01;

struct PosPair {
  uint32_t tag = 0;
  int32_t value = 0;
  bool operator==(const PosPair&) const = default;
};

// The steps of a path, in order. A path is copied at every level it
// passes, each way, and pagination passes thousands of them after an
// edit; a path of body text has six steps, so the steps live inside the
// path until there are more than it holds, and copying one allocates
// nothing.
class PosPairs {
 public:
  using value_type = PosPair;
  using size_type = size_t;
  using reference = PosPair&;
  using const_reference = const PosPair&;
  using iterator = PosPair*;
  using const_iterator = const PosPair*;

  PosPairs() = default;
  PosPairs(std::initializer_list<PosPair> pairs) { assign(pairs.begin(), pairs.end()); }
  PosPairs(const std::vector<PosPair>& pairs) { assign(pairs.begin(), pairs.end()); }
  PosPairs(const PosPairs& other) { CopyFrom(other, 0); }
  PosPairs& operator=(const PosPairs& other);
  ~PosPairs() = default;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  PosPair* data() { return heap_.empty() ? inline_.data() : heap_.data(); }
  const PosPair* data() const { return heap_.empty() ? inline_.data() : heap_.data(); }
  iterator begin() { return data(); }
  iterator end() { return data() + size_; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }
  PosPair& operator[](size_t i) { return data()[i]; }
  const PosPair& operator[](size_t i) const { return data()[i]; }
  // Throws std::out_of_range past the end, as a vector does.
  const PosPair& at(size_t i) const;
  PosPair& front() { return data()[0]; }
  const PosPair& front() const { return data()[0]; }
  PosPair& back() { return data()[size_ - 1]; }
  const PosPair& back() const { return data()[size_ - 1]; }

  template <typename It>
  void assign(It first, It last) {
    const auto count = static_cast<size_t>(std::distance(first, last));
    if (count <= kInlinePairs) {
      heap_.clear();
      std::copy(first, last, inline_.begin());
    } else {
      heap_.assign(first, last);
    }
    size_ = count;
  }
  void assign(size_t count, const PosPair& pair);
  // Takes the pairs of `other` after its first `skip`; `other` is not this.
  void CopyFrom(const PosPairs& other, size_t skip);
  void push_back(const PosPair& pair);
  iterator insert(const_iterator at, const PosPair& pair);
  iterator erase(const_iterator at);
  void clear();

  bool operator==(const PosPairs& other) const;
  bool operator==(const std::vector<PosPair>& other) const;

 private:
  static constexpr size_t kInlinePairs = 8;
  // Holds the pairs while there are no more than kInlinePairs; past that
  // every pair lives on the heap, which is then exactly size_ long.
  std::array<PosPair, kInlinePairs> inline_{};
  std::vector<PosPair> heap_;
  size_t size_ = 0;
};

class CVedTextPos : public platform::CObject {
 public:
  CVedTextPos() = default;
  // Copies take every pair; the copy's depth is the number of pairs.
  CVedTextPos(const CVedTextPos& other);
  CVedTextPos& operator=(const CVedTextPos& other);
  ~CVedTextPos() override = default;

  // Equal when the depths agree and the first `depth` pairs agree; any two
  // paths of depth 0 or less are equal.
  bool operator==(const CVedTextPos& other) const;

  PosPairs pairs;
  int32_t depth = 0;

  bool IsEmpty() const { return depth <= 0; }
  // Appends a step at the innermost end.
  void Append(PosPair pair);
  // Puts a container step in front. An empty path stays empty, so that a
  // child's "nothing here" answer is passed up unchanged.
  void PrependChild(int32_t index);
  // Puts any pair in front (depth + 1) or takes the first off (depth - 1).
  void PrependPair(uint32_t tag, int32_t value);
  void PopFirstPair();
  // Becomes `path` without its first `skip` steps (depth `skip` less);
  // `path` is not this.
  void AssignWithout(const CVedTextPos& path, size_t skip);
};

// One level's step and what it hands down.
struct StrippedPath {
  PosPair step;
  // The path without its first step (pair count and depth one less), or
  // nothing when the path was null or empty: the child then gets null.
  std::optional<CVedTextPos> rest;
  const CVedTextPos* RestOrNull() const { return rest ? &*rest : nullptr; }
};

// Strips the first step of a path. A null or empty path yields the step
// (child index, `defaultIndex`) and no rest.
StrippedPath StripStep(const CVedTextPos* path, int32_t defaultIndex);

// The stored form: the pair count in the archive's count form, then each
// pair as tag and value (int32 LE). The depth is not stored; loading sets it
// to the number of pairs. A count larger than the archive can hold raises
// CArchiveException before anything is allocated.
void WritePathPairs(platform::CArchive& archive, const CVedTextPos& path);
void ReadPathPairs(platform::CArchive& archive, CVedTextPos& path);

struct CVedTextRange {
  CVedTextPos start;
  CVedTextPos end;
};

// Two values tied to something; value2 of -1 means unset.
class CVedTag : public platform::CObject {
 public:
  static constexpr int32_t kUnset = -1;

  CVedTag() = default;
  CVedTag(int32_t value, int32_t value2) : value_(value), value2_(value2) {}
  ~CVedTag() override = default;

  virtual int32_t GetValue() const { return value_; }
  virtual void SetValue(int32_t value) { value_ = value; }
  virtual int32_t GetValue2() const { return value2_; }
  virtual void SetValue2(int32_t value2) { value2_ = value2; }
  virtual void ResetValue2() { value2_ = kUnset; }
  // Copies the two values only.
  virtual void CopyValues(const CVedTag& other);

 private:
  int32_t value_ = 0;
  int32_t value2_ = kUnset;
};

// A tag attached at a position: the page table's page records (kind 1,
// lines) and the document root's marks (kind 2, characters).
class CVedAnchor : public CVedTag {
 public:
  CVedAnchor() = default;
  ~CVedAnchor() override = default;

  // Copies the values and, unless source and target are one object, the
  // position.
  virtual void CopyFrom(const CVedAnchor& other);

  CVedTextPos position;
};

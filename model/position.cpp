/*
 * Implements PosPairs, a sequence of tag/value pairs kept in an inline array of kInlinePairs slots
 * and moved to a heap vector once it outgrows them, and CVedTextPos, a path of such pairs with a
 * depth that its copy, append, prepend and pop methods keep in step with the pair count. When
 * heap_ is non-empty it holds all size_ pairs and the inline array is left aside; every mutator
 * moves pairs between the two stores to keep this so. StripStep splits a path into its first step
 * and the rest, and WritePathPairs and ReadPathPairs store a path as a count followed by tag/value
 * pairs.
 */
#include "model/position.h"

#include <algorithm>
#include <stdexcept>

PosPairs& PosPairs::operator=(const PosPairs& other) {
  if (this != &other) CopyFrom(other, 0);
  return *this;
}

void PosPairs::CopyFrom(const PosPairs& other, size_t skip) {
  // Skipping more pairs than the source holds gives an empty result instead of an unsigned
  // underflow: a source of 3 with skip 5 yields count 0.
  const size_t count = other.size_ > skip ? other.size_ - skip : 0;
  // Past the inline capacity the kept pairs go to the heap, whether the source was inline or
  // already on the heap.
  if (count > kInlinePairs) {
    heap_.assign(other.begin() + skip, other.end());
  } else if (skip == 0 && other.heap_.empty()) {
    // The whole array, which costs less than a copy of its used part.
    heap_.clear();
    inline_ = other.inline_;
  } else {
    // A heap source that fits inline once the skipped pairs are gone is copied back into the
    // inline array, so heap_ is empty whenever the count fits.
    heap_.clear();
    std::copy_n(other.data() + skip, count, inline_.begin());
  }
  size_ = count;
}

const PosPair& PosPairs::at(size_t i) const {
  // Throws std::out_of_range for any index at or past size_, so every index of an empty sequence
  // throws.
  if (i >= size_) throw std::out_of_range("PosPairs::at");
  return data()[i];
}

void PosPairs::assign(size_t count, const PosPair& pair) {
  if (count <= kInlinePairs) {
    heap_.clear();
    std::fill_n(inline_.begin(), count, pair);
  } else {
    heap_.assign(count, pair);
  }
  size_ = count;
}

void PosPairs::push_back(const PosPair& pair) {
  // Stays inline while there is room; the pair that would overflow the inline array first moves
  // all inline pairs onto the heap, so the sequence is always in one contiguous store.
  if (heap_.empty() && size_ < kInlinePairs) {
    inline_[size_++] = pair;
    return;
  }
  if (heap_.empty()) heap_.assign(inline_.begin(), inline_.begin() + size_);
  heap_.push_back(pair);
  ++size_;
}

PosPairs::iterator PosPairs::insert(const_iterator at, const PosPair& pair) {
  const auto index = static_cast<size_t>(at - begin());
  if (heap_.empty() && size_ < kInlinePairs) {
    // Every level of the tree puts its step in front of the paths it
    // hands up: the pairs after the place move up one in the array.
    std::copy_backward(inline_.begin() + index, inline_.begin() + size_,
                       inline_.begin() + size_ + 1);
    inline_[index] = pair;
    ++size_;
    return begin() + index;
  }
  // On the heap, or with the inline array full, the pair is appended (moving to the heap if
  // needed) and then rotated into place: inserting x at index 1 of [a,b,c] gives [a,b,c,x] and
  // then [a,x,b,c].
  push_back(pair);
  std::rotate(begin() + index, end() - 1, end());
  return begin() + index;
}

PosPairs::iterator PosPairs::erase(const_iterator at) {
  const auto index = static_cast<size_t>(at - begin());
  // The later pairs shift down over the erased one; the freed last slot is then dropped from the
  // heap, or, inline, simply falls outside size_.
  std::move(begin() + index + 1, end(), begin() + index);
  --size_;
  if (!heap_.empty()) {
    heap_.pop_back();
    // Back inside once they fit again, so that the heap holds no pair
    // while there are few.
    if (size_ <= kInlinePairs) {
      std::copy(heap_.begin(), heap_.end(), inline_.begin());
      heap_.clear();
    }
  }
  return begin() + index;
}

// The inline slots keep their old contents; size_ alone marks them unused.
void PosPairs::clear() {
  heap_.clear();
  size_ = 0;
}

bool PosPairs::operator==(const PosPairs& other) const {
  // The four-iterator std::equal compares the lengths as well as the pairs.
  return std::equal(begin(), end(), other.begin(), other.end());
}

bool PosPairs::operator==(const std::vector<PosPair>& other) const {
  return std::equal(begin(), end(), other.begin(), other.end());
}

CVedTextPos::CVedTextPos(const CVedTextPos& other)
    : platform::CObject(other),
      pairs(other.pairs),
      depth(static_cast<int32_t>(other.pairs.size())) {}

CVedTextPos& CVedTextPos::operator=(const CVedTextPos& other) {
  if (this == &other) return *this;
  pairs = other.pairs;
  depth = static_cast<int32_t>(pairs.size());
  return *this;
}

bool CVedTextPos::operator==(const CVedTextPos& other) const {
  // Two paths without depth are equal whatever pairs they hold; otherwise only the first depth
  // pairs are compared, and a path holding fewer pairs than its depth is equal to none.
  if (depth <= 0 && other.depth <= 0) return true;
  if (depth != other.depth) return false;
  const auto n = static_cast<size_t>(depth);
  if (pairs.size() < n || other.pairs.size() < n) return false;
  return std::equal(pairs.begin(), pairs.begin() + depth, other.pairs.begin());
}

void CVedTextPos::Append(PosPair pair) {
  pairs.push_back(pair);
  ++depth;
}

void CVedTextPos::PrependChild(int32_t index) {
  // A path without depth is left as it is, unlike PrependPair, which always adds its pair.
  if (depth <= 0) return;
  pairs.insert(pairs.begin(), PosPair{kTagChildIndex, index});
  ++depth;
}

void CVedTextPos::PrependPair(uint32_t tag, int32_t value) {
  pairs.insert(pairs.begin(), PosPair{tag, value});
  ++depth;
}

void CVedTextPos::PopFirstPair() {
  // An empty path is left unchanged.
  if (pairs.empty()) return;
  pairs.erase(pairs.begin());
  --depth;
}

void CVedTextPos::AssignWithout(const CVedTextPos& path, size_t skip) {
  pairs.CopyFrom(path.pairs, skip);
  // depth becomes the source's depth less skip, not the number of pairs copied; the two agree when
  // the source's depth matched its pair count and skip did not exceed it.
  depth = path.depth - static_cast<int32_t>(skip);
}

StrippedPath StripStep(const CVedTextPos* path, int32_t defaultIndex) {
  // Built where it is returned: every level of the tree strips a step of
  // every path it passes on.
  StrippedPath stripped{PosPair{kTagChildIndex, defaultIndex}, std::nullopt};
  // A null path, a path without depth or one without pairs gives the default child step and no
  // rest.
  if (path == nullptr || path->depth <= 0 || path->pairs.empty()) return stripped;
  stripped.step = path->pairs.front();
  // The rest is built in place inside the optional and holds every pair after the first.
  stripped.rest.emplace().AssignWithout(*path, 1);
  return stripped;
}

namespace {
constexpr uint64_t kStoredPairSize = 8;
}  // namespace

void WritePathPairs(platform::CArchive& archive, const CVedTextPos& path) {
  archive.WriteCount(static_cast<uint32_t>(path.pairs.size()));
  for (const PosPair& pair : path.pairs) {
    archive << pair.tag << pair.value;
  }
}

void ReadPathPairs(platform::CArchive& archive, CVedTextPos& path) {
  const uint32_t count = archive.ReadCount();
  // The count is checked against the bytes left before anything is allocated: each stored pair
  // takes eight bytes, so a count of 1000 needs 8000 remaining bytes, and the 64-bit product
  // cannot overflow.
  if (count * kStoredPairSize > archive.RemainingBytes()) {
    throw platform::CArchiveException(platform::CArchiveException::kBadCount,
                                      "path longer than the archive");
  }
  // The pairs are read into a local sequence, so a read that throws part way leaves path
  // unchanged.
  PosPairs pairs;
  pairs.assign(count, PosPair{});
  for (PosPair& pair : pairs) {
    archive >> pair.tag >> pair.value;
  }
  path.pairs = pairs;
  path.depth = static_cast<int32_t>(count);
}

void CVedTag::CopyValues(const CVedTag& other) {
  value_ = other.GetValue();
  value2_ = other.GetValue2();
}

void CVedAnchor::CopyFrom(const CVedAnchor& other) {
  // The tag values are copied even in self-assignment; only the position copy is skipped then.
  CopyValues(other);
  if (this != &other) position = other.position;
}

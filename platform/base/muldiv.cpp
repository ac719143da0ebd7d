/*
 * Computes number times numerator over denominator in 64 bits, rounding halves away from zero. For
 * example, (5, 3, 2) gives 15/2, so (15+1)/2 = 8, and (-5, 3, 2) gives -8. A zero denominator, or
 * a result above INT32_MAX in magnitude, gives -1, the same as a true -1.
 */
#include "platform/muldiv.h"

#include <limits>

namespace platform {

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return -1;
  const int64_t product = static_cast<int64_t>(number) * numerator;
  const bool negative = (product < 0) != (denominator < 0);
  // Negating as unsigned gives the magnitude of a negative product without signed overflow.
  const uint64_t magnitude = product < 0 ? 0 - static_cast<uint64_t>(product) : product;
  const uint64_t divisor =
      denominator < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(denominator)) : denominator;
  const uint64_t rounded = (magnitude + divisor / 2) / divisor;
  if (rounded > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return -1;
  const auto result = static_cast<int32_t>(rounded);
  return negative ? -result : result;
}

}  // namespace platform

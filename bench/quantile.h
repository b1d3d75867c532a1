#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The value below which the fraction q of values lie (0 for none).
inline double quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

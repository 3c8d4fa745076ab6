// A uniform grid over native object centres that narrows a "within this radius" search.
#include "software1_dcs_translator/point_grid.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

// Coordinates beyond this stay out of the grid: cell arithmetic on them would lose precision.
constexpr double kGridLimit = 1e9;
// Widening of every query, in display units: far above the rounding of distances and cell
// arithmetic on coordinates up to kGridLimit (about 1e-7), so no point within the radius is missed.
constexpr double kQueryPad = 1.0;

bool in_grid_range(double x, double y) {
  return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= kGridLimit && std::fabs(y) <= kGridLimit;
}

// Cell index of a coordinate, clamped to [lo, hi] before conversion so that no value overflows.
int64_t clamped_cell(double offset, double cell, int64_t lo, int64_t hi) {
  const double c = std::floor(offset / cell);
  if (!(c >= static_cast<double>(lo))) return lo;
  if (c > static_cast<double>(hi)) return hi;
  return static_cast<int64_t>(c);
}

}  // namespace

PointGrid::PointGrid(const std::vector<std::pair<double, double>>& points, double min_cell)
    : count_(points.size()), cell_(min_cell) {
  double max_x = 0;
  double max_y = 0;
  bool any = false;
  for (uint32_t i = 0; i < points.size(); ++i) {
    const auto [x, y] = points[i];
    if (!in_grid_range(x, y)) {
      outliers_.push_back(i);
      continue;
    }
    if (!any) {
      min_x_ = max_x = x;
      min_y_ = max_y = y;
      any = true;
    }
    min_x_ = std::min(min_x_, x);
    min_y_ = std::min(min_y_, y);
    max_x = std::max(max_x, x);
    max_y = std::max(max_y, y);
  }
  if (!any) return;
  // Grow the cells until the grid holds at most a few cells per point.
  const double budget = 4.0 * static_cast<double>(points.size()) + 64.0;
  for (;;) {
    const double cx = std::floor((max_x - min_x_) / cell_) + 1;
    const double cy = std::floor((max_y - min_y_) / cell_) + 1;
    if (cx * cy <= budget) {
      nx_ = static_cast<int64_t>(cx);
      ny_ = static_cast<int64_t>(cy);
      break;
    }
    cell_ *= 2;
  }
  // Counting sort into cells; indices within a cell stay ascending.
  std::vector<uint32_t> counts(static_cast<size_t>(nx_ * ny_) + 1, 0);
  std::vector<int64_t> cell_of(points.size(), -1);
  for (uint32_t i = 0; i < points.size(); ++i) {
    const auto [x, y] = points[i];
    if (!in_grid_range(x, y)) continue;
    const int64_t c =
        clamped_cell(y - min_y_, cell_, 0, ny_ - 1) * nx_ + clamped_cell(x - min_x_, cell_, 0, nx_ - 1);
    cell_of[i] = c;
    ++counts[static_cast<size_t>(c) + 1];
  }
  for (size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
  cell_start_ = counts;
  cell_points_.resize(counts.back());
  for (uint32_t i = 0; i < points.size(); ++i) {
    if (cell_of[i] >= 0) cell_points_[counts[static_cast<size_t>(cell_of[i])]++] = i;
  }
}

void PointGrid::candidates_within(double x, double y, double radius, std::vector<uint32_t>& out) const {
  out.clear();
  const auto all = [&] {
    out.resize(count_);
    for (uint32_t i = 0; i < count_; ++i) out[i] = i;
  };
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius)) return all();
  if (nx_ > 0 && !(radius < 0)) {
    const double reach = radius + kQueryPad;
    const int64_t x0 = clamped_cell(x - reach - min_x_, cell_, -1, nx_);
    const int64_t x1 = clamped_cell(x + reach - min_x_, cell_, -1, nx_);
    const int64_t y0 = clamped_cell(y - reach - min_y_, cell_, -1, ny_);
    const int64_t y1 = clamped_cell(y + reach - min_y_, cell_, -1, ny_);
    const int64_t lo_x = std::max<int64_t>(x0, 0);
    const int64_t hi_x = std::min<int64_t>(x1, nx_ - 1);
    const int64_t lo_y = std::max<int64_t>(y0, 0);
    const int64_t hi_y = std::min<int64_t>(y1, ny_ - 1);
    if (lo_x <= hi_x && lo_y <= hi_y) {
      // A query that covers more cells than there are points is cheaper as a plain scan.
      if ((hi_x - lo_x + 1) * (hi_y - lo_y + 1) > static_cast<int64_t>(count_)) return all();
      for (int64_t cy = lo_y; cy <= hi_y; ++cy) {
        const size_t row = static_cast<size_t>(cy * nx_);
        const uint32_t begin = cell_start_[row + static_cast<size_t>(lo_x)];
        const uint32_t end = cell_start_[row + static_cast<size_t>(hi_x) + 1];
        out.insert(out.end(), cell_points_.begin() + begin, cell_points_.begin() + end);
      }
    }
  }
  out.insert(out.end(), outliers_.begin(), outliers_.end());
}

}  // namespace corvane

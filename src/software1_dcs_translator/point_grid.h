// A uniform grid over native object centres that narrows a "within this radius" search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace corvane {

// Buckets points by cell so that a radius query looks at a few cells instead of every point.
// A query returns a superset of the points within the radius (in no particular order), so callers
// that test the exact distance and break ties by index find what a scan of the whole list finds.
class PointGrid {
 public:
  // Indexes `points` (index = position in the vector); `min_cell` is the smallest cell side.
  PointGrid(const std::vector<std::pair<double, double>>& points, double min_cell);

  // Fills `out` with the indices of every point that may lie within `radius` of (x, y).
  void candidates_within(double x, double y, double radius, std::vector<uint32_t>& out) const;

  // Number of indexed points.
  size_t size() const { return count_; }

 private:
  size_t count_ = 0;
  double cell_ = 1;
  double min_x_ = 0;
  double min_y_ = 0;
  int64_t nx_ = 0;
  int64_t ny_ = 0;
  std::vector<uint32_t> cell_start_;  // nx_ * ny_ + 1 offsets into cell_points_
  std::vector<uint32_t> cell_points_;
  std::vector<uint32_t> outliers_;  // non-finite or far-out points, always returned
};

}  // namespace corvane

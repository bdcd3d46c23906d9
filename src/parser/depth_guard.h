#pragma once

namespace orvalite {

// Counts one more level of nesting for as long as it lives and restores the count afterwards,
// whatever was added meanwhile.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth), saved_(depth) { ++depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  ~DepthGuard() { depth_ = saved_; }

  // One more level inside the same call (an operator wrapping the expression parsed so far).
  void deepen() { ++depth_; }
  bool exceeds(int limit) const { return depth_ > limit; }

 private:
  int& depth_;
  int saved_;
};

}  // namespace orvalite

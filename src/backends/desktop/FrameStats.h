#pragma once

#include <string>
#include <vector>

namespace vandor::backends::desktop {

// Frame times of a measured run, in milliseconds.
class FrameStats {
  public:
    void Add(double milliseconds) { samples_.push_back(milliseconds); }
    std::size_t Count() const { return samples_.size(); }
    // The p-th percentile (0..100) by the nearest-rank rule; 0 without samples.
    double Percentile(double p) const;
    double Max() const;

  private:
    std::vector<double> samples_;
};

}  // namespace vandor::backends::desktop

#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include <opencv2/core.hpp>

namespace quadlift {

// Pixels for pictures made and thrown away panel after panel (a panel warped
// upright, then scaled). Fresh memory costs a fault for every 4 KB the first
// time it is written, more than warping into it; these buffers keep their
// memory, so a run of panels pays for it once.
class PanelScratch {
public:
    // An image of this size and type over the scratch's own pixels; valid
    // until the next call of the same buffer. Its contents are not cleared.
    cv::Mat warped(cv::Size size, int type) { return view(warped_, size, type); }
    cv::Mat scaled(cv::Size size, int type) { return view(scaled_, size, type); }

private:
    static cv::Mat view(cv::Mat& storage, cv::Size size, int type);
    cv::Mat warped_, scaled_;
};

// Scratch shared by the workers straightening panels at once: each takes one
// for a panel and gives it back, so there are as many as panels ever made at
// the same time.
class ScratchPool {
public:
    class Lease {
    public:
        Lease(ScratchPool& pool, std::unique_ptr<PanelScratch> scratch) : pool_(pool), scratch_(std::move(scratch)) {}
        ~Lease() { pool_.give_back(std::move(scratch_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        PanelScratch& operator*() { return *scratch_; }

    private:
        ScratchPool& pool_;
        std::unique_ptr<PanelScratch> scratch_;
    };

    Lease take();

private:
    void give_back(std::unique_ptr<PanelScratch> scratch);
    std::mutex mutex_;
    std::vector<std::unique_ptr<PanelScratch>> free_;
};

}  // namespace quadlift

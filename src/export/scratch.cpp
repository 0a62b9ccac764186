/*
 * Lends out reusable pixel buffers. A worker takes a scratch from the free list, or a new one when
 * the list is empty, and the lease's destructor returns it under the same mutex.
 */
#include "export/scratch.h"

namespace quadlift {

cv::Mat PanelScratch::view(cv::Mat& storage, cv::Size size, int type) {
    const std::size_t bytes = static_cast<std::size_t>(size.area()) * CV_ELEM_SIZE(type);
    // The storage is one row of single bytes, so total() is its size in bytes. A need of 800 bytes
    // allocates 900.
    if (storage.total() < bytes) {
        // A little more than asked: the next panel is seldom smaller by much.
        storage.create(1, static_cast<int>(std::min<std::size_t>(bytes + bytes / 8, INT_MAX)), CV_8U);
    }
    // This header does not own the pixels, so it must not outlive the storage or a later growth of
    // it.
    return cv::Mat(size, type, storage.data);
}

ScratchPool::Lease ScratchPool::take() {
    std::unique_ptr<PanelScratch> scratch;
    {
        const std::lock_guard lock(mutex_);
        if (!free_.empty()) {
            scratch = std::move(free_.back());
            free_.pop_back();
        }
    }
    // Made outside the lock, so other workers need not wait for it.
    if (!scratch) scratch = std::make_unique<PanelScratch>();
    return Lease(*this, std::move(scratch));
}

void ScratchPool::give_back(std::unique_ptr<PanelScratch> scratch) {
    const std::lock_guard lock(mutex_);
    free_.push_back(std::move(scratch));
}

}  // namespace quadlift

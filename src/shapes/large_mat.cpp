#include "shapes/large_mat.h"

#include <cstdint>

#include <sys/mman.h>

namespace quadlift {

namespace {

constexpr std::size_t huge_page = std::size_t(2) << 20;
// Below this a buffer is mostly tail: the usual allocator serves it.
constexpr std::size_t large_enough = 8 * huge_page;

// Whole mappings, advised to take huge pages; OpenCV's own allocator for the
// rest of a Mat's life (its views, its header copies) is unchanged.
class HugePageAllocator : public cv::MatAllocator {
public:
    cv::UMatData* allocate(int dims, const int* sizes, int type, void* data0, std::size_t* step,
                           cv::AccessFlag, cv::UMatUsageFlags) const override {
        CV_Assert(!data0);
        std::size_t total = CV_ELEM_SIZE(type);
        for (int i = dims - 1; i >= 0; --i) {
            if (step) step[i] = total;
            total *= static_cast<std::size_t>(sizes[i]);
        }
        // One huge page more than needed, so that the pixels can start on a
        // huge page's boundary; the parts never touched cost nothing.
        const std::size_t mapped = (total + 2 * huge_page - 1) / huge_page * huge_page;
        void* start = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (start == MAP_FAILED) CV_Error(cv::Error::StsNoMem, "no memory for a page-sized image");
        const auto address = reinterpret_cast<std::uintptr_t>(start);
        auto* pixels = reinterpret_cast<uchar*>((address + huge_page - 1) / huge_page * huge_page);
#ifdef MADV_HUGEPAGE
        madvise(pixels, total, MADV_HUGEPAGE);  // only advice: without huge pages the mapping works as ever
#endif
        auto* u = new cv::UMatData(this);
        u->origdata = static_cast<uchar*>(start);
        u->data = pixels;
        u->size = mapped;
        return u;
    }

    bool allocate(cv::UMatData* u, cv::AccessFlag, cv::UMatUsageFlags) const override { return u != nullptr; }

    void deallocate(cv::UMatData* u) const override {
        if (!u) return;
        CV_Assert(u->urefcount == 0 && u->refcount == 0);
        munmap(u->origdata, u->size);
        delete u;
    }
};

}  // namespace

cv::MatAllocator* large_mat_allocator() {
    // Never destroyed: images made here may outlive every other static object.
    static auto* const allocator = new HugePageAllocator;
    return allocator;
}

cv::Mat large_mat(cv::Size size, int type) {
    cv::Mat mat;
    if (static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * CV_ELEM_SIZE(type) >=
        large_enough)
        mat.allocator = large_mat_allocator();
    mat.create(size, type);
    return mat;
}

cv::Mat present_large_mat(cv::Size size, int type) {
    cv::Mat mat = large_mat(size, type);
    // One byte in every small page: the system maps the whole page on the
    // first write, a huge page at a time where it has them.
    const std::size_t bytes = mat.total() * mat.elemSize();
    for (std::size_t at = 0; at < bytes; at += 4096) mat.data[at] = 0;
    return mat;
}

}  // namespace quadlift

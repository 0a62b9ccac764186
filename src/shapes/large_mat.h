#pragma once

#include <opencv2/core.hpp>

namespace quadlift {

// A new image for page-sized work. The system hands out fresh memory one
// 4 KB page at a time, each on a fault that costs more than the pixel work
// on it; a working page (200 MB and more) is here asked for in 2 MB pages
// where the system has them, 512 times fewer faults. The image is an ordinary
// cv::Mat whose memory goes back to the system when its last user lets go.
// Small images are allocated as usual.
cv::Mat large_mat(cv::Size size, int type);

// The same, with its memory already handed over by the system (every page
// written once), so that work writing into it later waits on no fault. For
// making ahead of need, off the thread that waits.
cv::Mat present_large_mat(cv::Size size, int type);

// The allocator of large images, for a cv::Mat that a function creates
// itself (a decoder): set it as the Mat's allocator before the call.
cv::MatAllocator* large_mat_allocator();

}  // namespace quadlift

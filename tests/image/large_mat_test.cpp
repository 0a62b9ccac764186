#include <gtest/gtest.h>

#include "shapes/large_mat.h"

namespace quadlift {
namespace {

// Small, and past the size that is mapped in huge pages (7000 x 1000 x 3 bytes).
TEST(LargeMat, IsAnOrdinaryImageWhosePixelsLiveWhileAnyViewHoldsThem) {
    for (const cv::Size size : {cv::Size(64, 48), cv::Size(7000, 1000)}) {
        SCOPED_TRACE(::testing::Message() << size);
        cv::Mat image = large_mat(size, CV_8UC3);
        ASSERT_EQ(image.size(), size);
        EXPECT_EQ(image.type(), CV_8UC3);
        EXPECT_TRUE(image.isContinuous());
        image.setTo(cv::Scalar(1, 2, 3));
        image.at<cv::Vec3b>(size.height - 1, size.width - 1) = cv::Vec3b(7, 8, 9);

        const cv::Mat corner = image(cv::Rect(size.width - 20, size.height - 10, 20, 10));
        image.release();
        EXPECT_EQ(corner.at<cv::Vec3b>(9, 19), cv::Vec3b(7, 8, 9)) << "a view keeps the pixels";
        EXPECT_EQ(corner.at<cv::Vec3b>(0, 0), cv::Vec3b(1, 2, 3));

        // Made again into the same header, as a resize into it would.
        cv::Mat again = large_mat(size, CV_8UC3);
        const uchar* pixels = again.data;
        again.create(size, CV_8UC3);
        EXPECT_EQ(again.data, pixels) << "the same size keeps its pixels";
        again.create(cv::Size(size.width / 2, size.height), CV_8UC3);
        again.setTo(cv::Scalar::all(0));
    }
}

}  // namespace
}  // namespace quadlift

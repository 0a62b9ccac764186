// Pages are decoded from their bytes in memory: every kind of page the
// program takes decodes exactly as reading the file directly decodes it.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

#include "intake/page_file.h"
#include "intake/read_page.h"
#include "storyboard_pages.h"

namespace quadlift::testing {
namespace {

TEST(DecodePage, GivesThePixelsOfReadingTheFileAndNothingForWhatIsNoPicture) {
    QTemporaryDir temp;
    const QString data = QStringLiteral(QUADLIFT_TEST_DATA "/bad_inputs/");
    // Rotation by EXIF, 16 bits, alpha, a single grey channel and a name outside ASCII are the
    // cases where a decoder's settings or path handling could make a difference.
    const QString pages[] = {write_page(storyboard_page(2, 2).image, temp.filePath("page.jpg")),
                             data + "exif_rotated.jpg", data + "sixteen_bit.png", data + "alpha.png",
                             data + "grey.jpg", data + "page.bmp",
                             data + QString::fromUtf8("página de prueba ñ.png")};
    for (const QString& path : pages) {
        SCOPED_TRACE(path.toStdString());
        const cv::Mat decoded = decode_page(path);
        // With its default flags imread applies the EXIF rotation and converts to 8-bit BGR, which
        // is why each of these pages must come out as CV_8UC3.
        const cv::Mat direct = cv::imread(QFile::encodeName(path).toStdString());
        ASSERT_FALSE(decoded.empty());
        ASSERT_EQ(decoded.size(), direct.size());
        ASSERT_EQ(decoded.type(), CV_8UC3);
        // NORM_INF is the largest difference in any channel of any pixel, so 0 means identical
        // pictures.
        EXPECT_EQ(cv::norm(decoded, direct, cv::NORM_INF), 0);
    }
    QFile junk(temp.filePath("junk.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    // Besides damaged files this takes a missing file and a folder; each must give an empty page
    // together with a reason.
    for (const QString& path : {temp.filePath("junk.jpg"), data + "zero_bytes.png", data + "truncated.png", data + "truncated.jpg",
                                temp.filePath("missing.png"), temp.path()}) {
        SCOPED_TRACE(path.toStdString());
        const ReadPage read = read_page(path);
        EXPECT_TRUE(read.page.empty());
        EXPECT_FALSE(read.reason.isEmpty());
    }
}

}  // namespace
}  // namespace quadlift::testing

// Writes the bad-input corpus of page files used by the loading tests:
// make_bad_inputs DIR. Small files, made here rather than downloaded.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

void write_bytes(const std::string& path, const std::vector<uchar>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uchar> encode(const std::string& ext, const cv::Mat& image) {
    std::vector<uchar> bytes;
    cv::imencode(ext, image, bytes);
    return bytes;
}

// Left half red, right half blue: shows which way a page was turned.
cv::Mat two_halves(int width, int height) {
    cv::Mat page(height, width, CV_8UC3, cv::Scalar(255, 0, 0));
    page(cv::Rect(0, 0, width / 2, height)).setTo(cv::Scalar(0, 0, 255));
    return page;
}

// A JPEG whose EXIF block says "rotate 90 degrees clockwise to show upright".
std::vector<uchar> jpeg_turned_by_exif(const cv::Mat& image) {
    std::vector<uchar> jpeg = encode(".jpg", image);
    const std::vector<uchar> tiff{'I', 'I', 42, 0, 8, 0, 0, 0,         // little endian, first IFD at 8
                                  1, 0,                                 // one entry
                                  0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0,  // Orientation = 6
                                  0, 0, 0, 0};                          // no next IFD
    std::vector<uchar> app1{0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    const std::size_t length = app1.size() - 2;
    app1[2] = static_cast<uchar>(length >> 8);
    app1[3] = static_cast<uchar>(length & 0xFF);
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());  // right after SOI
    return jpeg;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_bad_inputs DIR\n";
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    const cv::Mat page = two_halves(60, 40);
    const std::vector<uchar> jpeg = encode(".jpg", page), png = encode(".png", page);

    write_bytes(dir + "zero_bytes.png", {});
    const std::string text = "This is a text file, not a picture.\n";
    write_bytes(dir + "text_named.png", {text.begin(), text.end()});
    write_bytes(dir + "truncated.jpg", {jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 3)});
    write_bytes(dir + "truncated.png", {png.begin(), png.begin() + static_cast<long>(png.size() / 2)});
    cv::Mat alpha;
    cv::cvtColor(page, alpha, cv::COLOR_BGR2BGRA);
    alpha.forEach<cv::Vec4b>([](cv::Vec4b& p, const int*) { p[3] = 128; });
    cv::imwrite(dir + "alpha.png", alpha);
    cv::Mat deep;
    page.convertTo(deep, CV_16UC3, 257);
    cv::imwrite(dir + "sixteen_bit.png", deep);
    cv::Mat grey;
    cv::cvtColor(page, grey, cv::COLOR_BGR2GRAY);
    cv::imwrite(dir + "grey.jpg", grey);
    cv::imwrite(dir + "one_pixel.png", cv::Mat(1, 1, CV_8UC3, cv::Scalar(0, 0, 255)));
    cv::imwrite(dir + "page.bmp", page);
    write_bytes(dir + "exif_rotated.jpg", jpeg_turned_by_exif(page));
    cv::imwrite(dir + "página de prueba ñ.png", page);
    return 0;
}

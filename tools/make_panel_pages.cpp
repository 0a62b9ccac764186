// Writes the panel finder's test set: storyboard pages, scanned and
// photographed, with the exact corners of every panel in truth.json (and the
// same keyed by file name in truth_by_file.json, with meta.json beside it).
// make_panel_pages OUT_DIR [--seed N]. The same seed gives the same files.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>

#include "page_list.h"
#include "panel_truth.h"

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--seed")) {
        std::cerr << "usage: make_panel_pages OUT_DIR [--seed N]\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::uint64_t seed = argc == 4 ? std::stoull(argv[3]) : pageset::kDefaultSeed;
    std::filesystem::create_directories(out);
    const auto start = std::chrono::steady_clock::now();

    std::vector<pageset::TruthPage> truth(pageset::page_count());
    // One char per page, not vector<bool>, whose packed bits would make threads working on
    // neighbouring pages write to the same byte.
    std::vector<char> written(truth.size(), 0);
    // Each page is made from its index and the seed alone and goes into its own slot, so the split
    // among threads does not change the result. Both lists have their full size beforehand and are
    // never resized here.
    cv::parallel_for_(cv::Range(0, static_cast<int>(truth.size())), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) {
            const auto index = static_cast<std::size_t>(i);
            pageset::GeneratedPage page = pageset::generate_page(index, seed);
            // A quality of zero means PNG, written at a low compression level for speed; PNG loses
            // nothing at any level.
            const std::vector<int> params = page.jpeg_quality
                                                ? std::vector<int>{cv::IMWRITE_JPEG_QUALITY, page.jpeg_quality}
                                                : std::vector<int>{cv::IMWRITE_PNG_COMPRESSION, 1};
            // The file name is read from the truth here, so the move below has to come after.
            written[index] = cv::imwrite((out / page.truth.file).string(), page.image, params);
            truth[index] = std::move(page.truth);
        }
    });
    // Failures are gathered after the loop, as a worker cannot return from main. The first missing
    // page in list order is reported and no truth file is written.
    for (std::size_t i = 0; i < truth.size(); ++i)
        if (!written[i]) {
            std::cerr << "make_panel_pages: cannot write " << (out / truth[i].file).string() << "\n";
            return 1;
        }
    try {
        pageset::write_truth((out / "truth.json").string(), truth);
        pageset::write_file_keyed_truth((out / "truth_by_file.json").string(), (out / "meta.json").string(), truth);
    } catch (const std::exception& e) {
        std::cerr << "make_panel_pages: " << e.what() << "\n";
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cerr << "make_panel_pages: " << truth.size() << " pages in " << seconds << " s\n";
    return 0;
}

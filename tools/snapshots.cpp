// Renders the application's windows to PNG files, for looking at them as a
// user would, on the offscreen platform.
//   snapshots OUT_DIR [PAGE]   every window, on a drawn test page or on PAGE
//   snapshots --readme DIR     the README's pictures, from a generated phone
//                              photograph of a 3 x 4 storyboard sheet on a desk
#include <iostream>
#include <sstream>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "cli/command_line.h"
#include "page_list.h"
#include "support/ui_support.h"
#include "view/image_label.h"

using namespace quadlift;
using namespace quadlift::testing;

namespace {

void save(QWidget* window, const QString& file) {
    QApplication::processEvents();
    window->grab().save(file);
}

cv::Mat storyboard_page() {
    cv::Mat page(2970, 2100, CV_8UC3, cv::Scalar(245, 245, 245));
    for (int i = 0; i < 6; ++i) {
        const cv::Rect box(150 + (i % 2) * 930, 200 + (i / 2) * 900, 870, 820);
        cv::rectangle(page, box, cv::Scalar(30, 30, 30), 6);
        cv::circle(page, (box.tl() + box.br()) / 2, 200, cv::Scalar(40 * i, 120, 200 - 30 * i), cv::FILLED);
    }
    return page;
}

// Moves the pointer over the page view, as a mouse would.
void hover(Quadlift& app, QPointF at) {
    QMouseEvent move(QEvent::MouseMove, at, app.image_label->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(app.image_label, &move);
}

int every_window(const QDir& out, const char* page_file) {
    AppUnderTest t;
    save(t.root.get(), out.filePath("main_empty.png"));

    const cv::Mat page = page_file ? cv::imread(page_file) : storyboard_page();
    on_next_modal([&](QDialog* d) {
        save(d, out.filePath("width_dialog.png"));
        QTimer::singleShot(0, d, [d] { d->accept(); });
    });
    t.load_page(page, QStringLiteral("7000"));
    save(t.root.get(), out.filePath("main_page.png"));

    t.start_selection();
    const double k = 7000.0 / page.cols;
    auto at = [k](int x, int y) { return cv::Point(int(x * k), int(y * k)); };
    t.mark_panel({at(150, 200), at(1020, 200), at(1020, 1020), at(150, 1020)});
    t.mark_panel({at(1080, 200), at(1950, 200), at(1950, 1020), at(1080, 1020)});
    t.click_page(at(150, 1100));
    t.click_page(at(1020, 1100));
    t.click_page(at(1020, 1920));
    save(t.root.get(), out.filePath("main_selecting.png"));

    // Zoomed in on the third panel's open corner, then the magnifier over it.
    const QPointF corner = t.app->map_to_view(cv::Point2d(at(1020, 1920)));
    for (int i = 0; i < 5; ++i) t.app->zoom_at(1.25, corner);
    save(t.root.get(), out.filePath("main_zoomed.png"));
    hover(*t.app, t.app->map_to_view(cv::Point2d(at(1010, 1900))));
    save(t.root.get(), out.filePath("main_magnifier.png"));
    t.app->zoom_to_fit();
    t.app->finish_selection();

    on_next_modal([&](QDialog* d) {
        save(d, out.filePath("export_dialog.png"));
        QTimer::singleShot(0, d, [d] { d->reject(); });
    });
    t.app->convert_and_export_panels();
    save(t.root.get(), out.filePath("main_converted.png"));

    // A real export into OUT_DIR/panels, to open the files afterwards.
    out.mkpath("panels");
    on_next_modal([&](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("directory"))->setText(out.filePath("panels"));
        find_button(d, QStringLiteral("Run"))->click();
    });
    t.app->convert_and_export_panels();
    save(t.root.get(), out.filePath("main_exported.png"));
    t.app->highlight_panel(1);
    save(t.root.get(), out.filePath("main_highlight.png"));
    // The second thumbnail with the keyboard focus.
    const auto thumbnails = t.app->preview_frame->findChildren<ImageLabel*>(QStringLiteral("thumbnail"));
    if (thumbnails.size() > 1) {
        t.root->activateWindow();
        thumbnails[1]->setFocus(Qt::TabFocusReason);
        save(t.root.get(), out.filePath("main_thumbnail_focus.png"));
    }

    t.app->show_adjust_panel();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == "Adjust Image") save(w, out.filePath("adjust_window.png"));

    // What Find Panels marks on the page, unsure outlines dashed.
    AppUnderTest found;
    found.load_page(page, QStringLiteral("7000"));
    found.start_selection();
    find_button(found.root.get(), QStringLiteral("Find Panels"))->click();
    save(found.root.get(), out.filePath("main_found.png"));
    return 0;
}

// The picture's colours reduced to a palette of at most 256, chosen by
// k-means on a sample of its pixels, so that its PNG is small.
QImage with_palette(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const cv::Mat pixels(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
                         static_cast<std::size_t>(rgb.bytesPerLine()));
    const int count = static_cast<int>(pixels.total()), step = std::max(1, count / 40000);
    cv::Mat sample((count + step - 1) / step, 3, CV_32F);
    for (int i = 0; i < sample.rows; ++i) {
        const cv::Vec3b p = pixels.at<cv::Vec3b>(i * step / pixels.cols, i * step % pixels.cols);
        for (int c = 0; c < 3; ++c) sample.at<float>(i, c) = p[c];
    }
    cv::theRNG().state = 12;  // the same picture gives the same file
    cv::Mat labels, centres;
    cv::kmeans(sample, std::min(256, sample.rows), labels,
               cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.5), 1, cv::KMEANS_PP_CENTERS,
               centres);

    // The nearest palette colour for every colour of 5 bits a channel.
    std::vector<uchar> nearest(32 * 32 * 32);
    for (int c = 0; c < 32 * 32 * 32; ++c) {
        const cv::Vec3f colour((c >> 10) * 8 + 4, ((c >> 5) & 31) * 8 + 4, (c & 31) * 8 + 4);
        double best = 1e30;
        for (int k = 0; k < centres.rows; ++k) {
            const double d = cv::norm(colour - centres.at<cv::Vec3f>(k), cv::NORM_L2SQR);
            if (d < best) best = d, nearest[c] = static_cast<uchar>(k);
        }
    }
    QImage indexed(rgb.size(), QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int k = 0; k < centres.rows; ++k) {
        const cv::Vec3f c = centres.at<cv::Vec3f>(k);
        table << qRgb(cvRound(c[0]), cvRound(c[1]), cvRound(c[2]));
    }
    indexed.setColorTable(table);
    for (int y = 0; y < rgb.height(); ++y) {
        const cv::Vec3b* in = pixels.ptr<cv::Vec3b>(y);
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            out[x] = nearest[(in[x][0] >> 3) << 10 | (in[x][1] >> 3) << 5 | in[x][2] >> 3];
    }
    return indexed;
}

// Saves a README picture as PNG under 300 KB: as it is where it fits, else
// with a palette, made smaller step by step until it fits.
bool save_small(const QImage& picture, const QString& file) {
    constexpr qint64 limit = 300 * 1024;
    QImage shown = picture;
    for (int attempt = 0; attempt < 12; ++attempt) {
        if (shown.save(file, "PNG", 0) && QFileInfo(file).size() < limit) return true;
        if (shown.format() != QImage::Format_Indexed8) {
            shown = with_palette(shown);
        } else {
            shown = with_palette(picture.scaledToWidth(shown.width() * 9 / 10, Qt::SmoothTransformation));
        }
    }
    std::cerr << "snapshots: cannot make " << file.toStdString() << " smaller than 300 KB\n";
    return false;
}

QImage grab(QWidget* window) {
    QApplication::processEvents();
    return window->grab().toImage();
}

// The first phone photograph of a 3 x 4 sheet in the finder's test set.
std::optional<pageset::GeneratedPage> storyboard_photo() {
    for (std::size_t i = 0; i < pageset::page_count(); ++i) {
        const pageset::PageEntry entry = pageset::page_entry(i);
        if (entry.layout == "grid3x4" && entry.kind == "photo" && !entry.hard) return pageset::generate_page(i);
    }
    return std::nullopt;
}

int readme_pictures(const QDir& out) {
    const auto photo = storyboard_photo();
    if (!photo) {
        std::cerr << "snapshots: the page set has no photograph of a 3 x 4 sheet\n";
        return 1;
    }
    // Exported files go to a scratch folder, named as a user would name it.
    QTemporaryDir scratch;
    QDir::setCurrent(scratch.path());
    const QString page_name = QStringLiteral("seq12_page03.jpg");
    const std::vector<int> jpeg{cv::IMWRITE_JPEG_QUALITY, photo->jpeg_quality ? photo->jpeg_quality : 90};
    cv::imwrite(page_name.toStdString(), photo->image, jpeg);
    bool saved = true;

    AppUnderTest t;
    t.root->resize(1200, 900);
    t.load(QDir(scratch.path()).filePath(page_name), QStringLiteral("7000"));
    t.start_selection();
    find_button(t.root.get(), QStringLiteral("Find Panels"))->click();
    saved &= save_small(grab(t.root.get()), out.filePath("found_panels.png"));

    // The magnifier over the top-right corner of the fifth panel, zoomed in.
    if (t.app->panels.size() > 4) {
        const cv::Point corner = t.app->panels[4].box[1];
        const QPointF in_view = t.app->map_to_view(cv::Point2d(corner));
        for (int i = 0; i < 5; ++i) t.app->zoom_at(1.25, in_view);
        hover(*t.app, t.app->map_to_view(cv::Point2d(corner) + cv::Point2d(-12, 10)));
        saved &= save_small(grab(t.root.get()), out.filePath("magnifier.png"));
        t.app->zoom_to_fit();
    }
    t.app->finish_selection();

    QDir().mkpath(QStringLiteral("animatic"));
    on_next_modal([](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("directory"))->setText(QStringLiteral("animatic"));
        find_button(d, QStringLiteral("Run"))->click();
    });
    {
        StdoutCapture quiet;
        t.app->convert_and_export_panels();
    }
    saved &= save_small(grab(t.root.get()), out.filePath("thumbnails.png"));

    // The command line on the same page, with its review picture.
    const QStringList arguments{QStringLiteral("--export-panels"), QStringLiteral("--out"),
                                QStringLiteral("animatic"),        QStringLiteral("--review"),
                                QStringLiteral("review"),          page_name};
    std::ostringstream said, complained;
    run_command(arguments, said, complained);
    std::cout << "$ quadlift " << arguments.join(QLatin1Char(' ')).toStdString() << '\n' << said.str() << complained.str();
    const QImage review(QStringLiteral("review/") + page_name + QStringLiteral(".review.jpg"));
    if (review.isNull()) {
        std::cerr << "snapshots: the command line wrote no review picture\n";
        return 1;
    }
    saved &= save_small(review.scaledToHeight(900, Qt::SmoothTransformation), out.filePath("review.png"));
    return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--readme") {
        const QDir out(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath());
        if (!out.exists() && !QDir().mkpath(out.path())) return 1;
        return readme_pictures(out);
    }
    const QDir out(QFileInfo(QString::fromLocal8Bit(argc > 1 ? argv[1] : ".")).absoluteFilePath());
    if (!out.exists() && !QDir().mkpath(out.path())) return 1;
    return every_window(out, argc > 2 ? argv[2] : nullptr);
}

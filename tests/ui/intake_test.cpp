#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>

#include "support/pages.h"
#include "support/ui_support.h"
#include "view/image_label.h"

namespace quadlift::testing {
namespace {

TEST(WidthDialog, AcceptsWholeNumbersAndRefusesTheRest) {
    struct Case {
        const char* text;
        std::int64_t width;      // upscale_width afterwards
        const char* error;       // error box title, or nullptr
    };
    const Case cases[] = {
        {"0100", 100, nullptr},        {"+250", 250, nullptr},      {" 300 ", 300, nullptr},
        {"100", 100, nullptr},         {"99", 7000, "Invalid Width"}, {"-500", 7000, "Invalid Width"},
        {"700.5", 7000, "Invalid Input"}, {"abc", 7000, "Invalid Input"}, {"", 7000, "Invalid Input"},
        {"99999999999999999999", std::numeric_limits<std::int64_t>::max(), nullptr},
        {"-99999999999999999999", 7000, "Invalid Width"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AppUnderTest t;
        answer_width_dialog({c.text});
        t.app->prompt_upscale_width();
        EXPECT_EQ(t.app->upscale_width, c.width);
        if (c.error) {
            ASSERT_EQ(t.dialogs->errors.size(), 1u);
            EXPECT_EQ(t.dialogs->errors[0].first, c.error);
            EXPECT_EQ(t.dialogs->errors[0].second, QString(c.error) == "Invalid Width"
                                                       ? "Width must be at least 100 pixels."
                                                       : "Please enter a valid number.");
        } else {
            EXPECT_TRUE(t.dialogs->errors.empty());
        }
    }
}

TEST(WidthDialog, OffersTheLastWidthResetsToDefaultAndTakesReturn) {
    AppUnderTest t;
    t.app->upscale_width = 1234;
    QString offered, selected, after_reset;
    on_next_modal([&](QDialog* d) {
        auto* field = d->findChild<QLineEdit*>(QStringLiteral("width_field"));
        offered = field->text();
        selected = field->selectedText();
        EXPECT_EQ(d->windowTitle(), "Upscale Image");
        EXPECT_EQ(d->size(), QSize(300, 150));
        EXPECT_TRUE(d->isModal());
        field->setText("555");
        QTest::mouseClick(find_button(d, "Reset to Default"), Qt::LeftButton);
        after_reset = field->text();
        EXPECT_TRUE(d->isVisible()) << "reset keeps the dialog open";
        field->setText("800");
        QTest::keyClick(find_button(d, "Cancel"), Qt::Key_Return);
        if (d->isVisible()) d->reject();
    });
    t.app->prompt_upscale_width();
    EXPECT_EQ(offered, "1234");
    EXPECT_EQ(selected, "1234");
    EXPECT_EQ(after_reset, "7000");
    EXPECT_EQ(t.app->upscale_width, 800) << "Return anywhere does what OK does";
}

TEST(Loading, RescalesTheChosenPageAndSharesItsPixels) {
    AppUnderTest t;
    StdoutCapture capture;
    t.dialogs->files.push_back(t.write(gradient_page(400, 301), "page.png"));
    answer_width_dialog({"700"});
    t.app->load_image();
    EXPECT_EQ(t.dialogs->open_file_titles.at(0), "Select Storyboard Image");
    EXPECT_EQ(t.dialogs->open_file_filters.at(0), "Image files (*.jpg *.jpeg *.png *.bmp)");
    EXPECT_EQ(t.app->original_image.size(), cv::Size(700, 526));
    EXPECT_EQ(t.app->adjusted_image.data, t.app->original_image.data) << "one page in memory until adjusted";
    EXPECT_EQ(t.status(), "Loaded and upscaled image: page.png");
    EXPECT_EQ(t.app->last_load_dir, t.folder.path());
    EXPECT_EQ(t.app->recent_files, QStringList{t.path("page.png")});
    EXPECT_EQ(capture.lines().at(0), "Remembered last load directory: " + t.folder.path().toStdString());
    EXPECT_EQ(t.app->upscale_width, 700);

    // The next open dialog starts in that folder and the next width offered is 700.
    t.dialogs->files.push_back("");
    t.app->load_image();
    EXPECT_EQ(t.dialogs->open_file_dirs.at(1), t.folder.path());
}

TEST(Loading, CancellingKeepsThePageOrLoadsAtThePreviousWidth) {
    AppUnderTest t;
    t.load_page(gradient_page(400, 300), "700");
    const cv::Mat shown = t.app->original_image;
    t.dialogs->files.push_back("");
    t.app->load_image();
    EXPECT_EQ(t.app->image_path, QString()) << "the empty answer is kept";
    EXPECT_EQ(t.app->original_image.data, shown.data) << "page stays loaded";

    t.dialogs->files.push_back(t.write(gradient_page(200, 100), "second.png"));
    answer_width_dialog({});
    t.app->load_image();
    EXPECT_EQ(t.app->original_image.size(), cv::Size(700, 350)) << "previous width used";
}

struct BadFile {
    const char* what;
    std::function<QString(AppUnderTest&)> make;
    cv::Size loaded;  // empty: refused with "Failed to load image"
};

QString write_bytes(AppUnderTest& t, const QString& name, const QByteArray& bytes) {
    QFile file(t.path(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

std::vector<BadFile> bad_files() {
    return {
        {"zero bytes", [](AppUnderTest& t) { return write_bytes(t, "empty.png", {}); }, {}},
        {"text named .png", [](AppUnderTest& t) { return write_bytes(t, "page.png", "hello, not a picture"); }, {}},
        {"truncated JPEG",
         [](AppUnderTest& t) {
             std::vector<uchar> jpeg;
             cv::imencode(".jpg", gradient_page(300, 200), jpeg);
             return write_bytes(t, "cut.jpg", QByteArray(reinterpret_cast<const char*>(jpeg.data()), 200));
         },
         {}},
        {"PNG with alpha", [](AppUnderTest& t) { return t.write(cv::Mat(50, 100, CV_8UC4, cv::Scalar(1, 2, 3, 4)), "alpha.png"); },
         {700, 350}},
        {"16-bit PNG", [](AppUnderTest& t) { return t.write(cv::Mat(50, 100, CV_16UC3, cv::Scalar(60000, 0, 0)), "deep.png"); },
         {700, 350}},
        {"grey JPEG", [](AppUnderTest& t) { return t.write(cv::Mat(100, 100, CV_8UC1, cv::Scalar(90)), "grey.jpg"); },
         {700, 700}},
        {"1 x 1", [](AppUnderTest& t) { return t.write(flat_page(1, 1), "dot.bmp"); }, {700, 700}},
        {"deleted after choosing",
         [](AppUnderTest& t) {
             const QString gone = t.write(flat_page(10, 10), "gone.png");
             QFile::remove(gone);
             return gone;
         },
         {}},
    };
}

TEST(Loading, BadFilesGiveAClearMessageAndKeepThePreviousPage) {
    for (const BadFile& bad : bad_files()) {
        SCOPED_TRACE(bad.what);
        for (bool from_recent : {false, true}) {
            SCOPED_TRACE(from_recent ? "recent files menu" : "open dialog");
            AppUnderTest t;
            t.load_page(flat_page(100, 80), "700", "good.png");
            const cv::Mat previous = t.app->original_image;
            const QString file = bad.make(t);
            StdoutCapture quiet;
            if (from_recent) {
                answer_width_dialog({"700"});
                t.app->load_specific_image(file);
            } else {
                t.dialogs->files.push_back(file);
                answer_width_dialog({"700"});
                t.app->load_image();
            }
            QApplication::processEvents();
            if (bad.loaded.empty()) {
                const bool vanished = !QFile::exists(file);
                EXPECT_EQ(t.status(), vanished && from_recent ? "File not found: " + file : "Failed to load image");
                EXPECT_EQ(t.app->original_image.data, previous.data);
                // The dialog has no way into the width prompt: it must still be closed.
                EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
                if (QApplication::activeModalWidget()) QApplication::activeModalWidget()->close();
            } else {
                EXPECT_EQ(t.app->original_image.size(), bad.loaded);
                EXPECT_EQ(t.app->original_image.type(), CV_8UC3);
            }
        }
        QApplication::processEvents();
    }
}

TEST(Loading, WidthTooLargeForAnyPageIsRefusedBeforeAllocating) {
    for (const char* width : {"10000000", "99999999999999999999"}) {
        SCOPED_TRACE(width);
        AppUnderTest t;
        t.load_page(flat_page(4000, 30), "700", "good.png");
        const cv::Mat previous = t.app->original_image;
        {
            StdoutCapture capture;
            t.dialogs->files.push_back(t.path("good.png"));
            answer_width_dialog({width});
            t.app->load_image();
            ASSERT_FALSE(capture.lines().empty());
            EXPECT_EQ(capture.lines().back().rfind("Error during image loading: the page would be ", 0), 0u);
        }
        EXPECT_EQ(t.status(), "Error loading image. Please try again.");
        EXPECT_EQ(t.app->original_image.data, previous.data) << "previous page still loaded";

        StdoutCapture quiet;
        answer_width_dialog({width});
        t.app->load_specific_image(t.path("good.png"));
        EXPECT_TRUE(t.status().startsWith("Error loading image: the page would be ")) << t.status().toStdString();
    }
}

TEST(RecentFiles, KeepTenMostRecentFirstWithoutDuplicates) {
    AppUnderTest t;
    QStringList paths;
    for (int i = 0; i < 11; ++i) paths << t.write(flat_page(10, 10), QString("p%1.png").arg(i));
    for (const QString& p : paths) t.app->add_to_recent_files(p);
    ASSERT_EQ(t.app->recent_files.size(), 10);
    EXPECT_EQ(t.app->recent_files.front(), paths[10]);
    EXPECT_FALSE(t.app->recent_files.contains(paths[0])) << "the oldest dropped";
    t.app->add_to_recent_files(paths[5]);
    EXPECT_EQ(t.app->recent_files.front(), paths[5]);
    EXPECT_EQ(t.app->recent_files.count(paths[5]), 1);
    t.app->add_to_recent_files(t.path("missing.png"));
    EXPECT_EQ(t.app->recent_files.size(), 10) << "a path with no file is not added";
}

TEST(RecentFiles, MenuListsEntriesReloadsAndClears) {
    AppUnderTest t;
    QDir(t.folder.path()).mkdir("other");
    const QString a = t.write(flat_page(40, 20), "page.png");
    const QString b = t.write(flat_page(40, 20), "other/page.png");
    t.app->add_to_recent_files(a);
    t.app->add_to_recent_files(b);
    t.app->rebuild_recent_menu();
    const auto entries = t.app->recent_menu->actions();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0]->text(), "1. page.png");
    EXPECT_EQ(entries[1]->text(), "2. page.png");
    EXPECT_TRUE(entries[2]->isSeparator());
    EXPECT_EQ(entries[3]->text(), "Clear Recent Files");

    answer_width_dialog({"700"});
    entries[1]->trigger();
    EXPECT_EQ(t.app->image_path, a);
    EXPECT_EQ(t.app->original_image.size(), cv::Size(700, 350));
    EXPECT_EQ(t.app->recent_files.front(), a) << "reloaded entry moves to the front";
    EXPECT_EQ(t.app->last_load_dir, QString()) << "the menu does not move the load folder";

    QFile::remove(b);
    t.app->rebuild_recent_menu();
    t.app->recent_menu->actions()[1]->trigger();
    EXPECT_EQ(t.status(), "File not found: " + b);
    EXPECT_EQ(t.app->recent_files, QStringList{a});

    t.app->rebuild_recent_menu();
    t.app->recent_menu->actions().back()->trigger();
    EXPECT_EQ(t.status(), "Recent files list cleared");
    t.app->rebuild_recent_menu();
    ASSERT_EQ(t.app->recent_menu->actions().size(), 1);
    EXPECT_EQ(t.app->recent_menu->actions()[0]->text(), "No recent files");
    EXPECT_FALSE(t.app->recent_menu->actions()[0]->isEnabled());
}

TEST(RecentFiles, RightClickOnLoadPopsTheMenuAtThePointer) {
    AppUnderTest t;
    t.app->add_to_recent_files(t.write(flat_page(10, 10), "page.png"));
    QPoint shown_at;
    QTimer::singleShot(50, [&] {
        if (auto* popup = QApplication::activePopupWidget()) {
            shown_at = popup->pos();
            popup->close();
        }
    });
    QTest::mouseClick(t.app->load_button, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(shown_at, t.app->load_button->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(t.app->recent_menu->actions()[0]->text(), "1. page.png");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "grab released";
}

TEST(ClearImage, ResetsThePageAndKeepsSettingsAndRecentFiles) {
    AppUnderTest t;
    t.load_page(flat_page(100, 80));
    t.start_selection();
    t.click_page({10, 10});
    t.app->last_base_name = "shot";
    t.app->clear_image();
    EXPECT_FALSE(t.app->image_path);
    EXPECT_TRUE(t.app->original_image.empty());
    EXPECT_TRUE(t.app->adjusted_image.empty());
    EXPECT_TRUE(t.app->selection_image.empty());
    EXPECT_TRUE(t.app->panels.empty());
    EXPECT_FALSE(t.app->selection_mode);
    EXPECT_FALSE(t.app->selection_frame);
    EXPECT_EQ(t.app->current_points.size(), 1u) << "corners clicked are left as they are";
    EXPECT_EQ(t.app->upscale_width, 700);
    EXPECT_EQ(t.app->recent_files.size(), 1);
    EXPECT_EQ(t.app->last_base_name, "shot");
    EXPECT_EQ(t.app->image_label->text(), "No image loaded");
    EXPECT_EQ(t.status(), "Image cleared. Click 'Load Image' to begin.");
}

}  // namespace
}  // namespace quadlift::testing

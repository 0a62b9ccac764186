// The storyboard model and its pure steps: no window.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <opencv2/imgcodecs.hpp>

#include "cli/storyboard_pages.h"
#include "export/jpeg.h"
#include "export/rectify.h"
#include "intake/rescale.h"
#include "storyboard/export_pages.h"
#include "storyboard/page_finding.h"
#include "storyboard/page_order.h"
#include "storyboard/page_state.h"
#include "storyboard/quick_page.h"
#include "storyboard/sidecar_file.h"
#include "storyboard/storyboard.h"
#include "storyboard/working_page.h"
#include "support/gate.h"
#include "support/ui_support.h"

namespace quadlift::testing {
namespace {

TEST(PageOrder, NaturalOrderReadsNumbersAsNumbers) {
    // Digits are compared by value, so 2 comes before 10 and 02 before 3. Upper and lower case
    // count alike, a bare name comes before its numbered ones, and the first number that differs
    // decides before the letters after it.
    const std::pair<const char*, const char*> before[] = {
        {"page2.jpg", "page10.jpg"}, {"page02.jpg", "page3.jpg"}, {"Page1.jpg", "page2.jpg"},
        {"a.jpg", "B.jpg"},          {"page.jpg", "page1.jpg"},   {"p9x.png", "p10a.png"},
        {"scan 2 b.jpg", "scan 12 a.jpg"},
    };
    for (const auto& [a, b] : before) {
        SCOPED_TRACE(std::string(a) + " < " + b);
        EXPECT_TRUE(natural_less(a, b));
        EXPECT_FALSE(natural_less(b, a));
    }
    // Sorting needs an order in which no name comes before itself.
    EXPECT_FALSE(natural_less("same.jpg", "same.jpg"));
    // 01 and 1 have the same value, yet exactly one of the names must come first, or their order
    // after a sort would be left to chance.
    EXPECT_NE(natural_less("page01.jpg", "page1.jpg"), natural_less("page1.jpg", "page01.jpg")) << "a strict order";
}

TEST(PageOrder, AFolderGivesItsPicturesInNaturalOrderAndFilesStayAsGiven) {
    QTemporaryDir temp;
    QDir(temp.path()).mkdir("board");
    // The files are created empty, so the choice rests on the ending alone: JPG in capitals
    // counts, notes.txt does not.
    for (const char* name : {"page10.png", "page2.JPG", "page1.bmp", "notes.txt", "page3.jpeg"}) {
        QFile file(temp.filePath(QString("board/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString board = temp.filePath("board");
    // z.jpg and a.jpg were never created and come out where they were given. Only the folder's own
    // pages are sorted, in the place the folder had in the list.
    EXPECT_EQ(pages_of({temp.filePath("z.jpg"), board, temp.filePath("a.jpg")}),
              (QStringList{temp.filePath("z.jpg"), board + "/page1.bmp", board + "/page2.JPG", board + "/page3.jpeg",
                           board + "/page10.png", temp.filePath("a.jpg")}));
}

TEST(PageState, TextsAndAccessibleNamesFollowTheState) {
    struct Case {
        Search search;
        int panels;
        bool checked;
        bool corners;
        const char* unreadable;
        const char* text;
        const char* name;
    };
    // The first test that applies decides. A reason for not reading the page wins over a finished
    // search, and a corner already clicked turns \"finding…\" into a panel count even while the
    // search is pending. The accessible name has a comma where the text has a dot.
    const Case cases[] = {
        {Search::pending, 0, false, false, nullptr, "finding…", "Page 3 of 10, page03.jpg, finding…"},
        {Search::done, 0, false, false, nullptr, "no panels found", "Page 3 of 10, page03.jpg, no panels found"},
        {Search::done, 12, false, false, nullptr, "12 panels · not checked",
         "Page 3 of 10, page03.jpg, 12 panels, not checked"},
        {Search::done, 1, true, false, nullptr, "1 panel · checked", "Page 3 of 10, page03.jpg, 1 panel, checked"},
        {Search::pending, 0, false, true, nullptr, "0 panels · not checked",
         "Page 3 of 10, page03.jpg, 0 panels, not checked"},
        {Search::stopped, 0, false, false, nullptr, "0 panels · not checked",
         "Page 3 of 10, page03.jpg, 0 panels, not checked"},
        {Search::done, 0, false, false, "no such file", "cannot read: no such file",
         "Page 3 of 10, page03.jpg, cannot read: no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StoryPage page;
        page.name = "page03.jpg";
        page.search = c.search;
        page.panels.resize(static_cast<std::size_t>(c.panels));
        page.checked = c.checked;
        if (c.corners) page.corners = {{5, 5}};
        if (c.unreadable) page.unreadable = QString(c.unreadable);
        EXPECT_EQ(page_state_text(page), QString(c.text));
        // The index counts from 0 and the spoken number from 1, so 2 gives \"Page 3\".
        EXPECT_EQ(page_accessible_name(page, 2, 10), QString(c.name));
    }
}

TEST(PageFinding, CornersScaleCentreOnCentreAndRoundAsTheButtonDoes) {
    const cv::Size decoded(900, 1200), working = working_size_of(decoded, 1200);
    EXPECT_EQ(working, cv::Size(1200, 1600));
    // Pixel centres map onto pixel centres: 0 -> 0.1667, 1199 -> 1598.83.
    EXPECT_NEAR(scale_point({0, 0}, decoded, working).x, 1 / 6.0, 1e-4);
    // The half pixel is added before scaling and taken off after: (1199 + 0.5) * 4/3 - 0.5 =
    // 1598.83. Without it the point would come out at 1598.67.
    EXPECT_NEAR(scale_point({899, 1199}, decoded, working).y, 1599 - 1 / 6.0, 1e-3);
    // The last corner lies off the page on two sides: -3 scales to -3.83 and 1300 to 1733.5, and
    // they are held to column 0 and row 1599.
    const Quad quad{cv::Point2f(90.2f, 89.6f), cv::Point2f(449.6f, 90), cv::Point2f(450, 600.4f), cv::Point2f(-3, 1300)};
    const Panels panels = working_panels({quad}, decoded, working);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].box[0], cv::Point(120, 120));  // (90.2+.5)*4/3-.5 = 120.43, (89.6+.5)*4/3-.5 = 119.63
    EXPECT_EQ(panels[0].box[1], cv::Point(600, 120));  // 599.63
    EXPECT_EQ(panels[0].box[2], cv::Point(600, 801));  // 800.73
    EXPECT_EQ(panels[0].box[3], cv::Point(0, 1599)) << "kept on the page";
}

TEST(PageFinding, FindsOnTheDecodedPageAndTellsWhyAPageCannotBeRead) {
    QTemporaryDir temp;
    const QString page = write_page(storyboard_page(2, 2).image, temp.filePath("page.png"));
    const PageFindings found = find_on_page(page, 1200);
    ASSERT_FALSE(found.unreadable);
    // The findings are in working pixels, not in those of the file: 900 x 1200 becomes 1200 x
    // 1600.
    EXPECT_EQ(found.working_size, cv::Size(1200, 1600));
    EXPECT_EQ(found.panels.size(), 4u);
    EXPECT_EQ(std::max(found.thumbnail.cols, found.thumbnail.rows), thumbnail_side);
    // The top-left frame's centre line runs at 90 on the 900-wide page.
    EXPECT_NEAR(found.panels[0].box[0].x, 120, 3);
    EXPECT_NEAR(found.panels[0].box[0].y, 120, 3);

    QFile junk(temp.filePath("junk.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    // Closing writes out what is still buffered, so that the finder reads the junk and not an
    // empty file.
    junk.close();
    // The reason is part of the result: a damaged file and a missing one must be told apart.
    EXPECT_EQ(find_on_page(temp.filePath("junk.jpg"), 1200).unreadable,
              QString("not a picture that can be decoded (damaged, or not JPEG, PNG or BMP)"));
    EXPECT_EQ(find_on_page(temp.filePath("missing.jpg"), 1200).unreadable, QString("no such file"));
}

// Three pages written in one run: the files are those of each page's panels
// straightened and encoded alone, numbered on; a stop asked for at a page's
// start writes nothing more.
TEST(ExportPages, WritesEveryPageInOrderNumberedOnAndStopsWhenAsked) {
    QTemporaryDir temp;
    std::vector<ExportPage> pages;
    const ColourSettings warmer{20, 1.2, 0.8};
    for (int i = 0; i < 3; ++i) {
        const QString path = write_page(storyboard_page(i + 1, 1).image, temp.filePath(QString("page%1.png").arg(i)));
        ExportPage page{i, path, QString("page%1.png").arg(i), {}, std::nullopt, {}};
        // Page i gets i + 1 panels, six in all, so a number counted per page instead of per panel
        // would show.
        for (int k = 0; k <= i; ++k)
            page.panels.push_back(Panel{{cv::Point(40 + 100 * k, 50), cv::Point(130 + 100 * k, 60),
                                         cv::Point(120 + 100 * k, 200), cv::Point(45 + 100 * k, 190)}});
        // Only the middle page has colours of its own, so colours carried over to the last page
        // would change its files.
        if (i == 1) page.colours = warmer;
        pages.push_back(page);
    }
    // The middle page is in memory already, as the shown page is.
    pages[1].working = make_working_page(pages[1].path, 600, warmer).adjusted;
    const QString out = temp.filePath("out");
    QDir().mkpath(out);
    // Numbering starts at 7, so the six files are shot_007.jpg to shot_012.jpg.
    const ExportSettings settings{600, "1080 tall", out, "shot_", 7};
    std::vector<int> started;
    std::atomic<bool> stop = false;
    const ExportReport report = export_pages(pages, settings, stop, [&](int index) { started.push_back(index); });
    EXPECT_EQ(report.written, 6);
    EXPECT_EQ(report.pages, 3);
    EXPECT_FALSE(report.first_failure);
    EXPECT_FALSE(report.stopped);
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2}));
    std::int64_t number = 7;
    for (const ExportPage& page : pages) {
        // The expected picture is made afresh from the file, for the middle page too, so the one
        // handed over in memory must give the same bytes as one made during the run.
        const cv::Mat working = make_working_page(page.path, 600, page.colours).adjusted;
        for (const Panel& panel : page.panels) {
            SCOPED_TRACE(number);
            // number goes up here, after the trace above has taken the number of the file being
            // checked.
            QFile file(QDir(out).filePath(QString("shot_%1.jpg").arg(number++, 3, 10, QChar('0'))));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const std::vector<uchar> expected = encode_jpeg(*rectify_panel(panel, working, "1080 tall"));
            EXPECT_TRUE(file.readAll() ==
                        QByteArray(reinterpret_cast<const char*>(expected.data()), static_cast<qsizetype>(expected.size())));
        }
    }

    const QString stopped_out = temp.filePath("stopped");
    QDir().mkpath(stopped_out);
    std::atomic<bool> stop_at_second = false;
    // The callback runs at a page's start. It sets the flag at the second page, when the first
    // page's single panel is already written, so the count is 1.
    const ExportReport stopped = export_pages(pages, {600, "1080 tall", stopped_out, "shot_", 1}, stop_at_second,
                                              [&](int index) { stop_at_second = index == 1; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.written, 1);
    // Whole files only: nothing half written, no temporary file left beside them.
    EXPECT_EQ(QDir(stopped_out).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"shot_001.jpg"});
}

// The page after one that cannot be read is of the same size: neither page
// is written from the pixels of the page read before it.
TEST(ExportPages, APageThatCannotBeReadIsNamedAndTheRestWritten) {
    QTemporaryDir temp;
    const QString good = write_page(storyboard_page(1, 1).image, temp.filePath("good.png"));
    const QString other = write_page(storyboard_page(2, 1).image, temp.filePath("other.png"));
    const Panel panel{{cv::Point(40, 50), cv::Point(130, 60), cv::Point(120, 200), cv::Point(45, 190)}};
    // With one panel to a page and numbering from 1, the missing page would have had number 2.
    std::vector<ExportPage> pages{{0, good, "good.png", {panel}, std::nullopt, {}},
                                  {1, temp.filePath("gone.png"), "gone.png", {panel}, std::nullopt, {}},
                                  {2, other, "other.png", {panel}, std::nullopt, {}}};
    std::atomic<bool> stop = false;
    const ExportReport report = export_pages(pages, {600, "1080 tall", temp.path(), "p_", 1}, stop, {});
    EXPECT_EQ(report.written, 2);
    // The failure names the page as well as the reason, and it does not end the run or set the
    // count back.
    EXPECT_EQ(report.first_failure, QString("gone.png: cannot read: no such file"));
    EXPECT_FALSE(QFile::exists(temp.filePath("p_002.jpg")));
    const std::vector<uchar> expected =
        encode_jpeg(*rectify_panel(panel, make_working_page(other, 600, std::nullopt).adjusted, "1080 tall"));
    QFile written(temp.filePath("p_003.jpg"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll() ==
                QByteArray(reinterpret_cast<const char*>(expected.data()), static_cast<qsizetype>(expected.size())))
        << "the unreadable page's number is not reused";
}

}  // namespace
}  // namespace quadlift::testing

namespace quadlift::testing {
namespace {

// Marks written by one storyboard are those another opens, on the working
// page it really makes, at the width they were made at and at another.
TEST(SavedMarks, AnotherStoryboardOpensTheSameWorkingPixels) {
    QTemporaryDir temp, data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    // 901 x 1203 does not divide evenly into either width, so the corners have to survive a scale
    // such as 7000 / 901.
    const QString page = write_page(storyboard_page(2, 2, {901, 1203}).image, temp.filePath("page.png"));
    for (const int width : {7000, 5000}) {
        SCOPED_TRACE(width);
        // The marks of the width before would otherwise be restored, and the first storyboard
        // would not start from what the finder finds.
        QFile::remove(temp.filePath("page.png.quadlift.json"));
        Storyboard first;
        first.open({page}, width);
        first.start_finding();
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.page(0).search == Search::done; }, 120000));
        const cv::Size working = make_working_page(page, width, std::nullopt).original.size();
        ASSERT_EQ(first.page(0).working_size, working);
        Panels marked = first.page(0).panels;
        ASSERT_EQ(marked.size(), 4u);
        // One corner is moved and one panel added, so the marks differ from what the finder gives
        // for this page. The added panel reaches the outermost working pixels, where a rounding
        // error would run off the page.
        marked[1].box[2] += cv::Point(-3, 7);
        marked.push_back({{cv::Point(0, 0), cv::Point(working.width - 1, 0),
                           cv::Point(working.width - 1, working.height - 1), cv::Point(0, working.height - 1)}});
        first.set_marks(0, marked, {});
        first.marks_edited(0);
        // The edit leaves a save waiting. It has to be on disk before the second storyboard looks
        // for it.
        first.save_waiting();

        Storyboard again;
        again.open({page}, width);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !again.looking_up(); }, 120000));
        // The second storyboard never starts finding, so its panels can only come from the file.
        EXPECT_TRUE(again.page(0).restored);
        EXPECT_EQ(again.page(0).working_size, working);
        EXPECT_EQ(again.page(0).panels, marked);
    }
    qunsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace quadlift::testing

namespace quadlift::testing {
namespace {

// An upper bound for slow machines; a wait ends as soon as its condition holds.
constexpr int patience_ms = 120000;

// Marks saved beside the page: one panel over its top-left quarter.
void save_one_panel(const QString& page, cv::Size size) {
    // The identity must be that of the page file, so the page has to be written first. Otherwise
    // the marks would count as those of a changed page and not be restored.
    const SavedMarks marks{QFileInfo(page).fileName(), *identify_page(page), size, 600, false, std::nullopt,
                           {{cv::Point2d(0, 0), cv::Point2d(size.width / 2.0, 0),
                             cv::Point2d(size.width / 2.0, size.height / 2.0), cv::Point2d(0, size.height / 2.0)}}};
    ASSERT_FALSE(write_marks(page, marks).failure);
}

// Pages of different grids, 450 x 600, opened at width 600.
struct StoryboardPages : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        // The grid numbers run (1, 1), (2, 1), (3, 1), (1, 2), (2, 2), no two alike. Index 0 is
        // page1.png, so an index is one less than the number in the name.
        for (int i = 0; i < 5; ++i)
            paths << write_page(storyboard_page(1 + i % 3, 1 + i / 3, {450, 600}).image,
                                temp.filePath(QString("page%1.png").arg(i + 1)));
    }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }
    // qWaitFor keeps the event loop running, which lets results from the worker reach the
    // storyboard on this thread. A plain sleep would hold them up.
    bool wait_for(const std::function<bool()>& done) { return QTest::qWaitFor(done, patience_ms); }

    QTemporaryDir temp, data;
    QStringList paths;
};

TEST_F(StoryboardPages, BothNeighboursOfTheShownPageArePreparedAndNoOtherPage) {
    QFile junk(temp.filePath("junk.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    Storyboard board;
    // The junk file becomes page 5, next to the last good one.
    board.open(paths + QStringList{junk.fileName()}, 600);
    board.set_shown(2);
    ASSERT_TRUE(wait_for([&] { return board.prepared(1) && board.prepared(2) && board.prepared(3); }));
    EXPECT_FALSE(board.preparing(0));
    EXPECT_FALSE(board.preparing(4));
    // take_ready moves the page out, so from here on the storyboard no longer counts it as
    // prepared.
    std::optional<WorkingPage> shown = board.take_ready(2);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->original.size(), cv::Size(600, 800));
    EXPECT_FALSE(board.preparing(2)) << "the window holds it now";

    // One page on: the page left is the one before, the one two back goes, the next is made.
    board.set_shown(3, std::move(*shown));
    // Checked without waiting: the page was handed back in the call above, so it must be there at
    // once.
    EXPECT_TRUE(board.prepared(2)) << "kept, not made again";
    EXPECT_FALSE(board.preparing(1));
    ASSERT_TRUE(wait_for([&] { return board.prepared(3) && board.prepared(4); }));
    shown = board.take_ready(3);
    ASSERT_TRUE(shown);

    // A page that cannot be made is nobody's neighbour.
    board.set_shown(4, std::move(*shown));
    ASSERT_TRUE(wait_for([&] { return board.page(5).unreadable.has_value(); }));
    EXPECT_FALSE(board.preparing(5));
    // Forward from page 4 there is only the junk page, and page 4 itself does not count, so the
    // answer is -1 for none.
    EXPECT_EQ(board.readable_from(4, 1), -1);

    // New colours make the page prepared with the old ones useless: it is made again with the new.
    const ColourSettings darker{-40, 1.0, 1.0};
    // Page 3 is a neighbour of the shown page 4 and already prepared, so there is something to
    // throw away.
    board.set_colours(3, darker);
    EXPECT_FALSE(board.prepared(3));
    ASSERT_TRUE(wait_for([&] { return board.prepared(3); }));
    std::optional<WorkingPage> recoloured = board.take_ready(3);
    ASSERT_TRUE(recoloured);
    // The largest difference over all pixels is 0, so the pictures are identical.
    EXPECT_EQ(cv::norm(recoloured->adjusted, make_working_page(paths[3], 600, darker).adjusted, cv::NORM_INF), 0);
}

// The lookups wait at a gate while the test looks at the storyboard.
TEST_F(StoryboardPages, MarksAreLookedUpOnAWorkerShownPageFirstAndTheFinderWaitsForThem) {
    save_one_panel(paths[3], {450, 600});
    auto gate = std::make_shared<Gate>();
    std::mutex mutex;
    QStringList order;
    std::set<QThread*> threads;
    // Declared after the mutex, the list and the set that the hook refers to, so it is destroyed
    // before them and no lookup can touch them once they are gone.
    Storyboard board;
    board.set_lookup_hook([gate, &mutex, &order, &threads](const QString& path) {
        {
            const std::lock_guard lock(mutex);
            order << QFileInfo(path).fileName();
            threads.insert(QThread::currentThread());
        }
        // The lock is given up before the gate, so a lookup held here does not keep the mutex.
        gate->wait();
    });
    int found_before_marks = 0;
    // Counts the searches that start on a page whose saved marks are not yet known. It is checked
    // at the end and must stay 0.
    QObject::connect(&board, &Storyboard::finding_started, [&](int index) { found_before_marks += !board.page(index).marks_known; });
    board.open(paths, 600);
    board.start_finding();
    ASSERT_TRUE(wait_for([&] { return gate->arrivals() == 1; }));
    // A short turn of the event loop gives a search that should not start the chance to do so.
    QTest::qWait(50);
    EXPECT_TRUE(board.looking_up());
    EXPECT_EQ(board.finding_page(), -1) << "no page's marks are known yet";
    // Page 0 is already at the gate, so the new shown page can only change the order of the four
    // still waiting.
    board.set_shown(3);
    gate->open();
    ASSERT_TRUE(wait_for([&] {
        for (int i = 0; i < board.size(); ++i)
            if (board.page(i).search != Search::done) return false;
        return !board.looking_up() && board.finding_page() < 0;
    }));
    // After the page held at the gate comes the shown one, index 3, then the next, 4, then the one
    // before, 2, and last the one farther off, 1.
    EXPECT_EQ(order, (QStringList{"page1.png", "page4.png", "page5.png", "page3.png", "page2.png"}));
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_FALSE(threads.count(QThread::currentThread()));
    EXPECT_EQ(found_before_marks, 0);
    EXPECT_TRUE(board.page(3).restored);
    // The page itself has a grid of 1 by 2, so a count of 1 cannot come from the finder.
    EXPECT_EQ(board.page(3).panels.size(), 1u) << "the saved marks, not the panels found";
    EXPECT_EQ(board.page(2).panels, find_on_page(paths[2], 600).panels) << "found as the finder finds";
    for (int i = 0; i < board.size(); ++i) EXPECT_EQ(board.page(i).identity, identify_page(paths[i])) << i;
}

TEST_F(StoryboardPages, LookupsOfAStoryboardClosedMeanwhileAreDroppedAndDestroyingWaitsForTheOneRunning) {
    // Both the page looked up first and the page opened later have index 0. Marks delivered by
    // index alone would land on the wrong page and show there as restored.
    save_one_panel(paths[0], {450, 600});
    auto gate = std::make_shared<Gate>();
    Storyboard board;
    board.set_lookup_hook([gate](const QString&) { gate->wait(); });
    board.open({paths[0], paths[1], paths[2]}, 600);
    ASSERT_TRUE(wait_for([&] { return gate->arrivals() == 1; }));
    // Opened again with other pages while the first page of the first ones is being looked up.
    board.open({paths[4]}, 600);
    gate->open();
    ASSERT_TRUE(wait_for([&] { return !board.looking_up(); }));
    // Gives a late result of the first storyboard time to arrive before the checks.
    QTest::qWait(50);
    EXPECT_EQ(gate->arrivals(), 2) << "only the page being looked up and the new page";
    EXPECT_FALSE(board.page(0).restored) << "the first storyboard's marks went nowhere";
    EXPECT_TRUE(board.page(0).panels.empty());
    EXPECT_EQ(board.page(0).identity, identify_page(paths[4]));

    // A second gate keeps this count apart from the one above.
    auto held = std::make_shared<Gate>();
    auto doomed = std::make_unique<Storyboard>();
    doomed->set_lookup_hook([held](const QString&) { held->wait(); });
    doomed->open(paths, 600);
    ASSERT_TRUE(wait_for([&] { return held->arrivals() == 1; }));
    // reset() blocks this thread until the running lookup returns, and the lookup waits at the
    // gate. Only another thread can open it, and it does so after 100 ms, when the destructor
    // should already be waiting.
    std::thread opener([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        held->open();
    });
    doomed.reset();
    opener.join();
    EXPECT_EQ(held->arrivals(), 1) << "the pages still waiting are never looked up";
}

TEST(QuickPage, ReducesAsFarAsStillCoversTheView) {
    struct Case {
        cv::Size decoded, view;
        int factor;
    };
    // The factor is the largest that leaves a picture which need not be enlarged to fit the view.
    // For the first case 8 would give 375 x 530, too small for a view 800 high. An empty size
    // gives 1.
    const Case cases[] = {
        {{3000, 4243}, {1100, 800}, 4},  // 750 x 1061 fits at 0.75
        {{3000, 4243}, {2000, 1500}, 2},  // high density: 1500 x 2122 fits at 0.71
        {{3000, 4243}, {4000, 5000}, 1},
        {{4243, 3000}, {1100, 800}, 2},   // landscape: 1061 x 750 would be enlarged
        {{8000, 6000}, {800, 600}, 8},
        {{300, 400}, {1100, 800}, 1},
        {{}, {1100, 800}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.decoded << " in " << c.view);
        EXPECT_EQ(reduction_for(c.decoded, c.view), c.factor);
    }

    QTemporaryDir temp;
    const cv::Mat page = storyboard_page(2, 2, {1600, 1200}).image;
    for (const char* name : {"page.jpg", "page.png"}) {
        SCOPED_TRACE(name);
        const QString path = write_page(page, temp.filePath(name));
        // By 4 the page is 400 x 300, which fits the view's 300 rows at exactly 1: not enlarged,
        // so still enough.
        EXPECT_EQ(quick_page(path, {}, {500, 300}).size(), cv::Size(400, 300)) << "the size read from the file";
        // By 4 the page would have to be enlarged to fill 500 rows, so it is reduced by 2 only.
        EXPECT_EQ(quick_page(path, {1600, 1200}, {700, 500}).size(), cv::Size(800, 600));
    }
    // A file that is not there gives an empty picture, which the caller has to check for.
    EXPECT_TRUE(quick_page(temp.filePath("missing.jpg"), {}, {500, 300}).empty());
}

}  // namespace
}  // namespace quadlift::testing

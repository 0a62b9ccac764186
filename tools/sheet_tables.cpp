/*
 * Works out the geometry and wording of one ruled sheet and appends them to a Plan; nothing is
 * drawn here. Positions run downwards from the sheet's rectangle: title block, table header, five
 * rows, notes box, each placed from the one before. Lines go into the strokes, writing into the
 * labels, and each row adds one panel together with its inside. The entries come from the caller's
 * generator, so adding or moving a draw changes what follows for the same seed. Nothing already in
 * the plan is cleared.
 */
#include "sheet_tables.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <opencv2/imgproc.hpp>

#include "page_ink.h"

namespace pageset {
namespace {

constexpr int kHand = cv::FONT_HERSHEY_SCRIPT_SIMPLEX;
const cv::Scalar kPencil(80, 80, 88);

// The row loop wraps its index with a literal 12 here and 8 for the dialogue, so those numbers
// must change along with the lists.
const char* const kActions[] = {"Ken looks out at the rain", "turns, walks to the door", "PAN to the clock",
                                "the light flickers", "bus pulls in (F.I.)", "she drops the bag",
                                "close on his hands", "TRUCK IN slowly", "rain runs down the glass",
                                "he waits, then sits", "door slides open", "F.O."};
const char* const kDialogue[] = {"KEN: Late again.", "AYA: Sorry...", "(off) Last stop!", "KEN: Here.",
                                 "AYA: Wait!", "SE: thunder", "KEN: ...", "AYA: Is it far?"};

// Handwriting, shrunk until it fits the cell's width.
void write(Plan& plan, const std::string& text, cv::Point2d at, double max_width, double scale, int font = kHand,
           cv::Scalar colour = kPencil) {
    int base = 0;
    const cv::Size size = cv::getTextSize(text, font, 1.0, 2, &base);
    // Measured at scale 1, the width grows in proportion to the scale: text 400 wide in a space of
    // 300 gets at most 0.75. The scale is never raised above the one asked for.
    scale = std::min(scale, max_width / size.width);
    plan.labels.push_back({text, at, scale, font, colour, std::max(2, static_cast<int>(std::lround(scale * 1.8)))});
}

}  // namespace

void plan_table_sheet(Plan& plan, const cv::Rect2d& s, TableFrames frames, cv::RNG& rng) {
    const double W = s.width, H = s.height, k = W / 3000;  // k: text scale against a whole A4 sheet
    const double m = 0.055 * W, x0 = s.x + m, x1 = s.x + W - m, tw = x1 - x0;
    const bool even = frames == TableFrames::Even;
    // The flag becomes Stroke::frame, so with Even every table line already has the frame style.
    const auto rule = [&](cv::Point2d a, cv::Point2d b) { plan.strokes.push_back({a, b, even}); };
    const auto box = [&](const cv::Rect2d& r) {
        const Corners c = corners_of(r);
        for (std::size_t i = 0; i < 4; ++i) rule(c[i], c[(i + 1) % 4]);
    };
    const cv::Scalar print(40, 40, 40);

    // The title block: printed field names, written entries.
    const double ty = s.y + 0.04 * H, th = 0.042 * H;
    // These shares add up to 1, as do the table's column shares below, so the last edge lands on
    // x1.
    const double fields[] = {0.46, 0.14, 0.14, 0.26};
    const char* const names[] = {"TITLE", "EP.", "SC.", "SHEET"};
    // The generator's upper bound is exclusive: episodes run from 1 to 12, scenes from 10 to 98,
    // sheets from 1 to 5.
    const std::string values[] = {"Night Bus", std::to_string(rng.uniform(1, 13)), std::to_string(rng.uniform(10, 99)),
                                  std::to_string(rng.uniform(1, 6)) + " / 8"};
    box({x0, ty, tw, th});
    double x = x0;
    for (int i = 0; i < 4; ++i) {
        const double w = fields[i] * tw;
        // The first field needs no divider, because the box has already drawn that edge.
        if (i) rule({x, ty}, {x, ty + th});
        write(plan, names[i], {x + 12 * k, ty + 36 * k}, w * 0.5, 0.9 * k, cv::FONT_HERSHEY_SIMPLEX, print);
        write(plan, values[i], {x + w * 0.3, ty + th * 0.8}, w * 0.65, 2.2 * k);
        x += w;
    }

    // The table: header row, then five rows, one per picture frame.
    const double hy = ty + th + 0.022 * H, hh = 0.03 * H;
    const double share[] = {0.075, 0.44, 0.245, 0.17, 0.07};
    const char* const columns[] = {"cut", "picture", "action", "dialogue", "time"};
    double cx[6] = {x0};
    for (int i = 0; i < 5; ++i) cx[i + 1] = cx[i] + share[i] * tw;
    const double pad = frames == TableFrames::Inset ? 0.035 * (cx[2] - cx[1]) : 0;
    // Row height follows from the frame's width, so Inset also makes the rows lower. With W = 3000
    // the picture column is 1174.8 wide and a row about 635 high; inset, about 591.
    const double fx0 = cx[1] + pad, fx1 = cx[2] - pad, fh = (fx1 - fx0) / 1.85;
    const double y0 = hy + hh, bottom = y0 + 5 * fh;

    box({x0, hy, tw, bottom - hy});
    rule({x0, y0}, {x1, y0});
    // Inner lines only: the outer box supplies the first and last, so no line is added twice.
    for (int i = 1; i < 5; ++i) rule({cx[i], hy}, {cx[i], bottom});
    for (int r = 1; r < 5; ++r) rule({x0, y0 + r * fh}, {x1, y0 + r * fh});
    for (int i = 0; i < 5; ++i) {
        int base = 0;
        const double scale = 1.3 * k;
        const cv::Size size = cv::getTextSize(columns[i], cv::FONT_HERSHEY_SIMPLEX, scale, 3, &base);
        // A label's position is its baseline, hence half the text height is added to the middle of
        // the header.
        plan.labels.push_back({columns[i], {(cx[i] + cx[i + 1] - size.width) / 2, hy + (hh + size.height) / 2}, scale,
                               cv::FONT_HERSHEY_SIMPLEX, print, std::max(2, static_cast<int>(std::lround(3 * k)))});
    }
    // A notes box under the table: one more cell, not a panel.
    box({x0, bottom + 0.015 * H, tw, 0.04 * H});
    write(plan, "NOTES", {x0 + 12 * k, bottom + 0.015 * H + 36 * k}, tw, 0.9 * k, cv::FONT_HERSHEY_SIMPLEX, print);

    const Inside drawings[] = {Inside::Room, Inside::Sketch, Inside::Window, Inside::Screen};
    const int first_drawing = rng.uniform(0, 4), first_cut = rng.uniform(1, 60);
    for (int r = 0; r < 5; ++r) {
        const double y = y0 + r * fh;
        plan.panels.emplace_back(fx0, y, fx1 - fx0, fh);
        // Pushed in step with the panel, since insides are matched to panels by position.
        plan.insides.push_back(drawings[(first_drawing + r) % 4]);
        write(plan, std::to_string(first_cut + r), {cx[0] + 14 * k, y + 70 * k}, cx[1] - cx[0] - 20 * k, 1.8 * k);
        const double line = 72 * k;
        // One to three consecutive entries, so a cell never repeats one; starting at 11, the next
        // is entry 0.
        const int actions = rng.uniform(1, 4), first_action = rng.uniform(0, 12);
        for (int a = 0; a < actions; ++a)
            write(plan, kActions[(first_action + a) % 12], {cx[2] + 14 * k, y + line * (a + 1)}, cx[3] - cx[2] - 28 * k,
                  1.5 * k);
        const int lines = rng.uniform(0, 3), first_line = rng.uniform(0, 8);
        for (int d = 0; d < lines; ++d)
            write(plan, kDialogue[(first_line + d) % 8], {cx[3] + 14 * k, y + line * (d + 1)}, cx[4] - cx[3] - 28 * k,
                  1.5 * k);
        write(plan, std::to_string(rng.uniform(1, 7)) + "+" + std::to_string(rng.uniform(10, 24)),
              {cx[4] + 14 * k, y + fh / 2}, cx[5] - cx[4] - 28 * k, 1.4 * k);
    }
    if (even) return;
    // The frames over the rules: heavier, each shared line drawn once.
    for (int r = 0; r <= 5; ++r) plan.strokes.push_back({{fx0, y0 + r * fh}, {fx1, y0 + r * fh}, true});
    for (const double fx : {fx0, fx1}) plan.strokes.push_back({{fx, y0}, {fx, bottom}, true});
}

}  // namespace pageset

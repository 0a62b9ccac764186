#pragma once

// What panels hold: pencil sketches, rooms and windows drawn with a ruler,
// screens, pasted photographs, and the crisp drawings of a drawing program.
// Many of them have straight edges and rectangles of their own; none of those
// is a panel.

#include <opencv2/core.hpp>

namespace pageset {

enum class Inside {
    Sketch,       // figures and a horizon in pencil
    Room,         // a room in one-point perspective: its back wall is a rectangle
    Window,       // a window with its bars, drawn with a ruler
    Screen,       // a television: a frame around a toned screen
    PhotoFill,    // a photograph pasted to fill the frame
    PhotoInset,   // a photograph a little inside the frame, its own hard edge showing
    Digital,      // a drawing program's shot: horizon and perspective lines frame to frame, grey tone
    Flat,         // a boarding program's shot in flat colours: sky, ground, a building, a figure, all to the frame
};

// `panel` is the rectangle on the frame strokes' centre lines.
void draw_inside(cv::Mat& page, const cv::Rect2d& panel, Inside what, cv::RNG& rng);

void draw_sketch(cv::Mat& page, const cv::Rect2d& panel, cv::RNG& rng);

// A pasted picture of soft colour blobs with a hard edge of its own.
void draw_blob_photo(cv::Mat& page, const cv::Rect2d& r, cv::RNG& rng);

}  // namespace pageset

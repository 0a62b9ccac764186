#pragma once

// How a flat sheet reaches the user's disk: through a flatbed scanner or a
// phone camera. Each capture moves the panel corners with the sheet.

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "panel_truth.h"

namespace pageset {

struct ScanSetup {
    double turn_deg = 0;  // the sheet lies this far from square on the glass
    double noise = 2;     // grey levels, standard deviation
    double blur = 0.5;    // Gaussian sigma in pixels; 0 for none
};

struct PhotoSetup {
    cv::Size size{3000, 4000};
    double tilt_deg = 15;      // between the camera's axis and the sheet's normal
    double tilt_dir_deg = 0;   // which way the sheet leans away
    double roll_deg = 0;       // the phone held a little crooked
    std::string background = "desk";  // "desk", "mat", "cloth", "check" (a checked tablecloth), "tiles" or "grid"
    bool show_sheet = true;    // false: a photograph of the background alone
    double fill = 0.85;        // share of the frame the sheet spans
    double brightness = 1.0;   // below 1 for a dim room
    double light_slope = 0.25; // brightness change across the frame
    cv::Vec3d white_balance{1, 1, 1};  // per-channel gain (B, G, R): the light's colour
    bool shadow = false;       // a band of shadow (an arm, the phone) across the sheet
    cv::Point2d shadow_at;     // a point on the shadow's edge, sheet pixels
    double shadow_angle_deg = 30;
    double shadow_width = 900;  // photo pixels
    double shadow_depth = 0.4;  // share of the light the shadow takes
    double shadow_soft = 30;    // edge width, photo pixels
    bool glare = false;
    cv::Point2d glare_at;      // sheet pixels
    double glare_radius = 400; // photo pixels
    double glare_strength = 0.6;
    double blur = 1.0;
    double noise = 4;
};

struct Capture {
    cv::Mat image;  // BGR
    std::vector<Corners> panels;
};

Capture scan(const cv::Mat& sheet, const std::vector<Corners>& panels, const ScanSetup& setup, cv::RNG& rng);
Capture photograph(const cv::Mat& sheet, const std::vector<Corners>& panels, const PhotoSetup& setup, cv::RNG& rng);

}  // namespace pageset

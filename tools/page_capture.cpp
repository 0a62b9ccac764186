/*
 * Turns a flat drawn sheet into the picture a scanner or a camera would give of it, and carries
 * the panel corners through the same transform so they still fit the result. scan() turns the
 * sheet with an affine matrix. photograph() fixes a perspective matrix first, paints a background,
 * warps the sheet over it, then applies light and glare. Both finish with blur and then noise.
 * Random values come from the caller's generator, so the order of the draws is part of the result:
 * a draw added or moved changes whatever is drawn after it.
 */
#include "page_capture.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace pageset {
namespace {

// The division by the third coordinate is what makes perspective work. For the scanner's affine
// matrix the last row is 0 0 1, the divisor is 1, and the same function serves both captures.
cv::Point2d apply(const cv::Matx33d& h, cv::Point2d p) {
    const cv::Vec3d q = h * cv::Vec3d(p.x, p.y, 1);
    return {q[0] / q[2], q[1] / q[2]};
}

// Works on a copy, so the caller's corners stay in sheet pixels. Nothing is clipped: a corner
// pushed outside the frame keeps its coordinates there.
std::vector<Corners> move_corners(const std::vector<Corners>& panels, const cv::Matx33d& h) {
    std::vector<Corners> moved = panels;
    for (auto& quad : moved)
        for (auto& c : quad) c = apply(h, c);
    return moved;
}

// Sensor noise, the same on the three channels: most of a camera's or a
// scanner's noise is in brightness, and one channel of random numbers costs a
// third of three.
void add_noise(cv::Mat& image, double sigma, cv::RNG& rng) {
    // Returning here also leaves the generator untouched, so a capture without noise shifts the
    // draws that follow it.
    if (sigma <= 0) return;
    // Signed 16-bit, because half of the noise is negative. The sum is clipped to 0..255 below, so
    // 250 + 9 gives 255 and does not wrap round to 3.
    cv::Mat noise(image.size(), CV_16S);
    rng.fill(noise, cv::RNG::NORMAL, 0, sigma);
    const int channels = image.channels();
    for (int y = 0; y < image.rows; ++y) {
        uchar* p = image.ptr<uchar>(y);
        const short* n = noise.ptr<short>(y);
        for (int x = 0; x < image.cols; ++x)
            for (int c = 0; c < channels; ++c, ++p) *p = cv::saturate_cast<uchar>(*p + n[x]);
    }
}

// Rodrigues' formula for a turn by `angle` radians. The axis must have unit length, as both
// callers' axes do; otherwise the matrix would also stretch the sheet.
cv::Matx33d rotation(cv::Vec3d axis, double angle) {
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const double x = axis[0], y = axis[1], z = axis[2];
    return {t * x * x + c,     t * x * y - s * z, t * x * z + s * y,
            t * x * y + s * z, t * y * y + c,     t * y * z - s * x,
            t * x * z - s * y, t * y * z + s * x, t * z * z + c};
}

// A pinhole camera looking at the tilted sheet, then scaled and shifted so
// the sheet spans `fill` of the frame.
cv::Matx33d sheet_to_photo(cv::Size sheet, const PhotoSetup& setup, cv::RNG& rng) {
    const double w = sheet.width, h = sheet.height;
    const double dir = setup.tilt_dir_deg * CV_PI / 180;
    // The right-hand factor acts first: the sheet tilts about an axis lying in its own plane, then
    // the tilted sheet rolls about the camera's axis.
    const cv::Matx33d r = rotation({0, 0, 1}, setup.roll_deg * CV_PI / 180) *
                          rotation({std::cos(dir), std::sin(dir), 0}, setup.tilt_deg * CV_PI / 180);
    // Far enough that no corner reaches the camera at any tilt: a corner lies at most 0.71 of the
    // longer side from the centre, so its depth stays above 0.39 of that side and the division
    // below is sound.
    const double distance = 1.1 * std::max(w, h);
    const cv::Point2f from[4] = {{0, 0}, {float(w - 1), 0}, {float(w - 1), float(h - 1)}, {0, float(h - 1)}};
    cv::Point2d seen[4];
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (int i = 0; i < 4; ++i) {
        const cv::Vec3d p = r * cv::Vec3d(from[i].x - w / 2, from[i].y - h / 2, 0) + cv::Vec3d(0, 0, distance);
        // The focal length equals the distance, so an untilted sheet projects at its own size.
        seen[i] = {distance * p[0] / p[2], distance * p[1] / p[2]};
        x0 = std::min(x0, seen[i].x), x1 = std::max(x1, seen[i].x);
        y0 = std::min(y0, seen[i].y), y1 = std::max(y1, seen[i].y);
    }
    // The tighter direction decides. An outline of 2000 x 3000 in a 3000 x 4000 frame at fill 0.85
    // allows 1.275 across and 1.133 down; 1.133 is taken and the width falls short of its share.
    const double scale = std::min(setup.size.width * setup.fill / (x1 - x0), setup.size.height * setup.fill / (y1 - y0));
    const double slack_x = setup.size.width - scale * (x1 - x0), slack_y = setup.size.height - scale * (y1 - y0);
    // The free space is split between 30:70 and 70:30, so with fill below 1 the sheet is off
    // centre but clear of the frame's edges.
    const double left = slack_x * rng.uniform(0.3, 0.7), top = slack_y * rng.uniform(0.3, 0.7);
    cv::Point2f to[4];
    for (int i = 0; i < 4; ++i)
        to[i] = cv::Point2f(static_cast<float>(left + (seen[i].x - x0) * scale), static_cast<float>(top + (seen[i].y - y0) * scale));
    return cv::getPerspectiveTransform(from, to);
}

bool is_pattern(const std::string& background) {
    return background == "check" || background == "tiles" || background == "grid";
}

// Squares under and around the sheet, turned a little: a checked tablecloth
// (two sets of coloured bands woven across each other), tiles with their
// grout, or a board ruled in a dark grid. Multiplies `bg`.
void lay_pattern(cv::Mat& bg, const std::string& kind, cv::RNG& rng) {
    const double angle = rng.uniform(-0.35, 0.35), c = std::cos(angle), s = std::sin(angle);
    // The size of one square in pixels: tiles on a photo 3000 wide come out between 333 and 600.
    const double size = bg.cols / (kind == "check" ? rng.uniform(14.0, 24.0) : kind == "tiles" ? rng.uniform(5.0, 9.0)
                                                                                                 : rng.uniform(8.0, 14.0));
    const double line = kind == "tiles" ? size * rng.uniform(0.025, 0.045) : rng.uniform(3.0, 6.0);
    const cv::Vec3f band(static_cast<float>(rng.uniform(0.2, 0.6)), static_cast<float>(rng.uniform(0.2, 0.5)),
                         static_cast<float>(rng.uniform(0.6, 0.95)));
    const cv::Vec3f grout = kind == "tiles" ? cv::Vec3f::all(static_cast<float>(rng.uniform(0.45, 0.7)))
                                            : cv::Vec3f::all(static_cast<float>(rng.uniform(0.15, 0.3)));
    // Each tile's own glaze, a shade apart from its neighbours.
    cv::Mat shades(64, 64, CV_32F);
    rng.fill(shades, cv::RNG::UNIFORM, 0.88, 1.0);
    const cv::Vec3f glaze(static_cast<float>(rng.uniform(0.75, 1.0)), static_cast<float>(rng.uniform(0.75, 1.0)),
                          static_cast<float>(rng.uniform(0.7, 0.95)));
    for (int y = 0; y < bg.rows; ++y) {
        uchar* p = bg.ptr<uchar>(y);
        for (int x = 0; x < bg.cols; ++x, p += 3) {
            // Pixel position in turned axes, counted in squares. The added 100 keeps both values
            // positive for 3000 x 4000 photos either way up, so the casts to int below round down
            // as floor does.
            const double u = (x * c + y * s) / size + 100, v = (y * c - x * s) / size + 100;
            const double fu = u - std::floor(u), fv = v - std::floor(v);
            cv::Vec3f tone = cv::Vec3f::all(1);
            if (kind == "check") {
                // Two even bands leave the cloth white, one odd band gives half the tint, two odd
                // bands the full tint. For a band value of 0.4 the multipliers are 1, 0.7 and 0.4.
                const float mix = 0.5f * static_cast<float>((static_cast<int>(u) & 1) + (static_cast<int>(v) & 1));
                for (int k = 0; k < 3; ++k) tone[k] = 1 - mix * (1 - band[k]);
            } else {
                // Distance in pixels to the nearest line of the grid.
                const double edge = size * std::min(std::min(fu, 1 - fu), std::min(fv, 1 - fv));
                // A ramp one pixel wide softens the line's edge. With a line of 4 the cover is 1
                // at a distance of 1.5, 0.5 at 2 and 0 at 2.5.
                const float on = static_cast<float>(std::clamp(line / 2 + 0.5 - edge, 0.0, 1.0));
                const cv::Vec3f face = kind == "tiles" ? glaze * shades.at<float>(static_cast<int>(v) & 63, static_cast<int>(u) & 63)
                                                       : cv::Vec3f::all(1);
                tone = face * (1 - on) + grout * on;
            }
            for (int k = 0; k < 3; ++k) p[k] = cv::saturate_cast<uchar>(p[k] * tone[k]);
        }
    }
}

// The texture is a brightness multiplier made at a quarter of the photo's size and enlarged, then
// scaled by the base colour. Grid lines and patterns are laid on at full size afterwards, so they
// stay sharp.
cv::Mat background(const PhotoSetup& setup, cv::RNG& rng) {
    const cv::Size full = setup.size, small(full.width / 4, full.height / 4);
    cv::Mat texture(small, CV_32F);
    cv::Scalar base;
    if (setup.background == "desk") {
        // Wood grain: streaks along one direction, gently bent.
        base = cv::Scalar{double(rng.uniform(50, 90)), double(rng.uniform(90, 125)), double(rng.uniform(135, 175))};
        // The spare 64 columns make room for the bend: the furthest column read is small.width - 1
        // + 46.
        cv::Mat grain(1, small.width + 64, CV_32F);
        rng.fill(grain, cv::RNG::NORMAL, 0, 1);
        cv::GaussianBlur(grain, grain, cv::Size(0, 0), 2.5);
        // Blurring has flattened the random values, so they are stretched back to -1..1, which
        // puts the texture between 0.74 and 1.02.
        cv::normalize(grain, grain, -1, 1, cv::NORM_MINMAX);
        for (int y = 0; y < small.height; ++y) {
            const int bend = static_cast<int>(24 + 14 * std::sin(y / 60.0) + 8 * std::sin(y / 23.0));  // 2..46
            for (int x = 0; x < small.width; ++x) texture.at<float>(y, x) = 0.88f + 0.14f * grain.at<float>(0, x + bend);
        }
    } else if (setup.background == "cloth") {
        base = cv::Scalar{double(rng.uniform(60, 160)), double(rng.uniform(60, 140)), double(rng.uniform(60, 140))};
        cv::Mat folds(small.height / 32 + 2, small.width / 32 + 2, CV_32F);
        rng.fill(folds, cv::RNG::UNIFORM, 0.78, 1.08);
        cv::resize(folds, texture, small, 0, 0, cv::INTER_CUBIC);
        for (int y = 0; y < small.height; ++y)
            for (int x = 0; x < small.width; ++x)
                texture.at<float>(y, x) *= 1.0f + 0.06f * static_cast<float>(((x + y) % 3 == 0) - ((x - y + 999) % 3 == 0));
    } else if (is_pattern(setup.background)) {
        // Nearly white, since lay_pattern() multiplies and can only darken it.
        base = cv::Scalar::all(rng.uniform(225, 250));
        cv::Mat folds(small.height / 48 + 2, small.width / 48 + 2, CV_32F);
        rng.fill(folds, cv::RNG::UNIFORM, 0.86, 1.04);
        cv::resize(folds, texture, small, 0, 0, cv::INTER_CUBIC);
    } else {
        base = cv::Scalar{double(rng.uniform(50, 80)), double(rng.uniform(90, 120)), double(rng.uniform(40, 70))};  // a green cutting mat
        texture.setTo(1.0);
    }
    cv::Mat full_texture;
    cv::resize(texture, full_texture, full, 0, 0, cv::INTER_LINEAR);
    cv::Mat channels[3];
    for (int c = 0; c < 3; ++c) full_texture.convertTo(channels[c], CV_8U, base[c]);
    cv::Mat bg;
    cv::merge(channels, 3, bg);
    if (setup.background == "mat") {
        const double step = full.width / rng.uniform(10.0, 16.0), angle = rng.uniform(-0.2, 0.2);
        const cv::Point2d u(std::cos(angle), std::sin(angle)), v(-u.y, u.x);
        // Long enough for the lines to run past the frame at either end, whatever the angle.
        const double reach = 2.0 * std::max(full.width, full.height);
        const cv::Point2d centre(full.width / 2.0, full.height / 2.0);
        for (int k = -30; k <= 30; ++k) {
            const cv::Scalar line = base * 1.5;
            for (const auto& [dir, across] : {std::pair{u, v}, std::pair{v, u}}) {
                const cv::Point2d mid = centre + across * (k * step);
                cv::line(bg, mid - dir * reach, mid + dir * reach, line, k % 5 == 0 ? 4 : 2, cv::LINE_AA);
            }
        }
    }
    if (is_pattern(setup.background)) lay_pattern(bg, setup.background, rng);
    return bg;
}

// Flat at 0 and 1 outside the range and level where it meets them, so a shadow's edge fades
// without a visible crease.
double smoothstep(double z) {
    z = std::clamp(z, 0.0, 1.0);
    return z * z * (3 - 2 * z);
}

// Light falling on the scene (multiplier) and glare (share of white), both
// at a quarter of the photo's size: light changes slowly.
void light_maps(const PhotoSetup& setup, const cv::Matx33d& h, cv::RNG& rng, cv::Mat& light, cv::Mat& glare) {
    const cv::Size small(setup.size.width / 4, setup.size.height / 4);
    light.create(small, CV_32F);
    glare.create(small, CV_32F);
    const double dir = rng.uniform(0.0, CV_2PI), diag = std::hypot(setup.size.width, setup.size.height);
    const cv::Point2d slope(std::cos(dir), std::sin(dir)), centre(setup.size.width / 2.0, setup.size.height / 2.0);
    // Both points are given on the sheet and move with it through `h`; widths and radii stay in
    // photo pixels.
    const cv::Point2d shadow_point = apply(h, setup.shadow_at), glare_point = apply(h, setup.glare_at);
    const double sa = setup.shadow_angle_deg * CV_PI / 180;
    const cv::Point2d shadow_normal(-std::sin(sa), std::cos(sa));
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x) {
            // The centre of the 4 x 4 block of photo pixels this sample stands for: pixels 0..3
            // have their centre at 1.5.
            const cv::Point2d p(4 * x + 1.5, 4 * y + 1.5);
            const cv::Point2d off = p - centre;
            // A slope across the frame times a falloff towards the corners. At a corner the
            // squared distance is a quarter of the squared diagonal, so the falloff leaves 0.82.
            double l = setup.brightness * (1 + setup.light_slope * off.dot(slope) / diag) * (1 - 0.18 * off.dot(off) / (diag * diag / 4));
            if (setup.shadow) {
                const double d = (p - shadow_point).dot(shadow_normal);
                // One ramp rises at the near edge and the other falls at the far one. With depth
                // 0.4 the light is multiplied by 0.8 on either edge and by 0.6 well inside.
                // `shadow_soft` is a divisor and must not be zero.
                l *= 1 - setup.shadow_depth * smoothstep(d / setup.shadow_soft + 0.5) *
                             smoothstep((setup.shadow_width - d) / setup.shadow_soft + 0.5);
            }
            light.at<float>(y, x) = static_cast<float>(l);
            double g = 0;
            if (setup.glare) {
                const double r2 = (p - glare_point).dot(p - glare_point) / (setup.glare_radius * setup.glare_radius);
                // A strength of 0.6 gives 0.75 at the centre and about 0.45 one radius out. Above
                // 0.8 the cap takes hold and the middle becomes a flat white patch.
                g = std::min(1.0, setup.glare_strength * 1.25 * std::exp(-r2 / 2));
            }
            glare.at<float>(y, x) = static_cast<float>(g);
        }
}

}  // namespace

Capture scan(const cv::Mat& sheet, const std::vector<Corners>& panels, const ScanSetup& setup, cv::RNG& rng) {
    Capture capture;
    // Stays the identity for a straight sheet, so the corners then pass through move_corners()
    // unchanged.
    cv::Matx33d m = cv::Matx33d::eye();
    if (setup.turn_deg != 0) {
        // The 0.985 shrinks the sheet a little as it turns, since the output keeps the sheet's
        // size and corners swing outwards.
        const cv::Mat affine = cv::getRotationMatrix2D(cv::Point2f(sheet.cols / 2.0f, sheet.rows / 2.0f), setup.turn_deg, 0.985);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) m(r, c) = affine.at<double>(r, c);
        cv::warpAffine(sheet, capture.image, affine, sheet.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                       cv::Scalar(226, 228, 228));
    } else {
        // A real copy, because blur and noise write in place and would otherwise alter the
        // caller's sheet.
        capture.image = sheet.clone();
    }
    if (setup.blur > 0) cv::GaussianBlur(capture.image, capture.image, cv::Size(0, 0), setup.blur);
    add_noise(capture.image, setup.noise, rng);
    capture.panels = move_corners(panels, m);
    return capture;
}

Capture photograph(const cv::Mat& sheet, const std::vector<Corners>& panels, const PhotoSetup& setup, cv::RNG& rng) {
    const cv::Matx33d h = sheet_to_photo(sheet.size(), setup, rng);
    Capture capture;
    capture.image = background(setup, rng);
    // The lens softens the print before it is sampled onto the sensor grid.
    if (setup.show_sheet) {
        cv::Mat soft;
        cv::GaussianBlur(sheet, soft, cv::Size(0, 0), 0.6);
        // The transparent border leaves pixels outside the sheet as they were, which is how the
        // background survives. It must therefore be painted first, at the photo's size.
        cv::warpPerspective(soft, capture.image, h, setup.size, cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    }

    cv::Mat light_small, glare_small, light, glare;
    light_maps(setup, h, rng, light_small, glare_small);
    cv::resize(light_small, light, setup.size, 0, 0, cv::INTER_LINEAR);
    cv::resize(glare_small, glare, setup.size, 0, 0, cv::INTER_LINEAR);
    const float balance[3] = {static_cast<float>(setup.white_balance[0]), static_cast<float>(setup.white_balance[1]),
                              static_cast<float>(setup.white_balance[2])};
    for (int y = 0; y < capture.image.rows; ++y) {
        uchar* p = capture.image.ptr<uchar>(y);
        const float* l = light.ptr<float>(y);
        const float* g = glare.ptr<float>(y);
        for (int x = 0; x < capture.image.cols; ++x, p += 3)
            for (int c = 0; c < 3; ++c) {
                // Capped before the glare is mixed in: above 255 the remainder would turn negative
                // and glare would darken. A value of 120 under glare 0.5 becomes 188.
                const float lit = std::min(255.0f, p[c] * l[x] * balance[c]);
                p[c] = cv::saturate_cast<uchar>(lit + (255 - lit) * g[x]);
            }
    }
    if (setup.blur > 0) cv::GaussianBlur(capture.image, capture.image, cv::Size(0, 0), setup.blur);
    // Noise comes after the blur, which would otherwise smooth it away.
    add_noise(capture.image, setup.noise, rng);
    if (setup.show_sheet) capture.panels = move_corners(panels, h);
    return capture;
}

}  // namespace pageset

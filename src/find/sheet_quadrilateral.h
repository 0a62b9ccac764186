#pragma once

#include <optional>
#include <vector>

#include <opencv2/core.hpp>

namespace quadlift {

// The sheet as the one large four-sided region of the mask `paper_like`,
// once its holes (the drawing) are filled and whatever lies against it
// narrower than a quarter of the picture's short side (squares of a cloth,
// tiles of a floor as pale as the paper) is worn away. Its corners (in the
// region's order) are where lines fitted along the middle of its sides
// cross. None for a mask that is paper nearly everywhere (a scan), for a
// region that is no quadrilateral or does not fill it, for a corner outside
// the picture, or when another large piece of paper lies outside it (a
// second sheet, or the part of the sheet a shadow cuts off).
// With `whole`, the region as found, before wearing, must lie in the
// quadrilateral too: where nothing but brightness tells paper from a desk, a
// shadow across the sheet would otherwise leave the largest four-sided piece
// of it.
std::optional<std::vector<cv::Point2f>> sheet_quadrilateral(const cv::Mat& paper_like, bool whole = false);

// The corners of `quad` fitted again along the steps in brightness of `grey`
// lying within `band` of its sides: where a colour's blur moved a mask's
// bounds a little, the step stays put. None if a side has no such step.
std::optional<std::vector<cv::Point2f>> refined_along_edges(const cv::Mat& grey, const std::vector<cv::Point2f>& quad,
                                                            double band);

}  // namespace quadlift

// Hit tests of the mouse against frames, in model coordinates (0.01 units is
// 5.12 pixels on the 512-pixel panel). All thresholds are strict: a point
// exactly 0.01 away misses.
#pragma once

#include "model/Model.h"

// True when q lies closer than 0.01 to p.
bool PointHit(Vec2 p, Vec2 q);

// True when p lies closer than 0.01 to the segment a–b (a point segment, a
// equal to b, counts as a point).
bool SegmentHit(Vec2 p, Vec2 a, Vec2 b);

// Hit test of `frame` at (x, y); the mode is model.editframes.
// Frame mode: only the two edges that meet at the origin corner count, the
// ones the overlay draws. Point mode: the corners are tried in the order
// first-axis end, second-axis end, origin; the first one hit is stored in
// model.selpoint (1, 2 or 0). A miss leaves selpoint as it was.
bool FrameHit(Model& model, const TFrame& frame, double x, double y);

// The part of `frame` a press at (x, y) would grab, changing nothing: -1 for
// none; in frame mode (`editframes`) 0 for an edge; in point mode the corner
// FrameHit would store in selpoint (1, 2 or 0).
int GrabbedPart(const TFrame& frame, bool editframes, double x, double y);

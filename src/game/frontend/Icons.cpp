/*
 * Builds each icon from strokes and markers in a unit square, with x to the right and y downwards.
 * IconPicture starts an empty picture, wraps a Pen round it and lets Draw add the shapes for one
 * icon. The pen's width and color hold until changed, so the order of lines within a case matters.
 * Each picture gets a new pen, so a case can leave its changes in place. IconImage passes on the
 * picture for its own icon and color.
 */
#include "game/frontend/Icons.h"

#include <algorithm>
#include <cmath>

using engine::Color;
using engine::Vector2;
using engine::VectorPicture;

namespace {

constexpr float kPi = 3.14159265f;

// A small pen over a picture: strokes, arcs and shapes in the element's 0..1 space.
struct Pen {
    // The pen only borrows the picture, which must outlive it.
    VectorPicture& out;
    Color color;
    // Copied into each stroke as it is added, so a change affects later strokes only.
    float width = 0.08f;

    void Line(float x0, float y0, float x1, float y1) {
        out.lines.push_back({{x0, y0}, {x1, y1}, width, color});
    }
    // An arc of a circle from `from` to `to` degrees, clockwise from up.
    void Arc(float cx, float cy, float r, float from, float to, int steps = 16) {
        // The curve is a chain of straight chords. The first pass only stores its point, so 16
        // steps give 16 lines.
        Vector2 last{};
        for (int i = 0; i <= steps; ++i) {
            const float a = (from + (to - from) * static_cast<float>(i) / steps) * kPi / 180;
            // Sine goes with x and minus cosine with y, which puts 0 degrees at the top: 90 gives
            // (cx + r, cy), the rightmost point.
            const Vector2 p{cx + r * std::sin(a), cy - r * std::cos(a)};
            if (i > 0) Line(last.x, last.y, p.x, p.y);
            last = p;
        }
    }
    // A full circle gets 28 chords of about 13 degrees; the default 16 would show corners of 22.5.
    void Ring(float cx, float cy, float r) { Arc(cx, cy, r, 0, 360, 28); }
    void Box(float x0, float y0, float x1, float y1) {
        Line(x0, y0, x1, y0);
        Line(x1, y0, x1, y1);
        Line(x1, y1, x0, y1);
        Line(x0, y1, x0, y0);
    }
    // A filled box made of one thick stroke along its longer side.
    void Solid(float x0, float y0, float x1, float y1) {
        // The short side becomes the stroke width, and the line is shortened by that same amount,
        // counting on the stroke to reach half its width past each end. A box 0.14 wide and 0.56
        // high gives a stroke 0.14 wide and 0.42 long.
        const float w = x1 - x0, h = y1 - y0;
        const float keep = width;
        // A stroke needs some length: a square is a stroke of a thousandth.
        constexpr float kMin = 0.0005f;
        if (w >= h) {
            width = h;
            const float half = std::max((w - h) / 2, kMin);
            Line((x0 + x1) / 2 - half, (y0 + y1) / 2, (x0 + x1) / 2 + half, (y0 + y1) / 2);
        } else {
            width = w;
            const float half = std::max((h - w) / 2, kMin);
            Line((x0 + x1) / 2, (y0 + y1) / 2 - half, (x0 + x1) / 2, (y0 + y1) / 2 + half);
        }
        // Solid borrows the width, so it is put back for the strokes that follow.
        width = keep;
    }
    void Disc(float x, float y, float size) {
        out.markers.push_back({{x, y}, 0, size, VectorPicture::Shape::Disc, color});
    }
    // The heading is in degrees counted as in Arc, so 90 points right and 270 left.
    void Arrow(float x, float y, float heading, float size) {
        out.markers.push_back({{x, y}, heading, size, VectorPicture::Shape::Arrow, color});
    }
    // A filled triangle pointing right, made of vertical strokes.
    void Triangle(float x0, float y0, float x1, float y1) {
        const int steps = 10;
        const float keep = width;
        // Each strip is a fifth wider than the spacing, so neighbours overlap and leave no gaps:
        // over a span of 0.5 the spacing is 0.05 and the width 0.06.
        width = (x1 - x0) / steps * 1.2f;
        for (int i = 0; i < steps; ++i) {
            // Taken at the middle of the strip, so t runs from 0.05 to 0.95 and even the last
            // strip keeps some height.
            const float t = (static_cast<float>(i) + 0.5f) / steps;
            const float x = x0 + (x1 - x0) * t;
            const float half = (y1 - y0) * 0.5f * (1 - t);
            const float mid = (y0 + y1) * 0.5f;
            out.lines.push_back({{x, mid - half}, {x, mid + half}, width, color});
        }
        width = keep;
    }
};

// Draws three bars of rising height on one base line, with the tops at 0.65, 0.48 and 0.31. Those
// from index lit onwards keep 30 percent of their alpha: with 2 lit, only the tallest is faint.
// The lines go straight to the picture because each has its own color, and the pen's stays as it
// was.
void Bars(Pen& p, int lit) {
    for (int i = 0; i < 3; ++i) {
        const float x = 0.25f + 0.25f * static_cast<float>(i);
        const float top = 0.65f - 0.17f * static_cast<float>(i);
        Color c = p.color;
        if (i >= lit) c.a *= 0.3f;
        p.out.lines.push_back({{x, top}, {x, 0.8f}, 0.16f, c});
    }
}

// There is no default case, so a value without a case leaves the picture empty.
void Draw(Icon icon, Pen& p) {
    switch (icon) {
        case Icon::Engine:  // the power mark
            // The arc leaves 70 degrees open at the top, and the upright stroke stands in that
            // gap.
            p.Arc(0.5f, 0.55f, 0.28f, 35, 325);
            p.Line(0.5f, 0.16f, 0.5f, 0.5f);
            break;
        case Icon::Headlights:
            // The left half of a circle, closed by the straight line at the same x. The beams end
            // at 0.4, the lamp's leftmost point, and drop by 0.04 towards their far end.
            p.Arc(0.62f, 0.5f, 0.22f, 180, 360);
            p.Line(0.62f, 0.28f, 0.62f, 0.72f);
            for (float y : {0.32f, 0.5f, 0.68f}) p.Line(0.14f, y + 0.04f, 0.4f, y);
            break;
        case Icon::LeftIndicator:
            p.Arrow(0.5f, 0.5f, 270, 0.7f);
            break;
        case Icon::RightIndicator:
            p.Arrow(0.5f, 0.5f, 90, 0.7f);
            break;
        case Icon::Hazard:
            p.Line(0.5f, 0.14f, 0.86f, 0.8f);
            p.Line(0.86f, 0.8f, 0.14f, 0.8f);
            p.Line(0.14f, 0.8f, 0.5f, 0.14f);
            // The inner triangle gets a thinner stroke so that it stays apart from the outer one.
            p.width = 0.05f;
            p.Line(0.5f, 0.4f, 0.66f, 0.7f);
            p.Line(0.66f, 0.7f, 0.34f, 0.7f);
            p.Line(0.34f, 0.7f, 0.5f, 0.4f);
            break;
        case Icon::GearDown:
            // GearUp is this drawing upside down, with every y replaced by 1 - y; change both
            // together.
            p.Line(0.22f, 0.3f, 0.5f, 0.58f);
            p.Line(0.5f, 0.58f, 0.78f, 0.3f);
            p.Line(0.3f, 0.78f, 0.7f, 0.78f);
            break;
        case Icon::GearUp:
            p.Line(0.22f, 0.7f, 0.5f, 0.42f);
            p.Line(0.5f, 0.42f, 0.78f, 0.7f);
            p.Line(0.3f, 0.22f, 0.7f, 0.22f);
            break;
        case Icon::Neutral:  // the letter N
            p.Line(0.3f, 0.8f, 0.3f, 0.2f);
            p.Line(0.3f, 0.2f, 0.7f, 0.8f);
            p.Line(0.7f, 0.8f, 0.7f, 0.2f);
            break;
        case Icon::Abs:  // a wheel between two brackets
            p.Ring(0.5f, 0.5f, 0.2f);
            // The brackets are centred on 270 and 90 degrees, left and right, and lie outside the
            // ring.
            p.Arc(0.5f, 0.5f, 0.36f, 215, 325, 8);
            p.Arc(0.5f, 0.5f, 0.36f, 35, 145, 8);
            break;
        case Icon::Esp:  // a car with its skid marks
            p.Box(0.3f, 0.18f, 0.7f, 0.48f);
            p.width = 0.06f;
            // The two halves of each pair share a centre and radius, so together they close into a
            // full circle.
            p.Arc(0.36f, 0.7f, 0.1f, 180, 360, 8);
            p.Arc(0.36f, 0.7f, 0.1f, 0, 180, 8);
            p.Arc(0.64f, 0.7f, 0.1f, 180, 360, 8);
            p.Arc(0.64f, 0.7f, 0.1f, 0, 180, 8);
            break;
        case Icon::Tcs:  // a wheel with spokes and slip lines
            p.Ring(0.5f, 0.45f, 0.24f);
            p.width = 0.05f;
            p.Line(0.5f, 0.23f, 0.5f, 0.67f);
            p.Line(0.28f, 0.45f, 0.72f, 0.45f);
            p.Line(0.22f, 0.85f, 0.42f, 0.85f);
            p.Line(0.58f, 0.85f, 0.78f, 0.85f);
            break;
        case Icon::SteeringHelp:  // a steering wheel
            p.Ring(0.5f, 0.5f, 0.32f);
            p.Disc(0.5f, 0.5f, 0.16f);
            p.Line(0.2f, 0.5f, 0.8f, 0.5f);
            p.Line(0.5f, 0.5f, 0.5f, 0.82f);
            break;
        case Icon::QualityLow:
            Bars(p, 1);
            break;
        case Icon::QualityMedium:
            Bars(p, 2);
            break;
        case Icon::QualityHigh:
            Bars(p, 3);
            break;
        case Icon::SlowMotion:  // a clock face
            p.Ring(0.5f, 0.5f, 0.32f);
            p.Line(0.5f, 0.5f, 0.5f, 0.28f);
            p.Line(0.5f, 0.5f, 0.66f, 0.6f);
            break;
        case Icon::Record:
            // The red is fixed, but the alpha is still the caller's, so a faded icon stays faded.
            // Coins does the same with its golds.
            p.color = {0.9f, 0.15f, 0.15f, p.color.a};
            p.Disc(0.5f, 0.5f, 0.5f);
            break;
        case Icon::Replay:
            // The arc leaves the top open from 330 to 60 degrees. The arrow sits in that gap, at
            // about 30 degrees on the same circle, and its heading of 120 is the clockwise tangent
            // there, 30 + 90. Moving it means changing the heading too.
            p.Arc(0.5f, 0.52f, 0.28f, 60, 330);
            p.Arrow(0.64f, 0.28f, 120, 0.26f);
            break;
        case Icon::Pause:
            p.Solid(0.28f, 0.22f, 0.42f, 0.78f);
            p.Solid(0.58f, 0.22f, 0.72f, 0.78f);
            break;
        case Icon::Camera:
            p.Box(0.16f, 0.32f, 0.84f, 0.78f);
            p.Line(0.36f, 0.32f, 0.42f, 0.22f);
            p.Line(0.42f, 0.22f, 0.58f, 0.22f);
            p.Line(0.58f, 0.22f, 0.64f, 0.32f);
            p.Ring(0.5f, 0.55f, 0.13f);
            break;
        case Icon::Horn:  // a horn with its sound
            p.Solid(0.16f, 0.4f, 0.32f, 0.6f);
            // The bell starts at the right-hand corners of the solid box, so the two must move
            // together.
            p.Line(0.32f, 0.4f, 0.56f, 0.22f);
            p.Line(0.56f, 0.22f, 0.56f, 0.78f);
            p.Line(0.56f, 0.78f, 0.32f, 0.6f);
            p.width = 0.05f;
            p.Arc(0.6f, 0.5f, 0.14f, 50, 130, 6);
            p.Arc(0.6f, 0.5f, 0.26f, 50, 130, 8);
            break;
        case Icon::Play:
            p.Triangle(0.3f, 0.2f, 0.8f, 0.8f);
            break;
        case Icon::Settings:  // a cog
            p.Ring(0.5f, 0.5f, 0.2f);
            // Eight teeth, 45 degrees apart. They start at 0.24, where the rim's stroke ends:
            // radius 0.2 plus half the width of 0.08.
            for (int i = 0; i < 8; ++i) {
                const float a = kPi / 4 * static_cast<float>(i);
                p.Line(0.5f + 0.24f * std::sin(a), 0.5f - 0.24f * std::cos(a),
                       0.5f + 0.36f * std::sin(a), 0.5f - 0.36f * std::cos(a));
            }
            break;
        case Icon::Shop:  // a cart
            p.Line(0.1f, 0.22f, 0.24f, 0.22f);
            p.Line(0.24f, 0.22f, 0.34f, 0.62f);
            p.Line(0.34f, 0.62f, 0.8f, 0.62f);
            p.Line(0.8f, 0.62f, 0.88f, 0.32f);
            p.Line(0.88f, 0.32f, 0.27f, 0.32f);
            p.Disc(0.38f, 0.8f, 0.14f);
            p.Disc(0.74f, 0.8f, 0.14f);
            break;
        case Icon::Coins:
            p.color = {0.96f, 0.78f, 0.2f, p.color.a};
            p.Disc(0.5f, 0.5f, 0.7f);
            // Markers draw over lines: the inner rim is a darker disc under a smaller one.
            p.color = {0.72f, 0.52f, 0.1f, p.color.a};
            p.Disc(0.5f, 0.5f, 0.46f);
            p.color = {0.96f, 0.78f, 0.2f, p.color.a};
            p.Disc(0.5f, 0.5f, 0.36f);
            break;
        case Icon::Bus:
            p.Box(0.12f, 0.22f, 0.88f, 0.68f);
            p.width = 0.06f;
            p.Line(0.12f, 0.42f, 0.88f, 0.42f);
            for (float x : {0.37f, 0.62f}) p.Line(x, 0.22f, x, 0.42f);
            p.Disc(0.3f, 0.74f, 0.16f);
            p.Disc(0.7f, 0.74f, 0.16f);
            break;
        case Icon::Offers:  // a gift box
            p.Box(0.2f, 0.42f, 0.8f, 0.82f);
            p.Line(0.14f, 0.32f, 0.86f, 0.32f);
            p.Line(0.5f, 0.32f, 0.5f, 0.82f);
            p.width = 0.06f;
            // The loops of the bow mirror each other about x = 0.5, each open in the upper quarter
            // that faces the other.
            p.Arc(0.4f, 0.24f, 0.08f, 90, 360, 10);
            p.Arc(0.6f, 0.24f, 0.08f, 0, 270, 10);
            break;
        case Icon::MoreGames:  // four tiles
            // The tiles are 0.26 wide and leave 0.1 between them, from 0.45 to 0.55.
            for (float x : {0.32f, 0.68f})
                for (float y : {0.32f, 0.68f}) p.Solid(x - 0.13f, y - 0.13f, x + 0.13f, y + 0.13f);
            break;
        case Icon::Star: {
            Vector2 points[10];
            for (int i = 0; i < 10; ++i) {
                const float a = kPi / 5 * static_cast<float>(i);
                // Even points are the tips and odd ones the notches, 36 degrees apart, starting
                // straight up.
                const float r = i % 2 ? 0.17f : 0.38f;
                // The centre is below 0.5 because the star reaches 0.38 up but only about 0.31
                // down; this way it spans 0.16 to 0.85.
                points[i] = {0.5f + r * std::sin(a), 0.54f - r * std::cos(a)};
            }
            p.width = 0.06f;
            for (int i = 0; i < 10; ++i) {
                // The remainder joins the last point to the first and closes the outline.
                const Vector2 a = points[i], b = points[(i + 1) % 10];
                p.Line(a.x, a.y, b.x, b.y);
            }
            break;
        }
        case Icon::Privacy:  // a shield
            p.Line(0.5f, 0.14f, 0.8f, 0.26f);
            p.Line(0.8f, 0.26f, 0.74f, 0.62f);
            p.Line(0.74f, 0.62f, 0.5f, 0.86f);
            p.Line(0.5f, 0.86f, 0.26f, 0.62f);
            p.Line(0.26f, 0.62f, 0.2f, 0.26f);
            p.Line(0.2f, 0.26f, 0.5f, 0.14f);
            break;
        case Icon::Exit:  // a door and the way out
            p.Line(0.52f, 0.16f, 0.2f, 0.16f);
            p.Line(0.2f, 0.16f, 0.2f, 0.84f);
            p.Line(0.2f, 0.84f, 0.52f, 0.84f);
            p.Line(0.4f, 0.5f, 0.72f, 0.5f);
            p.Arrow(0.76f, 0.5f, 90, 0.3f);
            break;
        case Icon::Lock:
            // Ending at 450 rather than 90 carries the sweep over the top; from 270 down to 90 it
            // would pass through the bottom. The arc ends at x 0.33 and 0.67, where the straight
            // sides go on down to the body.
            p.Arc(0.5f, 0.42f, 0.17f, 270, 450, 10);
            p.Line(0.33f, 0.42f, 0.33f, 0.5f);
            p.Line(0.67f, 0.42f, 0.67f, 0.5f);
            p.Solid(0.24f, 0.5f, 0.76f, 0.86f);
            break;
        case Icon::Fold:  // three bars, as a folded strip
            for (float y : {0.3f, 0.5f, 0.7f}) p.Line(0.3f, y, 0.7f, y);
            break;
        case Icon::Back:
            p.Arrow(0.4f, 0.5f, 270, 0.42f);
            p.Line(0.5f, 0.5f, 0.82f, 0.5f);
            break;
    }
}

}  // namespace

VectorPicture IconPicture(Icon icon, Color color) {
    VectorPicture out;
    // The width is not given, so the pen starts at its default.
    Pen pen{out, color};
    Draw(icon, pen);
    return out;
}

bool IconImage::DrawPicture(VectorPicture& out) const {
    // Replaces whatever the picture held, and builds it anew from the present icon and color on
    // each call.
    out = IconPicture(icon, color);
    return true;
}

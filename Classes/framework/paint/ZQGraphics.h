#pragma once
// Pixel work on engine images in RGBA 8888 (4 bytes per pixel, red first, rows of width x 4
// bytes, row 0 first): premultiplying and un-premultiplying alpha, reading and writing one
// pixel, and a scanline flood fill that stops at boundary colours within a tolerance.
//
// A null or empty image is left alone by every function. Main thread or not: the functions
// touch only the image they are given.
#include "engine/base/Types.h"
#include "engine/math/Vec.h"

#include <stack>
#include <vector>

namespace engine {
class Image;
}

class ZQGraphics {
public:
    ZQGraphics() = delete;

    // The fill's pending seeds, last in first out.
    using SeedStack = std::stack<engine::Vec2>;

    // Red, green and blue become c x a / 255, truncated; alpha stays.
    static void blendAlpha(engine::Image* image);
    // Red, green and blue become c x 255 / a, truncated and clamped to 255; alpha stays. A
    // pixel of alpha 0 carries no colour and is left unchanged.
    static void unblendAlpha(engine::Image* image);

    // The pixel at (x, y); transparent black outside the image.
    static engine::Color4B getImagePointColor(engine::Image* image, int x, int y);
    // Writes the pixel at (x, y) to out; false (out untouched) outside the image.
    static bool getImagePointColor(engine::Image* image, int x, int y, engine::Color4B* out);
    // Writes one pixel; false (nothing written) outside the image.
    static bool setImagePointColor(engine::Image* image, int x, int y, const engine::Color4B& color);

    // Colour distance: the sum of the absolute differences of red, green, blue and alpha
    // (0..1020). A pixel is a boundary when its distance to some boundary colour is at most
    // the tolerance.
    //
    // Fills, in place and 4-connected, the region around the seed (clamped into the image):
    // each popped seed fills its row left and right up to the nearest boundary pixels (pixels
    // already of the fill colour do not stop it), then seeds the rows above and below: one
    // seed at the last pixel of every run of pixels that are neither a boundary nor already of
    // the fill colour. Every row and column, the image's border included, fills alike.
    static void fillColor(engine::Image* image, const engine::Vec2& seed, const engine::Color4B& fill,
                          const std::vector<engine::Color4B>& boundaries, int tolerance);
    static void fillColor(engine::Image* image, const engine::Vec2& seed, const engine::Color4B& fill,
                          const engine::Color4B& boundary, int tolerance);
    // The seed search of the fill on row y between xLeft and xRight (clipped to the image);
    // nothing for a row outside the image.
    static void searchNewSeed(engine::Image* image, SeedStack& seeds, int xLeft, int xRight, int y,
                              const engine::Color4B& fill, const std::vector<engine::Color4B>& boundaries,
                              int tolerance);
};

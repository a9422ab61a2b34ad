#!/usr/bin/env python3
"""Writes the pictures of the application shell in the sample pack: the shell's launch
picture, the busy overlay and the loading scene. Run from the repository root; the outputs
are committed, so this is only needed to change them. Pure Python (zlib)."""
import math

from make_sample_art import coverage, rounded_rect, write_png


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def over(dst, src):
    """src over dst, both straight RGBA tuples."""
    sa = src[3] / 255
    da = dst[3] / 255
    out_a = sa + da * (1 - sa)
    if out_a == 0:
        return (0, 0, 0, 0)
    rgb = [(src[i] * sa + dst[i] * da * (1 - sa)) / out_a for i in range(3)]
    return tuple(int(round(c)) for c in rgb) + (int(round(out_a * 255)),)


def gradient(w, h, top, bottom):
    return [[mix(top, bottom, y / (h - 1)) for _ in range(w)] for y in range(h)]


def stamp(rows, x0, y0, alpha, colour):
    """Paints colour through an alpha mask (rows of 0..1) at (x0, y0)."""
    for y, arow in enumerate(alpha):
        for x, a in enumerate(arow):
            if a > 0 and 0 <= y0 + y < len(rows) and 0 <= x0 + x < len(rows[0]):
                rows[y0 + y][x0 + x] = over(rows[y0 + y][x0 + x], colour[:3] + (int(colour[3] * a),))


def nail_shape(w, h):
    def inside(x, y):
        r = w / 2 - 1
        if y < r + 1:
            return ((x - w / 2) / r) ** 2 + ((y - r - 1) / r) ** 2 <= 1
        return 1 <= x <= w - 1 and y <= h - 4 + 3 * ((x - w / 2) / r) ** 2
    return coverage(w, h, inside)


def sparkle(size):
    def inside(x, y):
        px, py = abs(x - size / 2), abs(y - size / 2)
        return px * py <= size * 0.35 and px + py <= size / 2
    return coverage(size, size, inside)


def launch_picture():
    """The shell's launch picture: a rose gradient, five polished nails and sparkles."""
    w, h = 180, 320
    rows = gradient(w, h, (255, 214, 230, 255), (196, 86, 150, 255))
    polishes = [(230, 40, 90, 255), (250, 140, 40, 255), (120, 200, 90, 255), (60, 140, 230, 255), (170, 80, 210, 255)]
    nail = nail_shape(22, 30)
    for i, colour in enumerate(polishes):
        x = 18 + i * 30
        y = 130 - int(12 * math.sin(math.pi * i / 4))
        stamp(rows, x, y, nail, (255, 255, 255, 255))
        stamp(rows, x + 2, y + 2, nail_shape(18, 26), colour)
    card = coverage(140, 40, rounded_rect(140, 40, 14))
    stamp(rows, 20, 220, card, (255, 255, 255, 200))
    for x, y, s in [(30, 40, 14), (140, 60, 10), (90, 30, 8), (150, 190, 12), (24, 280, 10)]:
        stamp(rows, x, y, sparkle(s), (255, 255, 255, 230))
    write_png("Resources/shell/launch.png", w, h, rows)


def busy_overlay():
    """The busy overlay's panel and the ring that spins on it."""
    panel = coverage(120, 120, rounded_rect(120, 120, 24))
    write_png("Resources/game/ui/new_item/loading_bg.png", 120, 120,
              [[(60, 30, 60, int(a * 200)) for a in row] for row in panel])

    def ring(x, y):
        dx, dy = x - 32, y - 32
        r = math.hypot(dx, dy)
        return 20 <= r <= 28 and math.atan2(dy, dx) > -2.2
    alpha = coverage(64, 64, ring)
    write_png("Resources/game/ui/new_item/loading.png", 64, 64,
              [[(255, 150, 200, int(a * 255)) for a in row] for row in alpha])


def main():
    launch_picture()
    busy_overlay()


if __name__ == "__main__":
    main()

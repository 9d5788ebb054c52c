#!/usr/bin/env python3
"""Writes the pictures of the program: the eleven frames of the start-up logo (all of one
size), the about box's picture and the program's icon, as SVG files next to this script
(the icon one folder up). Run it again after changing a drawing."""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 400, 220
FRAMES = 11


def wave_path(x0, x1, y, amp, cycles, upto):
    pts = []
    n = 240
    for i in range(int(n * upto) + 1):
        t = i / n
        env = math.sin(math.pi * t) ** 0.7
        x = x0 + (x1 - x0) * t
        v = y - amp * env * math.sin(2 * math.pi * cycles * t) * (0.6 + 0.4 * math.sin(2 * math.pi * 3 * t))
        pts.append(f"{x:.1f},{v:.1f}")
    return " ".join(pts)


def frame(k):
    progress = k / (FRAMES - 1)
    title_opacity = max(0.0, min(1.0, (progress - 0.3) / 0.5))
    glow = 0.25 + 0.5 * progress
    body = [
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">',
        '<defs><linearGradient id="bg" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#0b1a2e"/><stop offset="1" stop-color="#16365c"/></linearGradient></defs>',
        f'<rect width="{W}" height="{H}" fill="url(#bg)"/>',
    ]
    # Rings of sound spreading around a point: the program's 3D side.
    for r in range(1, 5):
        rr = 18 * r + 40 * progress
        op = max(0.0, 0.5 - 0.1 * r) * progress
        body.append(f'<circle cx="60" cy="95" r="{rr:.1f}" fill="none" stroke="#6fc3ff" stroke-opacity="{op:.2f}" stroke-width="2"/>')
    body.append(f'<circle cx="60" cy="95" r="9" fill="#f5c542" fill-opacity="{glow:.2f}"/>')
    if progress > 0:
        body.append(f'<polyline points="{wave_path(30, 370, 95, 42, 9, progress)}" fill="none" stroke="#00ff80" stroke-width="2.2"/>')
    body.append(f'<text x="200" y="168" font-family="Liberation Sans, Arial" font-size="34" font-weight="bold" '
                f'text-anchor="middle" fill="#ffffff" fill-opacity="{title_opacity:.2f}">Velar Studio</text>')
    body.append(f'<text x="200" y="196" font-family="Liberation Sans, Arial" font-size="14" text-anchor="middle" '
                f'fill="#9fc9ef" fill-opacity="{title_opacity:.2f}">Version 1.2 Beta</text>')
    body.append('</svg>\n')
    return "".join(body)


def about_picture():
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="120" height="150" viewBox="0 0 120 150">'
            '<rect width="120" height="150" rx="6" fill="#0b1a2e"/>'
            + ''.join(f'<circle cx="60" cy="62" r="{14 * r}" fill="none" stroke="#6fc3ff" stroke-opacity="{0.6 - 0.12 * r:.2f}" stroke-width="2"/>'
                      for r in range(1, 5))
            + '<ellipse cx="60" cy="64" rx="17" ry="21" fill="#f1d3b3"/>'
            + '<path d="M42 64h-5M78 64h5" stroke="#f1d3b3" stroke-width="5" stroke-linecap="round"/>'
            + f'<polyline points="{wave_path(8, 112, 125, 12, 6, 1.0)}" fill="none" stroke="#00ff80" stroke-width="2"/>'
            + '</svg>\n')


def icon():
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">'
            '<rect x="2" y="2" width="60" height="60" rx="12" fill="#0b1a2e"/>'
            '<circle cx="32" cy="32" r="22" fill="none" stroke="#6fc3ff" stroke-opacity="0.45" stroke-width="3"/>'
            '<circle cx="32" cy="32" r="12" fill="none" stroke="#6fc3ff" stroke-opacity="0.7" stroke-width="3"/>'
            f'<polyline points="{wave_path(6, 58, 32, 16, 4, 1.0)}" fill="none" stroke="#00ff80" stroke-width="3.5"/>'
            '</svg>\n')


def main():
    for k in range(FRAMES):
        with open(os.path.join(HERE, f"logo1_{k}.svg"), "w", encoding="utf-8") as f:
            f.write(frame(k))
    with open(os.path.join(HERE, "logo2.svg"), "w", encoding="utf-8") as f:
        f.write(about_picture())
    with open(os.path.join(HERE, "..", "velar-studio.svg"), "w", encoding="utf-8") as f:
        f.write(icon())


if __name__ == "__main__":
    main()

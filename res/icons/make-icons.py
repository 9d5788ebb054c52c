#!/usr/bin/env python3
"""Writes the toolbar icons of the editor as small SVG files (16 x 16 units).

Run it again after changing a shape; the SVG files are kept in the repository so the
build needs no Python.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

INK = "#1d2b3a"
BLUE = "#2f6fb3"
GREEN = "#2e9e5b"
RED = "#c8362f"
PAPER = "#fdfdf8"
GOLD = "#d9a21b"


def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
            + body + '</svg>\n')


def page(extra=""):
    return (f'<path d="M3 1.5h6.5l3.5 3.5v9.5h-10z" fill="{PAPER}" stroke="{INK}"/>'
            f'<path d="M9.5 1.5v3.5h3.5" fill="none" stroke="{INK}"/>' + extra)


def wave(color=BLUE, y=9, amp=3, x0=1.5, x1=14.5):
    pts = []
    import math
    n = 24
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i / n
        pts.append(f"{x:.2f},{y - amp * math.sin(i / n * 4 * math.pi):.2f}")
    return f'<polyline points="{" ".join(pts)}" fill="none" stroke="{color}" stroke-width="1.3"/>'


def magnifier(sign, axis):
    body = (f'<circle cx="6.5" cy="6.5" r="4.5" fill="{PAPER}" stroke="{INK}" stroke-width="1.3"/>'
            f'<path d="M10 10l4.5 4.5" stroke="{INK}" stroke-width="2" stroke-linecap="round"/>')
    if sign in "+f":
        body += f'<path d="M4 6.5h5M6.5 4v5" stroke="{BLUE}" stroke-width="1.4"/>'
    else:
        body += f'<path d="M4 6.5h5" stroke="{BLUE}" stroke-width="1.4"/>'
    if sign == "f":
        body += f'<circle cx="6.5" cy="6.5" r="2.9" fill="none" stroke="{BLUE}" stroke-width="0.8"/>'
    if axis == "t":
        body += f'<path d="M0.5 15h7" stroke="{GREEN}" stroke-width="1.2"/><path d="M0.5 15l2-1.5v3z" fill="{GREEN}"/><path d="M7.5 15l-2-1.5v3z" fill="{GREEN}"/>'
    else:
        body += f'<path d="M15 0.5v7" stroke="{GREEN}" stroke-width="1.2"/><path d="M15 0.5l-1.5 2h3z" fill="{GREEN}"/><path d="M15 7.5l-1.5-2h3z" fill="{GREEN}"/>'
    return svg(body)


def windows(kind):
    w = lambda x, y, a, b, fill=PAPER: (f'<rect x="{x}" y="{y}" width="{a}" height="{b}" fill="{fill}" stroke="{INK}"/>'
                                         f'<rect x="{x}" y="{y}" width="{a}" height="2" fill="{BLUE}"/>')
    if kind == "new":
        return svg(w(1.5, 3.5, 10, 9) + f'<path d="M12.5 0.5v6M9.5 3.5h6" stroke="{GREEN}" stroke-width="1.6"/>')
    if kind == "cascade":
        return svg(w(1.5, 1.5, 9, 7) + w(3.5, 4.5, 9, 7) + w(5.5, 7.5, 9, 7))
    if kind == "tile":
        return svg(w(0.5, 1.5, 7, 13) + w(8.5, 1.5, 7, 13))
    if kind == "close":
        return svg(w(1.5, 2.5, 13, 11) + f'<path d="M5 6.5l6 5M11 6.5l-6 5" stroke="{RED}" stroke-width="1.6"/>')
    if kind == "next":
        return svg(w(1.5, 2.5, 13, 11) + f'<path d="M4 9h6" stroke="{INK}" stroke-width="1.4"/><path d="M13 9l-3.5-3v6z" fill="{INK}"/>')
    if kind == "previous":
        return svg(w(1.5, 2.5, 13, 11) + f'<path d="M6 9h6" stroke="{INK}" stroke-width="1.4"/><path d="M3 9l3.5-3v6z" fill="{INK}"/>')
    raise ValueError(kind)


def meter(label):
    return svg(f'<rect x="0.5" y="2.5" width="15" height="11" rx="1.5" fill="#10202c" stroke="{INK}"/>'
               f'<rect x="2" y="9" width="3" height="3" fill="{GREEN}"/><rect x="6" y="7" width="3" height="5" fill="{GOLD}"/>'
               f'<rect x="10" y="5" width="3" height="7" fill="{RED}"/>'
               f'<text x="8" y="6.2" font-family="Liberation Sans, Arial" font-size="4.6" text-anchor="middle" fill="#ffffff">{label}</text>')


def text_icon(label, color=INK):
    return svg(f'<rect x="0.5" y="2.5" width="15" height="11" rx="1.5" fill="{PAPER}" stroke="{INK}"/>'
               f'<text x="8" y="11" font-family="Liberation Sans, Arial" font-weight="bold" font-size="7.5" text-anchor="middle" fill="{color}">{label}</text>')


def head(extra):
    return svg(f'<ellipse cx="8" cy="8.5" rx="4.5" ry="5.5" fill="#f1d3b3" stroke="{INK}"/>'
               f'<path d="M3.5 8.5h-1.3M12.5 8.5h1.3" stroke="{INK}" stroke-width="1.6"/>' + extra)


ICONS = {
    "file-new": svg(page(f'<path d="M11.5 9v5M9 11.5h5" stroke="{GREEN}" stroke-width="1.6"/>')),
    "file-open": svg(f'<path d="M1.5 3.5h4l1.5 1.5h6.5v8.5h-12z" fill="{GOLD}" stroke="{INK}"/>'
                     f'<path d="M3 13.5l2.5-6h10l-2.5 6z" fill="#f4cf6a" stroke="{INK}"/>'),
    "file-save": svg(f'<rect x="1.5" y="1.5" width="13" height="13" rx="1" fill="{BLUE}" stroke="{INK}"/>'
                     f'<rect x="4" y="1.5" width="8" height="5" fill="{PAPER}" stroke="{INK}"/>'
                     f'<rect x="4" y="9.5" width="8" height="5" fill="#dfe7ef" stroke="{INK}"/>'
                     f'<rect x="9.5" y="2.5" width="1.5" height="3" fill="{INK}"/>'),
    "file-properties": svg(page(wave(BLUE, 9, 2.2, 4, 12) + f'<path d="M4.5 12.5h7" stroke="{INK}"/>')),
    "edit-undo": svg(f'<path d="M5 4.5h5a4 4 0 0 1 0 8h-5" fill="none" stroke="{BLUE}" stroke-width="1.8"/>'
                     f'<path d="M1 4.5l4.5-3.5v7z" fill="{BLUE}"/>'),
    "edit-redo": svg(f'<path d="M11 4.5h-5a4 4 0 0 0 0 8h5" fill="none" stroke="{BLUE}" stroke-width="1.8"/>'
                     f'<path d="M15 4.5l-4.5-3.5v7z" fill="{BLUE}"/>'),
    "edit-cut": svg(f'<circle cx="4.5" cy="12" r="2.3" fill="none" stroke="{INK}" stroke-width="1.3"/>'
                    f'<circle cx="11.5" cy="12" r="2.3" fill="none" stroke="{INK}" stroke-width="1.3"/>'
                    f'<path d="M6 10.3l6-9M10 10.3l-6-9" stroke="{INK}" stroke-width="1.3"/>'),
    "edit-copy": svg(f'<rect x="1.5" y="1.5" width="8" height="10" fill="{PAPER}" stroke="{INK}"/>'
                     f'<rect x="6.5" y="4.5" width="8" height="10" fill="{PAPER}" stroke="{INK}"/>' + wave(BLUE, 9.5, 1.8, 7.5, 13.5)),
    "edit-paste": svg(f'<rect x="2.5" y="2.5" width="10" height="12" rx="1" fill="{GOLD}" stroke="{INK}"/>'
                      f'<rect x="5" y="1.5" width="5" height="2.5" fill="{INK}"/>'
                      f'<rect x="6.5" y="6.5" width="8" height="8" fill="{PAPER}" stroke="{INK}"/>' + wave(BLUE, 10.5, 1.8, 7.5, 13.5)),

    "record": svg(f'<circle cx="8" cy="8" r="5.5" fill="{RED}" stroke="{INK}"/>'),
    "play": svg(f'<path d="M4 2.5l9 5.5-9 5.5z" fill="{GREEN}" stroke="{INK}" stroke-linejoin="round"/>'),
    "play-looped": svg(f'<path d="M3 3.5l6.5 4-6.5 4z" fill="{GREEN}" stroke="{INK}" stroke-linejoin="round"/>'
                       f'<path d="M12 3.5a3.5 4.5 0 1 1 -2 8" fill="none" stroke="{BLUE}" stroke-width="1.4"/>'
                       f'<path d="M12 1.5v4h-3" fill="none" stroke="{BLUE}" stroke-width="1.2"/>'),
    "play-to-end": svg(f'<path d="M2.5 2.5l8 5.5-8 5.5z" fill="{GREEN}" stroke="{INK}" stroke-linejoin="round"/>'
                       f'<rect x="11.5" y="2.5" width="2" height="11" fill="{INK}"/>'),
    "stop": svg(f'<rect x="3" y="3" width="10" height="10" fill="{INK}"/>'),
    "pause": svg(f'<rect x="3.5" y="2.5" width="3" height="11" fill="{INK}"/><rect x="9.5" y="2.5" width="3" height="11" fill="{INK}"/>'),
    "rewind": svg(f'<path d="M8 3v10l-6.5-5z" fill="{INK}"/><path d="M15 3v10l-6.5-5z" fill="{INK}"/>'),
    "forward": svg(f'<path d="M1 3v10l6.5-5z" fill="{INK}"/><path d="M8 3v10l6.5-5z" fill="{INK}"/>'),
    "go-start": svg(f'<rect x="2" y="3" width="2" height="10" fill="{INK}"/><path d="M14 3v10l-9-5z" fill="{INK}"/>'),
    "go-end": svg(f'<rect x="12" y="3" width="2" height="10" fill="{INK}"/><path d="M2 3v10l9-5z" fill="{INK}"/>'),

    "zoom-time-in": magnifier("+", "t"),
    "zoom-time-in-full": magnifier("f", "t"),
    "zoom-time-out": magnifier("-", "t"),
    "zoom-level-in": magnifier("+", "l"),
    "zoom-level-in-full": magnifier("f", "l"),
    "zoom-level-out": magnifier("-", "l"),
    "zoom-selection": svg(f'<rect x="4" y="1.5" width="8" height="13" fill="#b9cbe6" stroke="none"/>' + wave(INK, 8, 4)
                          + f'<path d="M4 1.5v13M12 1.5v13" stroke="{BLUE}" stroke-width="1.2"/>'),
    "zoom-user": svg(f'<circle cx="6.5" cy="6.5" r="4.5" fill="{PAPER}" stroke="{INK}" stroke-width="1.3"/>'
                     f'<path d="M10 10l4.5 4.5" stroke="{INK}" stroke-width="2" stroke-linecap="round"/>'
                     f'<text x="6.5" y="8.8" font-family="Liberation Sans, Arial" font-weight="bold" font-size="6.5" text-anchor="middle" fill="{BLUE}">?</text>'),
    "zoom-default": svg(f'<rect x="0.5" y="2.5" width="15" height="11" fill="{PAPER}" stroke="{INK}"/>' + wave(BLUE, 8, 3.5, 1.5, 14.5)),

    "view-time-zoom-in": magnifier("+", "t"),
    "view-time-zoom-out": magnifier("-", "t"),
    "view-level-zoom-in": magnifier("+", "l"),
    "view-level-zoom-out": magnifier("-", "l"),
    "view-zoomer": svg(f'<path d="M2 14L14 2M2 14h5M2 14v-5M14 2h-5M14 2v5" fill="none" stroke="{INK}" stroke-width="1.4"/>'),

    "window-new": windows("new"),
    "window-cascade": windows("cascade"),
    "window-tile": windows("tile"),
    "window-close": windows("close"),
    "window-next": windows("next"),
    "window-previous": windows("previous"),

    "sound3d-user": head(f'<circle cx="13" cy="3" r="2" fill="{GREEN}" stroke="{INK}" stroke-width="0.7"/>'
                         f'<path d="M1 2.5c2-1 4 1 5 0" fill="none" stroke="{BLUE}"/>'),
    "sound3d-system": head(''.join(f'<circle cx="{x}" cy="{y}" r="1.1" fill="{BLUE}"/>'
                                   for x, y in [(1.5, 1.5), (8, 1), (14.5, 1.5), (1, 15), (15, 15)])),

    "format-sample": text_icon("#"),
    "format-time": svg(f'<circle cx="8" cy="8" r="6.5" fill="{PAPER}" stroke="{INK}"/>'
                       f'<path d="M8 3.5v4.5l3 2" fill="none" stroke="{INK}" stroke-width="1.3"/>'),
    "format-second": text_icon("s", BLUE),
    "meter-30": meter("30"),
    "meter-60": meter("60"),
    "meter-90": meter("90"),
    "meter-absolute": meter("abs"),

    "scheme-color": svg(f'<path d="M8 1.5a6.5 6.5 0 1 0 0 13c1.5 0 1.5-1.5 0.8-2.3-0.8-0.9 0-2.2 1.2-2.2h2.2a2.3 2.3 0 0 0 2.3-2.3'
                        f'c0-3.4-2.9-6.2-6.5-6.2z" fill="{PAPER}" stroke="{INK}"/>'
                        f'<circle cx="4.5" cy="7" r="1.3" fill="{RED}"/><circle cx="7" cy="4.2" r="1.3" fill="{GOLD}"/>'
                        f'<circle cx="10.5" cy="4.8" r="1.3" fill="{GREEN}"/><circle cx="5" cy="10.5" r="1.3" fill="{BLUE}"/>'),
    "scheme-save": svg(f'<rect x="1.5" y="1.5" width="13" height="13" rx="1" fill="{BLUE}" stroke="{INK}"/>'
                       f'<rect x="4" y="1.5" width="8" height="5" fill="{PAPER}" stroke="{INK}"/>'
                       f'<circle cx="8" cy="11" r="2" fill="{GOLD}" stroke="{INK}" stroke-width="0.7"/>'),
    "scheme-delete": svg(f'<path d="M3.5 4.5h9l-1 10h-7z" fill="{PAPER}" stroke="{INK}"/>'
                         f'<path d="M2 4.5h12M6 2.5h4" stroke="{INK}" stroke-width="1.3"/>'
                         f'<path d="M6.5 7v5M9.5 7v5" stroke="{RED}" stroke-width="1.2"/>'),
}


def main():
    for name, text in ICONS.items():
        with open(os.path.join(HERE, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes logo.wav, the short chime of the start-up logo: a rising three-note arpeggio with
soft bell partials, 1.4 seconds of 22,050 Hz 16-bit mono."""
import math
import os
import struct
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
RATE = 22050
SECONDS = 1.4
NOTES = [(0.00, 523.25), (0.16, 659.25), (0.32, 783.99), (0.48, 1046.50)]


def sample(t):
    v = 0.0
    for start, f in NOTES:
        if t < start:
            continue
        u = t - start
        env = min(1.0, u / 0.005) * math.exp(-u * 3.2)
        v += env * (math.sin(2 * math.pi * f * u) + 0.35 * math.sin(2 * math.pi * 2.76 * f * u) * math.exp(-u * 6))
    fade = min(1.0, (SECONDS - t) / 0.15)
    return 0.22 * v * fade


def main():
    n = int(RATE * SECONDS)
    frames = b"".join(struct.pack("<h", max(-32768, min(32767, round(32767 * sample(i / RATE))))) for i in range(n))
    with wave.open(os.path.join(HERE, "..", "logo.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


if __name__ == "__main__":
    main()

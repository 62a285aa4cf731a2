#!/usr/bin/python3
"""The lines of bench/diagram_bench.cpp's full Skew-T drawn by matplotlib's Agg
backend at 1920 x 1080, for comparison: background with labels, three
soundings of 150 levels with barbs, and a hodograph. Prints ms per frame."""
import math
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

W, H = 1920, 1080
LOWER, UPPER = 1050.0, 100.0
ZMAX, XRANGE, CT, CA, SKEW = 23.8, 30.0, -43.65, 0.54, 0.91955
S = ZMAX / math.log10(UPPER / LOWER)
A = CA * S / CT
B = round((XRANGE / 4 + 50 * A - math.log10(500 / LOWER) * S * SKEW) / 5) * 5


def xy(t, p):
    z = np.log10(np.asarray(p) / LOWER) * S
    return W * (A * np.asarray(t) + B + z * SKEW) / XRANGE, H * (ZMAX - z) / ZMAX


def frame(ax):
    ax.clear()
    ax.set_xlim(0, W)
    ax.set_ylim(H, 0)
    ax.axis("off")
    for t in range(-250, 81, 10):
        x, y = xy([t, t], [LOWER, UPPER])
        ax.plot(x, y, color="darkred", lw=2 if t == 0 else 1)
    isobars = [1000, 900, 800, 700, 600, 500, 400, 300, 200]
    for p in isobars:
        _, y = xy(0, p)
        ax.plot([0, W], [y, y], color="red", lw=1)
        ax.text(40, y, f"{p:4d}", va="center", fontsize=8)
    dry = np.array([1100, 1000, 900, 800, 700, 600, 500, 400, 300, 275, 250, 225, 200, 175, 150, 125, 100, 75])
    for i in range(20):
        th = 248.15 + 10 * i
        x, y = xy((dry / 1000) ** 0.286 * th - 273.15, dry)
        ax.plot(x, y, color="brown", lw=1)
    moist = np.array([1000, 950, 900, 850, 800, 750, 700, 650, 600, 550, 500, 450, 400, 375, 350, 325, 300, 275,
                      250, 225, 200, 175, 150, 125, 100, 75])
    for i in range(16):
        x, y = xy(-30 + 5 * i - 60 * np.log(1000 / moist), moist)
        ax.plot(x, y, color="green", lw=1)
    for t in range(-90, 71, 10):
        x, y = xy(t, 400)
        ax.text(x, y, "00" if t == 0 else str(t), ha="center", va="center", fontsize=8,
                bbox=dict(facecolor="white", edgecolor="none", pad=0))
    for fl in range(0, 500, 50):
        ax.text(5, H - fl * 2, f"{fl:3d}", fontsize=8)
        ax.text(W - 20, H - fl * 2, f"{fl // 50:2d}", fontsize=8)
    p = 1000.0 - np.arange(150) * 6.0
    for k in range(1, 4):
        t = 20.0 + 3 * k - 75.0 * np.log(1000.0 / p)
        x, y = xy(t, p)
        ax.plot(x, y, lw=2)
        x, y = xy(t - 3 - (np.arange(150) % 7), p)
        ax.plot(x, y, lw=1, ls=":")
        _, yb = xy(0, p)
        dd = np.radians((200 + np.arange(150) * 2) % 360)
        ff = 5 + np.arange(150) // 2
        ax.barbs(np.full(150, W - 96 * (k + 1) + 20), yb, -ff * np.sin(dd), -ff * np.cos(dd), length=5)
    for r in range(10, 130, 10):
        ax.add_patch(plt.Circle((150, 150), 148 * r / 120, fill=False, lw=1))
    ax.plot([0, 300], [150, 150], lw=1)
    ax.plot([150, 150], [0, 300], lw=1)
    ax.plot(150 + 150 * ff * np.sin(dd) / 120, 150 - 150 * ff * np.cos(dd) / 120, lw=2)


def main():
    fig = plt.figure(figsize=(W / 96, H / 96), dpi=96)
    ax = fig.add_axes([0, 0, 1, 1])
    frame(ax)
    fig.canvas.draw()
    n = 10
    start = time.perf_counter()
    for _ in range(n):
        frame(ax)
        fig.canvas.draw()
    print(f"matplotlib Agg full Skew-T 1920x1080: {(time.perf_counter() - start) / n * 1000:.1f} ms per frame")


if __name__ == "__main__":
    main()

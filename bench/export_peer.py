#!/usr/bin/env python3
"""A plain Python + OpenCV loop doing what `quadlift --export-panels` does for
pages whose marks are saved beside them: check the marks are of this page,
decode, rescale to the working width, straighten each marked panel, scale it
to 1080 tall and write it as JPEG, numbered on from 1.

    python3 export_peer.py --out FOLDER PAGE...
"""
import hashlib
import json
import math
import os
import sys

import cv2
import numpy as np


def working_pixel(value, file_side, working_side):
    at = (value + 0.5) * working_side / file_side - 0.5
    at = min(max(at, -1.0), float(working_side))
    return min(max(int(round(at)), 0), working_side - 1)


def sorted_corners(points):
    cx = np.float32(sum(p[0] for p in points)) / np.float32(4)
    cy = np.float32(sum(p[1] for p in points)) / np.float32(4)
    ordered = sorted(points, key=lambda p: math.atan2(p[1] - cy, p[0] - cx))
    first = min(range(4), key=lambda k: ordered[k][0] + ordered[k][1])
    return ordered[first:] + ordered[:first]


def edge(a, b):
    dx, dy = np.float32(a[0] - b[0]), np.float32(a[1] - b[1])
    return np.sqrt(np.float32(dx * dx + dy * dy))


def straightened(page, corners):
    p = sorted_corners(corners)
    width = int((edge(p[1], p[0]) + edge(p[3], p[2])) / np.float32(2))
    height = int((edge(p[2], p[1]) + edge(p[0], p[3])) / np.float32(2))
    height = (height + 99) // 100 * 100
    source = np.array(p, dtype=np.float32)
    target = np.array([[0, 0], [width - 1, 0], [width - 1, height - 1], [0, height - 1]], dtype=np.float32)
    warped = cv2.warpPerspective(page, cv2.getPerspectiveTransform(source, target), (width, height))
    return cv2.resize(warped, (int(width * (1080.0 / height)), 1080), interpolation=cv2.INTER_CUBIC)


def main(argv):
    out = argv[argv.index("--out") + 1]
    pages = [a for a in argv[1:] if a not in ("--out", out)]
    os.makedirs(out, exist_ok=True)
    number = 1
    for path in pages:
        with open(path, "rb") as f:
            data = f.read()
        with open(path + ".quadlift.json") as f:
            marks = json.load(f)
        if marks["page"]["sha256"] != hashlib.sha256(data).hexdigest():
            sys.exit(path + ": the marks are of another page")
        page = cv2.imread(path)
        h, w = page.shape[:2]
        working_width = marks["working_width"]
        working_height = int(h * (working_width / w))
        working = cv2.resize(page, (working_width, working_height), interpolation=cv2.INTER_CUBIC)
        for panel in marks["panels"]:
            corners = [(working_pixel(x, w, working_width), working_pixel(y, h, working_height)) for x, y in panel]
            ok, jpeg = cv2.imencode(".jpg", straightened(working, corners), [cv2.IMWRITE_JPEG_QUALITY, 95])
            with open(os.path.join(out, "panel_%03d.jpg" % number), "wb") as f:
                f.write(jpeg.tobytes())
            number += 1


if __name__ == "__main__":
    main(sys.argv)

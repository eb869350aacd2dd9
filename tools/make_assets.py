#!/usr/bin/env python3
"""Makes the placeholder images of the asset pack.

For every image that an editor file (assets/**/*.csb) names, in a sprite's "image" or in an
"image" track, and that the game's file lookup would not find, it writes a PNG of the size the
editor file gives that sprite (64x64 when it gives none): a box in a colour derived from the
image's name, a darker 2-pixel border and the image's name written on it. It also makes the images
listed in tools/shared_images.json (images that code names, not editor files).

The same input always gives the same bytes. Nothing is written outside the asset folder.
Only the Python 3 standard library is used.

Usage: tools/make_assets.py [--force] [--assets DIR]
  --force   rewrite every image, even those that exist
  --assets  the asset folder (default: assets/ beside tools/)
"""

import argparse
import colorsys
import hashlib
import json
import os
import struct
import sys
import zlib

# The game's file lookup: a name as given under the asset root, then under each search path.
SEARCH_PATHS = ["Armature", "misc", "scenes", "sounds", "adLoading"]
DEFAULT_SIZE = (64, 64)
MAX_SIDE = 4096
MAX_NODE_DEPTH = 64
BORDER = 2

# A 5x7 pixel font: seven rows of five columns, "#" lit.
FONT = {
    "A": ".###.|#...#|#...#|#####|#...#|#...#|#...#",
    "B": "####.|#...#|#...#|####.|#...#|#...#|####.",
    "C": ".###.|#...#|#....|#....|#....|#...#|.###.",
    "D": "####.|#...#|#...#|#...#|#...#|#...#|####.",
    "E": "#####|#....|#....|####.|#....|#....|#####",
    "F": "#####|#....|#....|####.|#....|#....|#....",
    "G": ".###.|#...#|#....|#.###|#...#|#...#|.####",
    "H": "#...#|#...#|#...#|#####|#...#|#...#|#...#",
    "I": ".###.|..#..|..#..|..#..|..#..|..#..|.###.",
    "J": "..###|...#.|...#.|...#.|...#.|#..#.|.##..",
    "K": "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#",
    "L": "#....|#....|#....|#....|#....|#....|#####",
    "M": "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#",
    "N": "#...#|#...#|##..#|#.#.#|#..##|#...#|#...#",
    "O": ".###.|#...#|#...#|#...#|#...#|#...#|.###.",
    "P": "####.|#...#|#...#|####.|#....|#....|#....",
    "Q": ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#",
    "R": "####.|#...#|#...#|####.|#.#..|#..#.|#...#",
    "S": ".####|#....|#....|.###.|....#|....#|####.",
    "T": "#####|..#..|..#..|..#..|..#..|..#..|..#..",
    "U": "#...#|#...#|#...#|#...#|#...#|#...#|.###.",
    "V": "#...#|#...#|#...#|#...#|#...#|.#.#.|..#..",
    "W": "#...#|#...#|#...#|#.#.#|#.#.#|#.#.#|.#.#.",
    "X": "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#",
    "Y": "#...#|#...#|.#.#.|..#..|..#..|..#..|..#..",
    "Z": "#####|....#|...#.|..#..|.#...|#....|#####",
    "a": ".....|.....|.###.|....#|.####|#...#|.####",
    "b": "#....|#....|#.##.|##..#|#...#|#...#|####.",
    "c": ".....|.....|.###.|#....|#....|#...#|.###.",
    "d": "....#|....#|.##.#|#..##|#...#|#...#|.####",
    "e": ".....|.....|.###.|#...#|#####|#....|.###.",
    "f": "..##.|.#..#|.#...|###..|.#...|.#...|.#...",
    "g": ".....|.####|#...#|#...#|.####|....#|.###.",
    "h": "#....|#....|#.##.|##..#|#...#|#...#|#...#",
    "i": "..#..|.....|.##..|..#..|..#..|..#..|.###.",
    "j": "...#.|.....|..##.|...#.|...#.|#..#.|.##..",
    "k": "#....|#....|#..#.|#.#..|##...|#.#..|#..#.",
    "l": ".##..|..#..|..#..|..#..|..#..|..#..|.###.",
    "m": ".....|.....|##.#.|#.#.#|#.#.#|#...#|#...#",
    "n": ".....|.....|#.##.|##..#|#...#|#...#|#...#",
    "o": ".....|.....|.###.|#...#|#...#|#...#|.###.",
    "p": ".....|.....|####.|#...#|####.|#....|#....",
    "q": ".....|.....|.##.#|#..##|.####|....#|....#",
    "r": ".....|.....|#.##.|##..#|#....|#....|#....",
    "s": ".....|.....|.###.|#....|.###.|....#|####.",
    "t": ".#...|.#...|###..|.#...|.#...|.#..#|..##.",
    "u": ".....|.....|#...#|#...#|#...#|#..##|.##.#",
    "v": ".....|.....|#...#|#...#|#...#|.#.#.|..#..",
    "w": ".....|.....|#...#|#...#|#.#.#|#.#.#|.#.#.",
    "x": ".....|.....|#...#|.#.#.|..#..|.#.#.|#...#",
    "y": ".....|.....|#...#|#...#|.####|....#|.###.",
    "z": ".....|.....|#####|...#.|..#..|.#...|#####",
    "0": ".###.|#...#|#..##|#.#.#|##..#|#...#|.###.",
    "1": "..#..|.##..|..#..|..#..|..#..|..#..|.###.",
    "2": ".###.|#...#|....#|...#.|..#..|.#...|#####",
    "3": "#####|...#.|..#..|...#.|....#|#...#|.###.",
    "4": "...#.|..##.|.#.#.|#..#.|#####|...#.|...#.",
    "5": "#####|#....|####.|....#|....#|#...#|.###.",
    "6": "..##.|.#...|#....|####.|#...#|#...#|.###.",
    "7": "#####|....#|...#.|..#..|.#...|.#...|.#...",
    "8": ".###.|#...#|#...#|.###.|#...#|#...#|.###.",
    "9": ".###.|#...#|#...#|.####|....#|...#.|.##..",
    ".": ".....|.....|.....|.....|.....|.##..|.##..",
    "_": ".....|.....|.....|.....|.....|.....|#####",
    "-": ".....|.....|.....|#####|.....|.....|.....",
    "/": "....#|....#|...#.|..#..|.#...|#....|#....",
    "(": "...#.|..#..|.#...|.#...|.#...|..#..|...#.",
    ")": ".#...|..#..|...#.|...#.|...#.|..#..|.#...",
    "!": "..#..|..#..|..#..|..#..|..#..|.....|..#..",
    "?": ".###.|#...#|....#|...#.|..#..|.....|..#..",
    ":": ".....|.##..|.##..|.....|.##..|.##..|.....",
    "+": ".....|..#..|..#..|#####|..#..|..#..|.....",
    " ": ".....|.....|.....|.....|.....|.....|.....",
}
UNKNOWN_GLYPH = "#####|#...#|#...#|#...#|#...#|#...#|#####"
GLYPH_W, GLYPH_H = 5, 7
CELL_W, CELL_H = GLYPH_W + 1, GLYPH_H + 1
MAX_TEXT_SCALE = 4


class AssetError(Exception):
    """A bad editor file or list; the message names the file and the fault."""


# ---- PNG ----------------------------------------------------------------------------------

def png_bytes(width, height, pixels):
    """An 8-bit RGBA PNG; `pixels` is a bytearray of width * height * 4."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    stride = width * 4
    raw = b"".join(b"\x00" + bytes(pixels[y * stride:(y + 1) * stride]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = bytearray(width * height * 4)

    def fill(self, x0, y0, x1, y1, rgba):
        x0, y0 = max(0, x0), max(0, y0)
        x1, y1 = min(self.width, x1), min(self.height, y1)
        if x0 >= x1:
            return
        row = bytes(rgba) * (x1 - x0)
        for y in range(y0, y1):
            start = (y * self.width + x0) * 4
            self.pixels[start:start + len(row)] = row

    def text(self, lines, scale, rgba, clip):
        """Draws lines of text centred in the clip box (x0, y0, x1, y1), cut to that box."""
        cx0, cy0, cx1, cy1 = clip
        block_h = len(lines) * CELL_H * scale - scale
        y = cy0 + (cy1 - cy0 - block_h) // 2
        for line in lines:
            line_w = len(line) * CELL_W * scale - scale
            x = cx0 + (cx1 - cx0 - line_w) // 2
            for ch in line:
                rows = FONT.get(ch, UNKNOWN_GLYPH).split("|")
                for gy, bits in enumerate(rows):
                    for gx, bit in enumerate(bits):
                        if bit != "#":
                            continue
                        px, py = x + gx * scale, y + gy * scale
                        self.fill(max(px, cx0), max(py, cy0), min(px + scale, cx1),
                                  min(py + scale, cy1), rgba)
                x += CELL_W * scale
            y += CELL_H * scale


def colour_of(name):
    """A bright colour that depends only on the name."""
    digest = hashlib.sha256(name.encode("utf-8")).digest()
    hue = int.from_bytes(digest[:4], "big") / 2 ** 32
    saturation = 0.45 + digest[4] / 255 * 0.25
    r, g, b = colorsys.hsv_to_rgb(hue, saturation, 0.92)
    return tuple(int(round(c * 255)) for c in (r, g, b))


def layout_text(label, inner_w, inner_h):
    """(lines, scale): one line as large as fits, else wrapped lines at scale 1 (then clipped)."""
    if not label or inner_w <= 0 or inner_h <= 0:
        return [], 1
    line_w = len(label) * CELL_W - 1
    scale = min(MAX_TEXT_SCALE, inner_w // line_w, (inner_h + 1) // CELL_H)
    if scale >= 1:
        return [label], scale
    per_line = max(1, (inner_w + 1) // CELL_W)
    lines = [label[i:i + per_line] for i in range(0, len(label), per_line)]
    max_lines = max(1, (inner_h + 1) // CELL_H)
    return lines[:max_lines], 1


def draw_image(name, width, height, style="label", colour=None):
    """The placeholder for image `name` as PNG bytes."""
    canvas = Canvas(width, height)
    rgb = tuple(colour) if colour else colour_of(name)
    if style == "solid":
        canvas.fill(0, 0, width, height, rgb + (255,))
    elif style == "dot":
        # A round particle texture: opaque disc, soft edge, transparent corners.
        radius = min(width, height) / 2
        for y in range(height):
            for x in range(width):
                d = ((x + 0.5 - width / 2) ** 2 + (y + 0.5 - height / 2) ** 2) ** 0.5
                alpha = max(0.0, min(1.0, radius - d))
                if alpha > 0:
                    canvas.fill(x, y, x + 1, y + 1, rgb + (int(round(alpha * 255)),))
    else:
        border = tuple(int(c * 0.55) for c in rgb) + (255,)
        canvas.fill(0, 0, width, height, border)
        canvas.fill(BORDER, BORDER, width - BORDER, height - BORDER, rgb + (255,))
        luminance = 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]
        ink = (20, 20, 20, 255) if luminance > 140 else (250, 250, 250, 255)
        pad = BORDER + 2
        label = os.path.splitext(os.path.basename(name))[0]
        lines, scale = layout_text(label, width - 2 * pad, height - 2 * pad)
        canvas.text(lines, scale, ink, (pad, pad, width - pad, height - pad))
    return png_bytes(width, height, canvas.pixels)


# ---- the asset pack -----------------------------------------------------------------------

def check_pack_name(name, where):
    """Names inside the pack are relative and never climb out of it."""
    if (not isinstance(name, str) or not name or name.startswith("/") or "\\" in name
            or any(part in ("", "..") for part in name.split("/"))):
        raise AssetError(f"{where}: {name!r} must be a relative file name inside the asset pack")
    return name


def read_size(value, where):
    if (not isinstance(value, list) or len(value) != 2
            or not all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in value)):
        raise AssetError(f"{where}: \"size\" must be an array of 2 numbers")
    w, h = (int(round(v)) for v in value)
    if not (1 <= w <= MAX_SIDE and 1 <= h <= MAX_SIDE):
        raise AssetError(f"{where}: size {w}x{h} is outside 1..{MAX_SIDE} for an image")
    return w, h


def images_of_editor_file(path, relname):
    """[(image name, (w, h) or None, where)] that one editor file names."""
    try:
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
    except (OSError, UnicodeDecodeError) as e:
        raise AssetError(f"{relname}: cannot read: {e}") from e
    except json.JSONDecodeError as e:
        raise AssetError(f"{relname}:{e.lineno}:{e.colno}: not valid JSON: {e.msg}") from e
    if not isinstance(doc, dict) or doc.get("format") != "dairy-csb":
        raise AssetError(f"{relname}: \"format\" must be \"dairy-csb\"")
    if doc.get("version") != 1:
        raise AssetError(f"{relname}: unsupported version {doc.get('version')!r}")
    root = doc.get("root")
    if not isinstance(root, dict):
        raise AssetError(f"{relname}: \"root\" must be an object")

    found = []
    nodes = {}  # path -> node

    def walk(node, path, depth):
        where = f"{relname}: node {path!r}" if path else f"{relname}: root"
        if depth > MAX_NODE_DEPTH:
            raise AssetError(f"{where}: nodes nested deeper than {MAX_NODE_DEPTH} levels")
        if not isinstance(node, dict):
            raise AssetError(f"{where}: must be an object")
        kind = node.get("type")
        if kind not in ("node", "sprite", "particle"):
            raise AssetError(f"{where}: unknown type {kind!r} (expected node, sprite or particle)")
        nodes[path] = node
        size = read_size(node["size"], where) if "size" in node else None
        if kind == "sprite":
            if "image" not in node:
                raise AssetError(f"{where}: a sprite needs an \"image\"")
            found.append((check_pack_name(node["image"], where), size, where))
        children = node.get("children", [])
        if not isinstance(children, list):
            raise AssetError(f"{where}: \"children\" must be an array")
        for child in children:
            name = child.get("name") if isinstance(child, dict) else None
            if not isinstance(name, str) or not name or "/" in name:
                raise AssetError(f"{where}: a child has no usable \"name\"")
            walk(child, f"{path}/{name}" if path else name, depth + 1)

    walk(root, "", 1)

    timeline = doc.get("timeline", {})
    tracks = timeline.get("tracks", []) if isinstance(timeline, dict) else None
    if not isinstance(tracks, list):
        raise AssetError(f"{relname}: timeline: \"tracks\" must be an array")
    for i, track in enumerate(tracks):
        where = f"{relname}: timeline: track {i}"
        if not isinstance(track, dict) or track.get("property") != "image":
            continue
        node = nodes.get(track.get("node"))
        if node is None or node.get("type") != "sprite":
            raise AssetError(f"{where}: an image track needs a sprite at {track.get('node')!r}")
        size = read_size(node["size"], where) if "size" in node else None
        keys = track.get("keys")
        if not isinstance(keys, list):
            raise AssetError(f"{where}: \"keys\" must be an array")
        for key in keys:
            value = key.get("value") if isinstance(key, dict) else None
            found.append((check_pack_name(value, where), size, where))
    return found


def resolve(assets, name, planned=()):
    """The game's lookup: the path the name is found at (on disk or about to be made), or None."""
    for folder in [""] + SEARCH_PATHS:
        candidate = os.path.join(assets, folder, name)
        if candidate in planned or os.path.isfile(candidate):
            return candidate
    return None


def inside(assets, path):
    real_assets = os.path.realpath(assets)
    real = os.path.realpath(path)
    return os.path.commonpath([real_assets, real]) == real_assets


def write_file(assets, path, data):
    if not inside(assets, path):
        raise AssetError(f"refusing to write {path}: outside the asset folder")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = path + ".part"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def plan(assets, tools):
    """[(target path, image name, (w, h), style, colour, why)] of every image the pack names."""
    jobs = []
    claimed = {}  # target path -> (size, where)

    def claim(target, name, size, style, colour, where):
        if target in claimed:
            other_size, other_where = claimed[target]
            if other_size != size:
                raise AssetError(f"{where}: {name} is {size[0]}x{size[1]} here but "
                                 f"{other_size[0]}x{other_size[1]} in {other_where}")
            return
        claimed[target] = (size, where)
        jobs.append((target, name, size, style, colour, where))

    list_path = os.path.join(tools, "shared_images.json")
    try:
        with open(list_path, encoding="utf-8") as f:
            shared = json.load(f)
    except (OSError, json.JSONDecodeError) as e:
        raise AssetError(f"{list_path}: {e}") from e
    for i, entry in enumerate(shared.get("images", [])):
        where = f"shared_images.json: image {i}"
        name = check_pack_name(entry.get("path"), where)
        size = read_size(entry.get("size"), where)
        style = entry.get("style", "label")
        if style not in ("label", "solid", "dot"):
            raise AssetError(f"{where}: unknown style {style!r}")
        colour = entry.get("colour")
        claim(os.path.join(assets, name), name, size, style, colour, where)

    editor_files = []
    for folder, dirs, files in os.walk(assets):
        dirs.sort()
        for file in sorted(files):
            if file.endswith(".csb"):
                editor_files.append(os.path.join(folder, file))
    # Per image: the explicit size if any file gives one (they must agree), else the default.
    wanted = {}
    for path in sorted(editor_files):
        relname = os.path.relpath(path, assets)
        top = relname.split(os.sep)[0]
        # New images go where the file lookup finds them from this editor file's folder.
        home = top if top in SEARCH_PATHS and os.sep in relname else ""
        for name, size, where in images_of_editor_file(path, relname):
            entry = wanted.setdefault(name, {"size": None, "where": where, "home": home})
            if size is not None:
                if entry["size"] is not None and entry["size"] != size:
                    raise AssetError(f"{where}: {name} is {size[0]}x{size[1]} here but "
                                     f"{entry['size'][0]}x{entry['size'][1]} in "
                                     f"{entry['size_where']}")
                entry["size"], entry["size_where"] = size, where
    for name in sorted(wanted):
        entry = wanted[name]
        existing = resolve(assets, name, claimed)
        target = existing or os.path.join(assets, entry["home"], name)
        if entry["size"] is None and target in claimed:
            continue  # a sprite that takes its image's size, whatever the list made it
        claim(target, name, entry["size"] or DEFAULT_SIZE, "label", None, entry["where"])
    return jobs


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Makes the placeholder images of the asset pack.")
    parser.add_argument("--force", action="store_true", help="rewrite images that exist")
    parser.add_argument("--assets", default=os.path.join(here, "..", "assets"),
                        help="the asset folder")
    args = parser.parse_args(argv)
    assets = os.path.normpath(args.assets)
    if not os.path.isdir(assets):
        print(f"make_assets: no asset folder at {assets}", file=sys.stderr)
        return 2
    try:
        jobs = plan(assets, here)
        made = kept = 0
        for target, name, (w, h), style, colour, where in jobs:
            if os.path.isfile(target) and not args.force:
                kept += 1
                continue
            write_file(assets, target, draw_image(name, w, h, style, colour))
            made += 1
            print(f"made {os.path.relpath(target, assets)} {w}x{h} ({where})")
    except AssetError as e:
        print(f"make_assets: {e}", file=sys.stderr)
        return 1
    print(f"make_assets: {made} made, {kept} already there")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

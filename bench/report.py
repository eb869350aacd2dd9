#!/usr/bin/env python3
"""Turns what bench/report gathered into one Markdown table: every figure, what it is set
against, the ratio and the goal. Usage: bench/report.py FOLDER"""

import json
import re
import sys
from pathlib import Path

FRAME_BUDGET_US = 1e6 / 30  # one frame at 30 fps

SCENES = ["Three", "Four", "Five", "Six", "Eight", "Nine", "Ten", "Eleven", "Twelve",
          "Thirteen", "Fourteen", "Fifteen", "Sixteen"]

UNIT_TO_US = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


def medians(folder):
    """{benchmark name: {"real": µs, "cpu": µs, counters...}} from every bench_*.json, the
    median of the repetitions (the only run when there was one)."""
    found = {}
    for path in sorted(folder.glob("bench_*.json")):
        runs = json.loads(path.read_text())["benchmarks"]
        single = {}
        for run in runs:
            name = run["run_name"]
            name = re.sub(r"/(manual_time|iterations:\d+)", "", name)
            entry = dict(run)
            scale = UNIT_TO_US[run.get("time_unit", "ns")]
            entry["real"] = run["real_time"] * scale
            entry["cpu"] = run["cpu_time"] * scale
            if run.get("aggregate_name") == "median":
                found[name] = entry
            elif run.get("run_type", "iteration") == "iteration":
                single.setdefault(name, entry)
        for name, entry in single.items():
            found.setdefault(name, entry)
    return found


def summary_figures(text):
    figures = {"resident": []}
    for line in text.splitlines():
        line = line.strip()
        if m := re.match(r"game time:\s+([\d.]+) s", line):
            figures["game_s"] = float(m.group(1))
        elif m := re.match(r"java start-up:\s+([\d.]+) ms", line):
            figures["java_ms"] = float(m.group(1))
        elif m := re.match(r"game wall time:\s+([\d.]+) ms", line):
            figures["wall_ms"] = float(m.group(1))
        elif m := re.match(r"peak resident:\s+([\d.]+) MB", line):
            figures["peak_mb"] = float(m.group(1))
        elif m := re.match(r"resident after (\S+): ([\d.]+) MB", line):
            figures["resident"].append((m.group(1), float(m.group(2))))
    return figures


def us(value):
    if value >= 1000:
        return f"{value / 1000:.2f} ms"
    if value >= 10:
        return f"{value:.0f} µs"
    return f"{value:.2f} µs"


def verdict(ok):
    return "yes" if ok else "**no**"


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, measured, against, ratio, goal, ok):
        self.rows.append((figure, measured, against, ratio, goal,
                          "" if ok is None else verdict(ok)))

    def markdown(self):
        lines = ["| figure | measured | against | ratio | goal | met |",
                 "|---|---|---|---|---|---|"]
        lines += ["| " + " | ".join(row) + " |" for row in self.rows]
        return "\n".join(lines)


def ratio_row(table, bench, figure, mine, bare, goal_ratio, what="real", against_text=None):
    if mine not in bench or bare not in bench:
        table.add(figure, "not measured", "", "", f"≤ {goal_ratio}x" if goal_ratio else "",
                  False if goal_ratio else None)
        return
    a, b = bench[mine][what], bench[bare][what]
    ratio = a / b
    table.add(figure, us(a), (against_text or bare) + " " + us(b), f"{ratio:.2f}x",
              f"≤ {goal_ratio}x" if goal_ratio else "",
              ratio <= goal_ratio if goal_ratio else None)


def add_scenes(table, bench):
    for scene in SCENES:
        name = "GamePlayScene" + scene
        frame = bench.get(f"BM_SceneFrame/{name}")
        fade = bench.get(f"BM_SceneFade/{name}")
        if not frame or not fade:
            table.add(f"frame, {name}", "not measured", "", "", "< 0.1 %", False)
            continue
        dearest = max(frame["real"], fade["real"])
        share = dearest / FRAME_BUDGET_US * 100
        table.add(f"frame, {name}",
                  f"busy {us(frame['real'])}, fade's dearest {us(fade['real'])}",
                  "a 33.3 ms frame", f"{share:.3f} %", "< 0.1 %", share < 0.1)
    for scene in SCENES:
        name = "GamePlayScene" + scene
        build = bench.get(f"BM_SceneBuild/{name}")
        parse = bench.get(f"BM_JanssonParse/{name}")
        if not build or not parse:
            table.add(f"build, {name}", "not measured", "", "", "≤ 2 ms, ≤ 3x", False)
            continue
        ratio = build["real"] / parse["real"]
        table.add(f"build, {name}", us(build["real"]),
                  f"jansson's parse of {parse.get('label', 'its file')} {us(parse['real'])}",
                  f"{ratio:.2f}x", "≤ 2 ms, ≤ 3x", build["real"] <= 2000 and ratio <= 3)


def add_game(table, folder):
    without = summary_figures((folder / "play-without-jvm.txt").read_text())
    with_jvm = summary_figures((folder / "play-with-jvm.txt").read_text())
    if "wall_ms" in without and "game_s" in without:
        speed = without["game_s"] * 1000 / without["wall_ms"]
        table.add("whole game, `dairy play` without the JVM",
                  f"{without['game_s']:.1f} s of game time in {without['wall_ms']:.1f} ms",
                  "real time", f"{speed:,.0f}x", "≥ 1000x", speed >= 1000)
    if "wall_ms" in with_jvm and "game_s" in with_jvm:
        speed = with_jvm["game_s"] * 1000 / with_jvm["wall_ms"]
        table.add("whole game, `dairy play` with the JVM",
                  f"JVM start-up {with_jvm.get('java_ms', 0):.1f} ms, then "
                  f"{with_jvm['game_s']:.1f} s in {with_jvm['wall_ms']:.1f} ms",
                  "real time", f"{speed:,.0f}x", "≥ 1000x", speed >= 1000)
    if "peak_mb" in without:
        table.add("memory, peak resident (autoplay without the JVM)",
                  f"{without['peak_mb']:.1f} MB", "", "", "≤ 32 MB", without["peak_mb"] <= 32)
    resident = without["resident"]
    if resident:
        first = resident[0][1]
        top = max(resident, key=lambda item: item[1])
        growth = (top[1] / first - 1) * 100
        table.add("memory, resident after each screen",
                  f"{first:.1f} MB after {resident[0][0]} … {top[1]:.1f} MB at most "
                  f"(after {top[0]})", f"the first, {first:.1f} MB", f"+{growth:.1f} %",
                  "≤ +10 %", growth <= 10)


def add_leaks(table, folder):
    valgrind = (folder / "valgrind.txt").read_text()
    definitely = re.search(r"definitely lost: ([\d,]+) bytes", valgrind)
    indirectly = re.search(r"indirectly lost: ([\d,]+) bytes", valgrind)
    freed = "All heap blocks were freed" in valgrind or "no leaks are possible" in valgrind
    lost = sum(int(m.group(1).replace(",", "")) for m in (definitely, indirectly) if m)
    errors = re.search(r"ERROR SUMMARY: (\d+) errors", valgrind)
    error_count = int(errors.group(1)) if errors else -1
    table.add("leaks, valgrind (`dairy play` without the JVM)",
              "all heap blocks freed" if freed else f"{lost} bytes lost",
              "", f"{error_count} errors", "0 lost, 0 errors",
              (freed or lost == 0) and error_count == 0)
    lsan = (folder / "lsan.txt").read_text()
    clean = "exit 0" in lsan and "LeakSanitizer" not in lsan and "ERROR" not in lsan
    table.add("leaks, LeakSanitizer (sanitizer build, same run)",
              "no report" if clean else "reported (see lsan.txt)", "", "", "no report", clean)


def add_engine(table, bench):
    ratio_row(table, bench, "engine tick, 200 nodes with actions", "BM_EngineTick200Nodes",
              "BM_HandWrittenLoop200Nodes", 10, against_text="a hand-written loop")
    if "BM_EngineTickBlinkSpinPulse200Nodes" in bench:
        tick = bench["BM_EngineTickBlinkSpinPulse200Nodes"]["real"]
        share = tick / FRAME_BUDGET_US * 100
        table.add("engine tick, 200 nodes blinking, spinning and pulsing", us(tick),
                  "a 33.3 ms frame", f"{share:.3f} %", "< 0.1 %", share < 0.1)
    ratio_row(table, bench, "stored setting, set (CPU)", "BM_StoreSetInteger",
              "BM_BareSqliteUpsert", 1.2, what="cpu", against_text="a bare SQLite upsert")
    if "BM_StoreGetBool" in bench:
        get = bench["BM_StoreGetBool"]["real"] * 1000
        table.add("stored setting, get", f"{get:.0f} ns", "", "", "< 100 ns", get < 100)
    ratio_row(table, bench, "editor file into tree and timeline (largest scene)",
              "BM_EditorFileTreeAndTimeline", "BM_JanssonBareParseOfTheSameFile", 2,
              against_text="jansson's parse")
    ratio_row(table, bench, "bridge, send one message", "bridgeSend", "bareSend", 1.5,
              against_text="jansson dump + bare JNI call")
    ratio_row(table, bench, "bridge, receive one message", "bridgeReceive", "bareParse", 1.5,
              against_text="jansson's parse")
    if "bridgeFlood" in bench:
        flood = bench["bridgeFlood"]
        table.add("bridge, flood of 100,000 replies from four threads",
                  f"{flood.get('most_waiting', 0):,.0f} waiting at most, "
                  f"{flood.get('peak_rss_growth_MiB', 0):.1f} MiB resident growth",
                  "the queue's bound, 4,096 messages", "", "bounded",
                  flood.get("most_waiting", 1e9) <= 4096)
    ratio_row(table, bench, "JNI helper call", "helperCall", "bareCall", None,
              against_text="a bare JNI call")
    add_render(table, bench)
    ratio_row(table, bench, "the app's frame 960x640 (render, then R,G,B,A bytes)", "appFrame",
              "renderedFrame", 2, against_text="the render alone")
    add_host(table, bench)


def per_item_row(table, bench, figure, name, small, large, goal_ratio):
    """The cost of one item at the large size set against one at the small size: linear when
    the ratio stays near 1. CPU time: one thread's work, less disturbed by a loaded machine."""
    a, b = bench.get(f"{name}/{large}"), bench.get(f"{name}/{small}")
    goal = f"≤ {goal_ratio}x"
    if not a or not b:
        table.add(figure, "not measured", "", "", goal, False)
        return
    per_large = a["cpu"] / (large if name.startswith("BM_Parse") else 1)
    per_small = b["cpu"] / (small if name.startswith("BM_Parse") else 1)
    ratio = per_large / per_small
    table.add(figure, f"{us(per_large)} at {large:,}", f"{us(per_small)} at {small:,}",
              f"{ratio:.2f}x", goal, ratio <= goal_ratio)


def add_scaling(table, bench):
    per_item_row(table, bench, "editor file parse, per item (node, animation, track)",
                 "BM_ParseItems", 10000, 100000, 1.2)
    cap = bench.get("BM_ParseAtTheCap")
    if cap:
        table.add("editor file parse, a file at the 64 MiB cap",
                  f"{us(cap['real'])}, {cap.get('peak_rss_growth_MiB', 0):,.0f} MiB peak growth",
                  f"{cap.get('file_MiB', 0):.1f} MiB, {cap.get('items', 0):,.0f} items", "", "",
                  None)
    per_item_row(table, bench, "touch among sibling nodes without a listener",
                 "BM_TouchAmongSiblings", 10000, 100000, 1.2)
    per_item_row(table, bench, "touch among sibling nodes, the tree changed before it",
                 "BM_TouchAfterATreeChange", 10000, 100000, 1.2)


def add_monkey(table, folder):
    """`dairy monkey` with the JVM: random events a second of wall time."""
    path = folder / "monkey.txt"
    text = path.read_text() if path.exists() else ""
    events = re.search(r"random events:\s+(\d+)", text)
    wall = re.search(r"wall time:\s+([\d.]+) s", text)
    if not events or not wall:
        table.add("monkey with the JVM, events a second", "not measured", "", "", "≥ 30,000",
                  False)
        return
    count, seconds = int(events.group(1)), float(wall.group(1))
    rate = count / seconds
    table.add("monkey with the JVM, events a second", f"{rate:,.0f}",
              f"{count:,} events in {seconds:.2f} s", "", "≥ 30,000", rate >= 30000)


def add_host(table, bench):
    """The headless host's start (its processor time, as the child's rusage counts it), set
    against an empty C++ program's in the same run."""
    ratio_row(table, bench, "host start, `dairy --version` (CPU)", "BM_HostVersionStart",
              "BM_EmptyProgramStart", 2, against_text="an empty C++ program's start")


RENDER_SIZES = [(960, 640), (1440, 960), (1920, 1280)]
RENDER_SCREENS = ["Splash", "MainMenu"] + ["GamePlayScene" + scene for scene in SCENES]
RENDER_FILL_RATIO = 3  # a real frame against a plain fill of its size
RENDER_LINEAR_RATIO = 4.5  # 1920x1280 against 960x640: 4x the pixels


def add_render(table, bench):
    """Every screen's real frame, still and playing, at each size against a plain fill of a frame
    of that size in the same run (the machine's limit), and its growth from the smallest size to
    the largest (linear in pixels)."""
    for screen in RENDER_SCREENS:
        for mode in ("still", "playing"):
            figure = f"render, {screen} {mode}"
            frames = [bench.get(f"BM_RenderScreen/{screen}/{mode}/{w}/{h}") for w, h in RENDER_SIZES]
            fills = [bench.get(f"BM_FillFrame/{w}/{h}") for w, h in RENDER_SIZES]
            goal = (f"≤ {RENDER_FILL_RATIO}x each; "
                    f"{RENDER_SIZES[-1][0]}x{RENDER_SIZES[-1][1]} ≤ {RENDER_LINEAR_RATIO}x "
                    f"{RENDER_SIZES[0][0]}x{RENDER_SIZES[0][1]} (or under its fill)")
            if not all(frames) or not all(fills):
                table.add(figure, "not measured", "", "", goal, False)
                continue
            ratios = [f["real"] / fill["real"] for f, fill in zip(frames, fills)]
            growth = frames[-1]["real"] / frames[0]["real"]
            # A largest frame that costs less than a plain fill of its pixels grows with what
            # changed on it, not with its size: the smallest one's fixed cost (a few µs when next
            # to nothing moved) is no base to measure growth from.
            linear = growth <= RENDER_LINEAR_RATIO or frames[-1]["real"] <= fills[-1]["real"]
            sizes = [f"{w}x{h}" for w, h in RENDER_SIZES]
            table.add(figure,
                      " · ".join(f"{size} {us(f['real'])}" for size, f in zip(sizes, frames)),
                      "plain fills " + " · ".join(us(fill["real"]) for fill in fills),
                      " · ".join(f"{r:.1f}x" for r in ratios) + f"; grows {growth:.2f}x",
                      goal,
                      all(r <= RENDER_FILL_RATIO for r in ratios) and linear)


# The stripped phone library holds the game, the engine, SQLite (about 600 KiB), pixman (about
# 700 KiB, most of it its compositing paths) and the C++ runtime (about 650 KiB): 3.3 MB on
# x86-64 when it was first linked self-contained. The goal leaves room for the game to grow by
# a fifth; past it something new came in whole (a second copy of a library, iostreams, debug
# data left in) and should be looked at.
LIBRARY_GOAL_BYTES = 4 * 1024 * 1024


def add_library_sizes(table, folder):
    for arch, abi in (("arm64", "arm64-v8a"), ("armhf", "armeabi-v7a")):
        path = folder / f"library-{arch}.size"
        figure = f"phone library, stripped, {abi}"
        if not path.exists():
            table.add(figure, "not measured", "", "", "≤ 4 MiB", False)
            continue
        size = int(path.read_text().split()[0])
        table.add(figure, f"{size / 1024 / 1024:.2f} MiB ({size:,} bytes)", "", "",
                  "≤ 4 MiB", size <= LIBRARY_GOAL_BYTES)


def main():
    folder = Path(sys.argv[1])
    bench = medians(folder)
    table = Table()
    add_scenes(table, bench)
    add_game(table, folder)
    add_leaks(table, folder)
    add_engine(table, bench)
    add_library_sizes(table, folder)
    add_scaling(table, bench)
    add_monkey(table, folder)
    print(table.markdown())
    missed = [row[0] for row in table.rows if row[5] == verdict(False)]
    print()
    print("every goal met" if not missed else "goals missed: " + "; ".join(missed))


if __name__ == "__main__":
    main()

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
    add_host(table, bench)


def add_host(table, bench):
    """The headless host's start (its processor time, as the child's rusage counts it), set
    against an empty C++ program's in the same run."""
    ratio_row(table, bench, "host start, `dairy --version` (CPU)", "BM_HostVersionStart",
              "BM_EmptyProgramStart", 2, against_text="an empty C++ program's start")


RENDER_SIZES = [(960, 640), (1440, 960), (1920, 1280)]


def add_render(table, bench):
    """A frame of the main page at each size, set against a plain fill of a frame of that size
    (the machine's limit); the larger frames may cost at most twice the 960x640 frame times
    the ratio of pixels."""
    base_w, base_h = RENDER_SIZES[0]
    base = bench.get(f"BM_RenderMainPage/{base_w}/{base_h}")
    for width, height in RENDER_SIZES:
        label = f"{width}x{height}"
        frame = bench.get(f"BM_RenderMainPage/{width}/{height}")
        fill = bench.get(f"BM_FillFrame/{width}/{height}")
        if not frame or not fill:
            table.add(f"render, main page {label}", "not measured", "", "", "", False)
            continue
        ratio = frame["real"] / fill["real"]
        goal, ok = "", None
        if (width, height) != (base_w, base_h) and base:
            pixels = width * height / (base_w * base_h)
            limit = 2 * base["real"] * pixels
            goal = f"≤ {us(limit)} (2 × {base_w}x{base_h} × {pixels:.2f})"
            ok = frame["real"] <= limit
        table.add(f"render, main page {label}", us(frame["real"]),
                  f"a plain fill of {label} {us(fill['real'])}", f"{ratio:.1f}x", goal, ok)


def main():
    folder = Path(sys.argv[1])
    bench = medians(folder)
    table = Table()
    add_scenes(table, bench)
    add_game(table, folder)
    add_leaks(table, folder)
    add_engine(table, bench)
    print(table.markdown())
    missed = [row[0] for row in table.rows if row[5] == verdict(False)]
    print()
    print("every goal met" if not missed else "goals missed: " + "; ".join(missed))


if __name__ == "__main__":
    main()

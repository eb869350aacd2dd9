#!/usr/bin/env python3
"""CTest's test presets run as many tests at once as the machine has processors.

Each test preset names its build folder's ctest-resources.json, which holds one slot of the
resource "processors" for each processor this process may run on, and every test of the build
takes one slot; the preset's job count is only a bound above that.
Usage: processors_test.py SOURCE_DIR BUILD_DIR   (CTest runs it). Exit 0 passed, 1 failed.
"""
import json
import os
import subprocess
import sys

MOST_PROCESSORS_TO_EXPECT = 64


def builds_library_only(configure, name):
    """Whether a configure preset, or one it inherits, builds the game library alone."""
    preset = configure[name]
    if preset.get("cacheVariables", {}).get("DAIRY_LIBRARY_ONLY") == "ON":
        return True
    parents = preset.get("inherits", [])
    parents = [parents] if isinstance(parents, str) else parents
    return any(builds_library_only(configure, parent) for parent in parents)


def preset_failures(source):
    failures = []
    with open(os.path.join(source, "CMakePresets.json"), encoding="utf-8") as file:
        presets = json.load(file)
    configure = {p["name"]: p for p in presets["configurePresets"]}
    folders = {p["name"]: p.get("binaryDir") for p in presets["configurePresets"]}
    for preset in presets["testPresets"]:
        name = preset["name"]
        # A library build runs its few checks of the built library, not the suites.
        if builds_library_only(configure, preset["configurePreset"]):
            continue
        execution = preset.get("execution", {})
        folder = folders.get(preset["configurePreset"])
        expected = f"{folder}/ctest-resources.json" if folder else None
        if execution.get("resourceSpecFile") != expected:
            failures.append(f"test preset {name}: resourceSpecFile is "
                            f"{execution.get('resourceSpecFile')!r}, not {expected!r}")
        if execution.get("jobs", 1) < MOST_PROCESSORS_TO_EXPECT:
            failures.append(f"test preset {name}: jobs {execution.get('jobs', 1)} would run "
                            f"fewer tests at once than a machine of "
                            f"{MOST_PROCESSORS_TO_EXPECT} processors has")
    return failures


def build_failures(build):
    failures = []
    with open(os.path.join(build, "ctest-resources.json"), encoding="utf-8") as file:
        spec = json.load(file)
    slots = sum(p["slots"] for p in spec["local"][0]["processors"])
    processors = len(os.sched_getaffinity(0))
    if slots != processors:
        failures.append(f"ctest-resources.json holds {slots} processors, the machine "
                        f"{processors}")
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                             capture_output=True, text=True, check=True)
    tests = json.loads(listing.stdout)["tests"]
    for test in tests:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        groups = properties.get("RESOURCE_GROUPS")
        wanted = [{"requirements": [{".type": "processors", "slots": 1}]}]
        if groups != wanted:
            failures.append(f"{test['name']} takes {groups}, not one processor")
    if not tests:
        failures.append("no test listed")
    return failures, len(tests), slots


def main():
    source, build = sys.argv[1], sys.argv[2]
    failures = preset_failures(source)
    more, tests, slots = build_failures(build)
    failures += more
    for failure in failures[:20]:
        print(f"FAILED: {failure}")
    if failures:
        return 1
    print(f"passed: {tests} tests take one of {slots} processors each")
    return 0


if __name__ == "__main__":
    sys.exit(main())

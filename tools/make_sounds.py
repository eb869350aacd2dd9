#!/usr/bin/env python3
"""Makes the placeholder sounds of the asset pack, so the desktop window is heard.

For every sound in tools/sounds.json it writes a short file at the place the game's file lookup
finds it: the words of its "say" (default: the file's name, "_" and "-" read as spaces) spoken by
espeak-ng, or for a "tune" a few plucked notes made by sox. An .mp3 is encoded by lame (mono,
24 kbit/s), a .wav is 8-bit mono PCM at 11025 Hz; every file stays under 20 KB.

The same input and the same versions of the three programs give the same bytes (sox runs in its
repeatable mode). Nothing is written outside the asset folder, and nothing goes through a shell.
Needs the Debian packages espeak-ng, sox and lame; CI does not run this: the files are committed.

Usage: tools/make_sounds.py [--force] [--assets DIR] [--list FILE]
  --force   rewrite every sound, even those that exist
  --assets  the asset folder (default: assets/ beside tools/)
  --list    the sound list (default: tools/sounds.json)
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

PROGRAMS = {"espeak-ng": "espeak-ng", "sox": "sox", "lame": "lame"}
RATE = 22050
WAV_RATE = 11025
MP3_KBPS = 24
MAX_SECONDS = 3.0
MAX_BYTES = 20 * 1024
NOTE_SECONDS = 0.3
NOTE = re.compile(r"^[A-G][#b]?[0-8]$")


class SoundError(Exception):
    """A bad list entry or a failed program; the message names the sound and the fault."""


def run(command, what):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        detail = (result.stderr or result.stdout).strip().splitlines()
        raise SoundError(f"{what}: {command[0]} failed: {detail[-1] if detail else result.returncode}")


def target_of(assets, path):
    """Where the game finds `path`: as given under the root if it starts with sounds/, else
    under the search path "sounds"."""
    if not isinstance(path, str) or not path or path.startswith("/") or "\\" in path:
        raise SoundError(f"{path!r}: a sound path must be a relative path with '/'")
    parts = path.split("/")
    if any(p in ("", ".", "..") for p in parts):
        raise SoundError(f"{path!r}: a sound path may not have empty, '.' or '..' parts")
    if os.path.splitext(path)[1] not in (".mp3", ".wav"):
        raise SoundError(f"{path!r}: only .mp3 and .wav sounds are made")
    relative = path if parts[0] == "sounds" else "sounds/" + path
    return os.path.join(assets, *relative.split("/"))


def spoken_words(entry):
    if "say" in entry:
        say = entry["say"]
        if not isinstance(say, str) or not say.strip():
            raise SoundError(f"{entry['path']}: \"say\" must be some words")
        return say
    stem = os.path.splitext(os.path.basename(entry["path"]))[0]
    return re.sub(r"[_\-]+", " ", re.sub(r"\d+$", "", stem)).strip() or stem


def make_raw(entry, work):
    """A mono 16-bit WAV at RATE in `work`, trimmed and normalised; answers its path."""
    raw = os.path.join(work, "raw.wav")
    path = entry["path"]
    if "tune" in entry:
        notes = entry["tune"]
        if not isinstance(notes, list) or not notes or not all(
                isinstance(n, str) and NOTE.match(n) for n in notes):
            raise SoundError(f"{path}: \"tune\" must be a list of notes such as \"C4\"")
        parts = []
        for i, note in enumerate(notes):
            part = os.path.join(work, f"note{i:02d}.wav")
            run(["sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", part, "synth",
                 str(NOTE_SECONDS), "pluck", note, "fade", "q", "0.005", str(NOTE_SECONDS), "0.1"],
                path)
            parts.append(part)
        run(["sox", "-R", *parts, raw], path)
    else:
        speech = os.path.join(work, "speech.wav")
        run(["espeak-ng", "-v", "en", "-s", "165", "-w", speech, "--", spoken_words(entry)], path)
        run(["sox", "-R", speech, "-r", str(RATE), "-c", "1", "-b", "16", raw], path)
    shaped = os.path.join(work, "shaped.wav")
    run(["sox", "-R", raw, shaped, "trim", "0", str(MAX_SECONDS), "norm", "-3"], path)
    return shaped


def encode(entry, shaped, target, work):
    """Encodes beside the target and renames it into place, so no half file is left."""
    path = entry["path"]
    os.makedirs(os.path.dirname(target), exist_ok=True)
    if path.endswith(".mp3"):
        encoded = os.path.join(work, "out.mp3")
        run(["lame", "--silent", "-m", "m", "-b", str(MP3_KBPS), "--noreplaygain", shaped, encoded],
            path)
    else:
        encoded = os.path.join(work, "out.wav")
        run(["sox", "-R", shaped, "-r", str(WAV_RATE), "-c", "1", "-b", "8", "-e", "unsigned",
             encoded], path)
    size = os.path.getsize(encoded)
    if size > MAX_BYTES:
        raise SoundError(f"{path}: {size} bytes, more than {MAX_BYTES}; shorten its words")
    staged = target + ".part"
    shutil.copyfile(encoded, staged)
    os.replace(staged, target)
    return size


def load_list(list_path):
    try:
        with open(list_path, encoding="utf-8") as f:
            sounds = json.load(f)["sounds"]
    except (OSError, ValueError, KeyError, TypeError) as e:
        raise SoundError(f"{list_path}: not a sound list ({e})")
    seen = set()
    for entry in sounds:
        if not isinstance(entry, dict) or "path" not in entry:
            raise SoundError(f"{list_path}: every sound needs a \"path\"")
        if entry["path"] in seen:
            raise SoundError(f"{list_path}: {entry['path']} is listed twice")
        seen.add(entry["path"])
    return sounds


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Makes the placeholder sounds of the asset pack.")
    parser.add_argument("--force", action="store_true", help="rewrite sounds that exist")
    parser.add_argument("--assets", default=os.path.join(here, "..", "assets"),
                        help="the asset folder")
    parser.add_argument("--list", default=os.path.join(here, "sounds.json"), help="the sound list")
    args = parser.parse_args(argv)
    assets = os.path.normpath(args.assets)
    if not os.path.isdir(assets):
        print(f"make_sounds: no asset folder at {assets}", file=sys.stderr)
        return 2
    missing = [p for p in PROGRAMS if shutil.which(p) is None]
    if missing:
        packages = " ".join(PROGRAMS[p] for p in missing)
        print(f"make_sounds: missing {', '.join(missing)}; install with: apt-get install {packages}",
              file=sys.stderr)
        return 2
    try:
        made = kept = 0
        for entry in load_list(args.list):
            target = target_of(assets, entry["path"])
            if os.path.isfile(target) and not args.force:
                kept += 1
                continue
            with tempfile.TemporaryDirectory(prefix="make_sounds.") as work:
                size = encode(entry, make_raw(entry, work), target, work)
            made += 1
            print(f"made {os.path.relpath(target, assets)} ({size} bytes)")
    except SoundError as e:
        print(f"make_sounds: {e}", file=sys.stderr)
        return 1
    print(f"make_sounds: {made} made, {kept} already there")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

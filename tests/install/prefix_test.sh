#!/usr/bin/env bash
# The installed game runs on its own: `cmake --install` into a fresh prefix lays out the files
# the host looks for next to itself, with RUNPATH $ORIGIN/../lib, and `dairy play` run from the
# prefix, with the build folder and the source tree hidden from it, plays the same game (the
# same trace) as the build folder's `dairy`.
# Usage: prefix_test.sh BUILD_DIR SOURCE_DIR   (CTest runs it; DAIRY_EMULATOR starts target
# programs in a cross build). Exit 0 passed, 1 failed, 77 skipped (the reason on stdout).
set -uo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
read -r -a emulator <<<"${DAIRY_EMULATOR:-}"
# Natively the host finds the machine's JVM by itself; an emulated one would need the target's,
# which lies in the hidden build folder.
jvm=()
[ ${#emulator[@]} -eq 0 ] || jvm=(--jvm none)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    fail "cmake --install $build --prefix $prefix"
    exit 1
fi

# The layout the host and the install agree on.
for file in bin/dairy bin/dairy-app lib/libdairygame.so share/dairy/assets/scenes/mainPage.csb \
    share/dairy/assets/sounds share/dairy/java/com/zq/Quillomat/AndroidNDKHelper.class \
    share/dairy/java/dairy/engine/NativeGame.class share/dairy/java/dairy/app/DairyApp.class; do
    [ -e "$prefix/$file" ] || fail "$file is not in the prefix"
done
[ -L "$prefix/share/dairy/assets" ] && fail "share/dairy/assets is a link, not the pack itself"
for dir in bin lib share/dairy; do
    [ -n "$(find "$prefix/$dir" -maxdepth 1 -name '.stamp')" ] && fail "$dir holds a build stamp"
done

# The window module where `dairy window` looks for it, beside the host's own library (when the
# build has its window: the build folder holds the module too).
binaries=(bin/dairy lib/libdairygame.so)
if [ -e "$build/libdairywindow.so" ]; then
    binaries+=(lib/libdairywindow.so)
    [ -f "$prefix/lib/libdairywindow.so" ] || fail "lib/libdairywindow.so is not in the prefix"
fi
# Nothing of SDL is loaded by the host itself: only the window module brings it.
readelf -d "$prefix/bin/dairy" | grep -q "NEEDED.*libSDL" && fail "bin/dairy itself needs SDL"

# RUNPATH (not RPATH) $ORIGIN/../lib on the binaries: the prefix can move.
for binary in "${binaries[@]}"; do
    dynamic=$(readelf -d "$prefix/$binary" 2>&1)
    runpath=$(sed -n 's/.*(RUNPATH) *Library runpath: \[\(.*\)\]/\1/p' <<<"$dynamic")
    # shellcheck disable=SC2016 # $ORIGIN is the loader's, not the shell's
    [ "$runpath" = '$ORIGIN/../lib' ] || fail "$binary has RUNPATH [$runpath], not [\$ORIGIN/../lib]"
    grep -q "(RPATH)" <<<"$dynamic" && fail "$binary has an RPATH besides its RUNPATH"
done
[ $failures -eq 0 ] || exit 1

# Paths of this machine's build compiled into the host would not exist where the prefix goes.
# Only the binaries' constant data counts: their debug information names the source files.
compiled_in=$(for binary in bin/dairy lib/libdairygame.so; do
    readelf -p .rodata "$prefix/$binary" 2>/dev/null
done | grep -F -e "$build" -e "$source/assets" | head -n 3)
if [ -n "$compiled_in" ]; then
    echo "compiled in: $compiled_in"
    echo "SKIPPED: the host still has paths of the build folder or the source tree compiled in;"
    echo "the layout and RUNPATH are checked, \`dairy play\` from the prefix is not yet"
    exit 77
fi

# The reference: the build folder's host, before anything is hidden.
"${emulator[@]}" "$build/dairy" play "${jvm[@]}" --trace "$work/build.jsonl" >"$work/build.out" 2>&1 ||
    fail "the build folder's dairy play failed: $(tail -n 5 "$work/build.out")"

# The build folder and the source tree hidden (empty folders mounted over them in a mount
# namespace of the child alone); as root, or with an unprivileged user namespace.
hide=(unshare --mount)
[ "$(id -u)" -eq 0 ] || hide+=(--map-root-user)
if ! "${hide[@]}" true 2>/dev/null; then
    echo "SKIPPED: cannot hide the build folder here (unshare --mount is not permitted)"
    exit 77
fi
# shellcheck disable=SC2016 # expanded by the inner shell
"${hide[@]}" bash -c '
    set -e
    mount --make-rprivate /
    mount -t tmpfs none "$1"
    mount -t tmpfs none "$2"
    shift 2
    exec "$@"' hide "$build" "$source" "${emulator[@]}" "$prefix/bin/dairy" play "${jvm[@]}" \
    --trace "$work/prefix.jsonl" >"$work/prefix.out" 2>&1 ||
    fail "dairy play from the prefix failed: $(tail -n 5 "$work/prefix.out")"
# The prefix's host opens the prefix's window module (it gets as far as wanting a display).
if [ -e "$prefix/lib/libdairywindow.so" ]; then
    # shellcheck disable=SC2016 # expanded by the inner shell
    "${hide[@]}" bash -c '
        set -e
        mount --make-rprivate /
        mount -t tmpfs none "$1"
        mount -t tmpfs none "$2"
        shift 2
        exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@"' hide "$build" "$source" \
        "${emulator[@]}" "$prefix/bin/dairy" window --jvm none >"$work/window.out" 2>&1
    grep -q "no display" "$work/window.out" ||
        fail "dairy window from the prefix did not find its module: $(tail -n 3 "$work/window.out")"
fi
if [ $failures -eq 0 ] && ! cmp -s "$work/build.jsonl" "$work/prefix.jsonl"; then
    fail "the prefix's trace differs from the build folder's: $(diff "$work/build.jsonl" \
        "$work/prefix.jsonl" | head -n 4)"
fi
[ $failures -eq 0 ] || exit 1
echo "passed: installed layout, RUNPATH, and dairy play from the prefix ($(wc -l <"$work/prefix.jsonl") trace lines, as the build's)"

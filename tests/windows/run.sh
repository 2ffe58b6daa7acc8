#!/usr/bin/env bash
# make test-windows: the cross-built unit tests under wine, then the Linux
# harness that plays the Windows programs against the Linux ones.
#   tests/windows/run.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR JOBS
# wine makes every socket in its wineserver, so the wineserver is started
# inside the private network namespace the tests run in, never outside it.
set -euo pipefail
windows_build=$(realpath "$1")
linux_build=$(realpath "$2")
jobs=${3:-2}

export WINEPREFIX="$windows_build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# A prefix takes a while to make; it is made once per build folder.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi

# A network namespace of our own: as root directly, otherwise inside a user
# namespace of our own.
if [ "$(id -u)" -eq 0 ]; then
  isolate=(unshare --net)
else
  isolate=(unshare --user --map-root-user --net)
fi

# Every run ends all Windows programs of its prefix (wineserver -k): a second
# run on the same build folder waits for this one's unit tests on the
# prefix's lock, which windows_e2e_tests takes for itself afterwards.
# The wineserver is kept for the whole run and warmed once, with its output
# away from ctest's pipes: background processes of a wineserver started by a
# test would hold the test's output open and ctest would wait for them.
flock "$WINEPREFIX.lock" "${isolate[@]}" bash -euo pipefail -c '
  ip link set lo up
  # One left from an earlier run may sit in another network.
  wineserver -k 2>/dev/null || true
  wineserver -w
  wineserver -p
  trap "wineserver -k" EXIT
  wine cmd /c exit </dev/null >/dev/null 2>&1
  ctest --test-dir "$1" --output-on-failure -j "$2" --timeout 120
' unit-tests "$windows_build" "$jobs"

# Bounded as a whole, so that a wine process that never answers fails the
# run instead of holding it.
timeout 900 "$linux_build/windows_e2e_tests"

#!/usr/bin/env bash
# make play and make host: the build's progress goes to a log in the build
# folder, so that the first thing a player sees is the launcher. A build that
# takes a while says so in one line; a failed one shows its log.
#   scripts/build_quietly.sh BUILD_DIR JOBS TARGET
set -u
. "$(dirname "$0")/say.sh"
build_dir=$1 jobs=$2 target=$3
log=$build_dir/build.log

( sleep 1; say "알림 : 빌드 중입니다… (기록 : $log)" ) &
notice=$!
trap 'kill "$notice" 2>/dev/null' EXIT
cmake --build "$build_dir" -j "$jobs" --target "$target" >"$log" 2>&1 && exit 0
kill "$notice" 2>/dev/null
cat "$log" >&2
say_error "에러 : 빌드에 실패하였습니다 (기록 : $log)."
exit 1

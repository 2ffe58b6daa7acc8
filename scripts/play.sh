#!/usr/bin/env bash
# make play: a game server (unless one already listens on port 4040), three
# computer players, and bell_client in this terminal. When the client ends,
# by Ctrl-D, Ctrl-C or a lost connection, everything started here is stopped
# again by its process id. Builds nothing: make has done that.
#
#   scripts/play.sh [BUILD_DIR]     (default: build)
set -u

build_dir=${1:-build}
port=4040
bot_names=(가온 나래 다솜)
bot_reactions=(1400 1800 2200)
started_pids=()

for program in bell_server bell_client bell_bot; do
  if [ ! -x "$build_dir/$program" ]; then
    echo "에러 : $build_dir/$program 이(가) 없습니다. 먼저 make 를 실행하세요." >&2
    exit 1
  fi
done

log_dir=$(mktemp -d "${TMPDIR:-/tmp}/bell-play.XXXXXX") || exit 1

listening() {
  if command -v ss >/dev/null 2>&1; then
    ss -Hltn "sport = :$port" 2>/dev/null | grep -q .
  else
    # Without ss a connection attempt tells; the server shrugs off the probe.
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null
  fi
}

stop_started() {
  trap - EXIT INT TERM HUP
  local pid
  for pid in "${started_pids[@]}"; do kill -TERM "$pid" 2>/dev/null; done
  for _ in $(seq 50); do
    local running=0
    for pid in "${started_pids[@]}"; do kill -0 "$pid" 2>/dev/null && running=1; done
    [ "$running" = 0 ] && break
    sleep 0.1
  done
  for pid in "${started_pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$log_dir"
}
trap stop_started EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

columns=$(tput cols 2>/dev/null || echo 80)
if [ "$columns" -lt 80 ] 2>/dev/null; then
  echo "알림 : 터미널 폭이 ${columns}칸입니다. 게임 화면은 80칸을 씁니다."
fi

if listening; then
  echo "알림 : 포트 $port 의 서버를 그대로 씁니다."
else
  "$build_dir/bell_server" >"$log_dir/server.log" 2>&1 &
  started_pids+=($!)
  for _ in $(seq 50); do
    listening && break
    kill -0 "${started_pids[0]}" 2>/dev/null || break
    sleep 0.1
  done
  if ! listening; then
    echo "에러 : 서버를 시작하지 못했습니다." >&2
    cat "$log_dir/server.log" >&2
    exit 1
  fi
fi

for index in "${!bot_names[@]}"; do
  "$build_dir/bell_bot" --name "${bot_names[$index]}" --reaction "${bot_reactions[$index]}" \
    >"$log_dir/bot-$index.log" 2>&1 &
  started_pids+=($!)
done
echo "알림 : 컴퓨터 플레이어 ${bot_names[*]} 님이 기다립니다. 이름을 입력하면 게임이 시작됩니다."

"$build_dir/bell_client"

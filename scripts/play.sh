#!/usr/bin/env bash
# make play and make host: a game server (unless one already listens on port
# 4040), computer players, and bell_client in this terminal (not with --host).
# A table this script hosts is kept at four: when a player has left and a
# person is still seated, a computer player sits down after a short wait
# (unless a person took the seat first); and the computer player that sat
# down last gives its seat back when a person waits beyond the fourth seat or
# has just been turned away because a game was running. Everything started here is stopped again, by its
# process id, when the client ends (Ctrl-D, Ctrl-C, a lost connection) or, with
# --host, on Ctrl-C. Builds nothing: make has done that.
#
#   scripts/play.sh [--bots N] [--level easy|normal|hard] [--address A.B.C.D]
#                   [--host] [--refill-after SECONDS] [BUILD_DIR]
#
# BUILD_DIR (default: build) holds the programs; without one in it they are
# taken from PATH, as a package installs them.
set -u
. "$(dirname "$0")/say.sh"

port=4040
table_size=4
bot_names=(가온 나래 다솜 라온 마루 보람 새롬 아라)
# The programs' own console lines, which this script reads, in one charset
# whatever the user's locale.
program_locale=(env LC_ALL=C.UTF-8)

usage() {
  say_error "사용법 : make play [BOTS=0..3] [LEVEL=easy|normal|hard] [ADDRESS=주소] / make host [BOTS=0..3] [LEVEL=...]"
  exit 2
}

bots=
level=normal
address=
host=0
refill_after=15
build_dir=build
while [ "$#" -gt 0 ]; do
  case "$1" in
    --bots) bots=${2-}; shift ;;
    --level) level=${2-}; shift ;;
    --address) address=${2-}; shift ;;
    --host) host=1 ;;
    --refill-after) refill_after=${2-}; shift ;;
    -*) usage ;;
    *) build_dir=$1 ;;
  esac
  shift
done
if [ -n "$bots" ] && ! [[ "$bots" =~ ^[0-3]$ ]]; then
  say_error "에러 : 컴퓨터 플레이어는 0에서 3명까지입니다 - $bots"
  usage
fi
case "$level" in easy|normal|hard) ;; *) say_error "에러 : 수준은 easy, normal, hard 가운데 하나입니다 - $level"; usage ;; esac
[[ "$refill_after" =~ ^[0-9]+$ ]] || usage
if [ -n "$address" ] && ! [[ "$address" =~ ^[0-9]{1,3}(\.[0-9]{1,3}){3}$ ]]; then
  say_error "에러 : 주소는 192.168.0.10 같은 IPv4 주소입니다 - $address"
  usage
fi
if [ "$host" = 1 ] && [ -n "$address" ]; then
  say_error "에러 : 다른 곳의 탁자는 열 수 없습니다. make play ADDRESS=$address 로 들어가세요."
  exit 2
fi

program() {
  if [ -x "$build_dir/$1" ]; then
    echo "$build_dir/$1"
  elif command -v "$1" >/dev/null 2>&1; then
    command -v "$1"
  else
    say_error "에러 : $build_dir/$1 이(가) 없습니다. 먼저 make 를 실행하세요."
    exit 1
  fi
}
server_program=$(program bell_server) || exit 1
client_program=$(program bell_client) || exit 1
bot_program=$(program bell_bot) || exit 1

log_dir=$(mktemp -d "${TMPDIR:-/tmp}/bell-play.XXXXXX") || exit 1
server_pid=
keeper_pid=

listening() {
  if command -v ss >/dev/null 2>&1; then
    ss -Hltn "sport = :$port" 2>/dev/null | grep -q .
  else
    # Without ss a connection attempt tells; the server shrugs off the probe.
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null
  fi
}

# Sends TERM to the given processes, waits up to five seconds for them to end,
# then kills what is left.
stop_processes() {
  local pid
  for pid in "$@"; do kill -TERM "$pid" 2>/dev/null; done
  for _ in $(seq 50); do
    local running=0
    for pid in "$@"; do kill -0 "$pid" 2>/dev/null && running=1; done
    [ "$running" = 0 ] && break
    sleep 0.1
  done
  for pid in "$@"; do kill -KILL "$pid" 2>/dev/null; done
  wait "$@" 2>/dev/null
}

# A second's sleep that a signal cuts short; the sleep ends with us.
nap_pid=
nap() {
  sleep 1 &
  nap_pid=$!
  wait "$nap_pid"
}

stop_started() {
  trap - EXIT INT TERM HUP
  [ -n "$nap_pid" ] && kill "$nap_pid" 2>/dev/null
  # The keeper first: it stops its own computer players.
  [ -n "$keeper_pid" ] && stop_processes "$keeper_pid"
  [ -n "$server_pid" ] && stop_processes "$server_pid"
  rm -rf "$log_dir"
}
trap stop_started EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# The number of registered players in the server's last roster line.
registered_players() {
  LC_ALL=C grep -a '^알림 : 인원 : ' "$log_dir/server.log" 2>/dev/null | tail -n 1 | LC_ALL=C sed 's/^[^0-9]*\([0-9]*\).*/\1/'
}

# How many connections the server turned away because a game was running.
turned_away() { LC_ALL=C grep -ac '^알림 : 게임 진행중에 클라이언트 접속할수 없습니다' "$log_dir/server.log" 2>/dev/null; }

# True once four players have been registered: the table has been full.
table_was_full() { LC_ALL=C grep -aq '^알림 : 인원 : \([4-9]\|[1-9][0-9]\+\) ' "$log_dir/server.log" 2>/dev/null; }

# The keeper: starts the computer players and, on a table this script hosts,
# keeps it at four. It runs in the background, in a subshell of its own, whose
# computer players end with it.
keeper_pids=()
keeper_names=()

keeper_note() { if [ "$host" = 1 ]; then say "$@"; else say "$@" >>"$log_dir/keeper.log"; fi; }

forget_ended_bots() {
  local index pids=() names=()
  for index in "${!keeper_pids[@]}"; do
    kill -0 "${keeper_pids[$index]}" 2>/dev/null || continue
    pids+=("${keeper_pids[$index]}")
    names+=("${keeper_names[$index]}")
  done
  keeper_pids=("${pids[@]}")
  keeper_names=("${names[@]}")
}

# A computer player with the first name no other one of ours has.
sit_down() {
  local name
  for name in "${bot_names[@]}"; do
    [[ " ${keeper_names[*]} " == *" $name "* ]] && continue
    "${program_locale[@]}" "$bot_program" --name "$name" --level "$level" "${address:-127.0.0.1}" \
      >"$log_dir/bot-$name.log" 2>&1 &
    keeper_pids+=($!)
    keeper_names+=("$name")
    return
  done
}

# The computer player that sat down last leaves; once the server has seen it
# go, the others ask for the deal that seats the person who waited.
give_way() {
  local last=$((${#keeper_pids[@]} - 1)) count=$1
  keeper_note "알림 : ${keeper_names[$last]} 님이 사람에게 자리를 내줍니다."
  stop_processes "${keeper_pids[$last]}"
  unset "keeper_pids[$last]" "keeper_names[$last]"
  for _ in $(seq 50); do
    [ "$(registered_players)" -lt "$count" ] && break
    sleep 0.1
  done
}

keep_table() {
  local keeping=$1 wanted=$2 count short_since= refused seen_refused=0 knocked
  # Not the script's traps: Ctrl-C reaches the script, which stops the keeper.
  trap - EXIT
  trap '' INT
  trap 'kill "$nap_pid" 2>/dev/null; stop_processes "${keeper_pids[@]}"; exit 0' TERM HUP
  for _ in $(seq "$wanted"); do sit_down; done
  while :; do
    nap
    [ "$keeping" = 1 ] || continue
    forget_ended_bots
    count=$(registered_players)
    [ -n "$count" ] || continue
    refused=$(turned_away)
    knocked=$((refused > seen_refused))
    seen_refused=$refused
    if [ "${#keeper_pids[@]}" -gt 0 ] && { [ "$count" -gt "$table_size" ] || [ "$knocked" = 1 ]; }; then
      # A person turned away finds the seat free on the next try, for as
      # long as a computer player waits before it sits down again.
      give_way "$count"
      short_since=
    elif [ "$count" -lt "$table_size" ] && [ "$count" -gt "${#keeper_pids[@]}" ] && table_was_full; then
      # Short of players while a person is still seated: a computer player
      # sits down unless a person has taken the seat in the meantime.
      short_since=${short_since:-$SECONDS}
      [ $((SECONDS - short_since)) -ge "$refill_after" ] || continue
      sit_down
      keeper_note "알림 : ${keeper_names[${#keeper_names[@]} - 1]} 님이 빈자리에 앉습니다."
      short_since=
    else
      short_since=
    fi
  done
}

# The machine's IPv4 addresses other computers can reach.
machine_addresses() {
  if command -v ip >/dev/null 2>&1; then
    ip -4 -o address show scope global 2>/dev/null | awk '{ split($4, part, "/"); print part[1] }'
  else
    hostname -I 2>/dev/null | tr ' ' '\n' | grep -E '^[0-9.]+$'
  fi
}

# Prints the open seats and how friends reach them; false when none is open.
announce_open_seats() {
  local open=$((table_size - $1 - $2))
  [ "$open" -gt 0 ] || return 1
  say "알림 : 빈자리가 ${open}개 있습니다. 친구는 이렇게 들어옵니다 :"
  local found=0 machine
  for machine in $(machine_addresses); do
    say "         bell_client $machine"
    found=1
  done
  [ "$found" = 1 ] || say "         (이 컴퓨터에는 다른 컴퓨터에서 닿을 IPv4 주소가 없습니다)"
  say "         같은 컴퓨터에서는 $client_program"
}

# The client's screen would cover what was said before it at once: on a
# terminal the player goes on with a key, or after a minute.
pause_before_the_table() {
  [ -t 0 ] || return 0
  say "알림 : 아무 키나 누르면 자리에 앉습니다 (1분 뒤에는 저절로 앉습니다)."
  read -r -s -n 1 -t 60 || true
}

narrow=0
columns=$(tput cols 2>/dev/null || echo 80)
if [ "$host" = 0 ] && [ "$columns" -lt 80 ] 2>/dev/null; then
  say "알림 : 터미널 폭이 ${columns}칸입니다. 게임 화면은 80칸을 씁니다. 터미널을 넓혀 주세요."
  narrow=1
fi

keeping=0
if [ -n "$address" ]; then
  say "알림 : $address 의 탁자에 앉습니다."
  bots=${bots:-0}
elif listening; then
  if [ "$host" = 1 ]; then
    say_error "에러 : 포트 $port 을(를) 이미 다른 서버가 쓰고 있습니다. 그 서버를 마치고 다시 하세요."
    exit 1
  fi
  say "알림 : 포트 $port 의 서버를 그대로 씁니다."
  bots=${bots:-0}
else
  "${program_locale[@]}" "$server_program" >"$log_dir/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 50); do
    listening && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! listening; then
    say_error "에러 : 서버를 시작하지 못했습니다."
    iconv -f UTF-8 -t "$(terminal_charset)//TRANSLIT" "$log_dir/server.log" >&2 2>/dev/null
    exit 1
  fi
  bots=${bots:-3}
  keeping=1
fi

keep_table "$keeping" "$bots" &
keeper_pid=$!
if [ "$bots" -gt 0 ]; then
  say "알림 : 컴퓨터 플레이어 ${bot_names[*]:0:$bots} 님이 앉습니다 (수준 $level)."
fi

if [ "$host" = 1 ]; then
  announce_open_seats 0 "$bots" || true
  say "알림 : 탁자를 열었습니다 (포트 $port). Ctrl-C 로 마칩니다."
  while :; do nap; done
fi
# Only a table started here has seats this script knows of.
if { [ "$keeping" = 1 ] && announce_open_seats 1 "$bots"; } || [ "$narrow" = 1 ]; then pause_before_the_table; fi
say "알림 : 이름을 입력하고 네 명이 모이면 게임이 시작됩니다. Ctrl-D 로 나갑니다."
"$client_program" ${address:+"$address"}

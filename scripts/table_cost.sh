#!/bin/bash
# What K tables cost on this machine: K servers on ports 4040.. with their
# players, in a private network namespace of their own (loopback only),
# measured over a window and then stopped.
#
#   scripts/table_cost.sh [--tables K] [--players inside|bots] [--seconds S] [--build DIR]
#
# --players inside: `bell_server --computer-players 3` and one bell_bot in
#   the fourth seat (the table as `make host BOTS=3` runs it);
# --players bots: a bare `bell_server` and four bell_bot processes.
# The bots play at their normal pace. Prints, for the servers alone and for
# each table with its players: CPU (cores), PSS (MiB, from smaps_rollup) and
# tasks, in all and per table; then this machine's pid_max and memory.
set -u

TABLES=10
PLAYERS=inside
SECONDS_MEASURED=20
WARM_UP=5
BUILD=build
# Bounds, so that no run can take the machine: tables, and seconds measured.
MAX_TABLES=500
MAX_SECONDS=120

usage() {
    sed -n '5,12p' "$0" | sed 's/^# \{0,1\}//'
    exit "$1"
}

while [ $# -gt 0 ]; do
    case "$1" in
        --tables) TABLES=$2; shift 2 ;;
        --players) PLAYERS=$2; shift 2 ;;
        --seconds) SECONDS_MEASURED=$2; shift 2 ;;
        --build) BUILD=$2; shift 2 ;;
        --inner) INNER=1; shift ;;
        -h|--help) usage 0 ;;
        *) usage 2 ;;
    esac
done

case "$PLAYERS" in inside|bots) ;; *) usage 2 ;; esac
if ! [[ "$TABLES" =~ ^[0-9]+$ ]] || [ "$TABLES" -lt 1 ] || [ "$TABLES" -gt "$MAX_TABLES" ]; then
    echo "table_cost: --tables takes 1 to $MAX_TABLES" >&2
    exit 2
fi
if ! [[ "$SECONDS_MEASURED" =~ ^[0-9]+$ ]] || [ "$SECONDS_MEASURED" -lt 1 ] ||
    [ "$SECONDS_MEASURED" -gt "$MAX_SECONDS" ]; then
    echo "table_cost: --seconds takes 1 to $MAX_SECONDS" >&2
    exit 2
fi

# Everything runs in a network namespace of its own: the ports are free and
# nothing is reachable from outside.
if [ -z "${INNER:-}" ]; then
    exec unshare --user --map-root-user --net "$0" --inner --tables "$TABLES" --players "$PLAYERS" \
        --seconds "$SECONDS_MEASURED" --build "$BUILD"
fi
ip link set lo up

SERVERS=()
STARTED=()
stop_all() {
    for pid in "${STARTED[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
}
trap stop_all EXIT

for ((table = 0; table < TABLES; ++table)); do
    port=$((4040 + table))
    if [ "$PLAYERS" = inside ]; then
        "$BUILD/bell_server" --port "$port" --computer-players 3 >/dev/null 2>&1 &
    else
        "$BUILD/bell_server" --port "$port" >/dev/null 2>&1 &
    fi
    SERVERS+=($!)
    STARTED+=($!)
done
sleep 1
bots_per_table=1
[ "$PLAYERS" = bots ] && bots_per_table=4
for ((table = 0; table < TABLES; ++table)); do
    for ((seat = 0; seat < bots_per_table; ++seat)); do
        "$BUILD/bell_bot" "127.0.0.1:$((4040 + table))" --name "p${table}s${seat}" >/dev/null 2>&1 &
        STARTED+=($!)
    done
done
sleep "$WARM_UP"

# Nanoseconds the process's threads have run: a table at a person's pace
# uses less than a clock tick of /proc/PID/stat in a whole window.
cpu_ns() { cat "/proc/$1/task/"*/schedstat 2>/dev/null | awk '{ total += $1 } END { printf "%d\n", total }'; }
pss_kib() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }
tasks() { awk '/^Threads:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }

sum() {
    local what=$1 total=0 pid
    shift
    for pid in "$@"; do total=$((total + $("$what" "$pid"))); done
    echo "$total"
}

server_ns_before=$(sum cpu_ns "${SERVERS[@]}")
all_ns_before=$(sum cpu_ns "${STARTED[@]}")
sleep "$SECONDS_MEASURED"
server_ns=$(($(sum cpu_ns "${SERVERS[@]}") - server_ns_before))
all_ns=$(($(sum cpu_ns "${STARTED[@]}") - all_ns_before))
alive=0
for pid in "${STARTED[@]}"; do [ -d "/proc/$pid" ] && alive=$((alive + 1)); done

report() {
    local label=$1 ns=$2 pss=$3 count=$4
    awk -v label="$label" -v ns="$ns" -v s="$SECONDS_MEASURED" -v pss="$pss" \
        -v count="$count" -v k="$TABLES" 'BEGIN {
        cores = ns / 1e9 / s
        printf "%-22s cores %.4f (%.6f per table)  PSS %.1f MiB (%.2f MiB per table)  tasks %d (%.1f per table)\n",
            label, cores, cores / k, pss / 1024, pss / 1024 / k, count, count / k
    }'
}
echo "tables: $TABLES, players: $PLAYERS, measured over ${SECONDS_MEASURED} s after ${WARM_UP} s;" \
    "processes still running: $alive of ${#STARTED[@]}"
report "servers" "$server_ns" "$(sum pss_kib "${SERVERS[@]}")" "$(sum tasks "${SERVERS[@]}")"
report "tables with players" "$all_ns" "$(sum pss_kib "${STARTED[@]}")" "$(sum tasks "${STARTED[@]}")"
echo "machine: pid_max $(cat /proc/sys/kernel/pid_max), threads-max $(cat /proc/sys/kernel/threads-max)," \
    "$(awk '/^MemTotal:/ { t = $2 } /^MemAvailable:/ { a = $2 } END { printf "memory %d MiB, available %d MiB", t / 1024, a / 1024 }' /proc/meminfo)," \
    "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

#!/usr/bin/env bash
# CI's check of the Debian package: builds it, installs it with dpkg, renders
# every manual page, verifies the systemd unit, the desktop entry, the
# copyright file and the description, plays a game of four computer players
# with the installed programs and a whole game at a table the installed
# bell_play hosts, each in a network namespace of its own, and removes the
# package again, leaving none of its files behind. Installing
# needs root: anywhere else it says so and stops without failing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/say.sh

if [ "$(id -u)" != 0 ]; then
  say "알림 : 꾸러미 검사는 root 로만 합니다 (dpkg -i). 건너뜁니다."
  exit 0
fi

package_name=bell-game
games=/usr/games
work=$(mktemp -d "${TMPDIR:-/tmp}/bell-package.XXXXXX")
cleanup() {
  dpkg -s "$package_name" >/dev/null 2>&1 && dpkg --purge "$package_name" >/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  say_error "에러 : $*"
  exit 1
}

make package
deb=$(ls build-package/${package_name}_*.deb)
dpkg -i "$deb"
dpkg -L "$package_name" >"$work/files"

for page in bell_server bell_client bell_bot bell_play; do
  file=/usr/share/man/man6/$page.6.gz
  [ -f "$file" ] || fail "$file 이(가) 없습니다."
  MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$file" >"$work/$page.txt" 2>"$work/$page.err"
  [ ! -s "$work/$page.err" ] || fail "$page 의 설명서에 경고가 있습니다 : $(cat "$work/$page.err")"
  for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "COMMANDS AT THE TABLE" "EXIT STATUS" FILES; do
    grep -q "^$heading" "$work/$page.txt" || fail "$page 의 설명서에 $heading 이(가) 없습니다."
  done
done

unit=/usr/lib/systemd/system/bell-server.service
systemd-analyze verify "$unit"
[ ! -e /etc/systemd/system/multi-user.target.wants/bell-server.service ] || fail "bell-server 가 켜져 있습니다."
grep -q "^ExecStart=$games/bell_server --keep-seats --tell-seats --turn-seconds 10 --shuffle-collected --backlog 4096 --waiting-per-address 2 --level match$" "$unit" ||
  fail "bell-server 의 ExecStart 에 사람을 위한 탁자의 옵션이 없습니다."
# The template's instance is the port of one more table: verified as one.
template=/usr/lib/systemd/system/bell-server@.service
[ -f "$template" ] || fail "$template 이(가) 없습니다."
systemd-analyze verify "${template%@.service}@4041.service"
start=$(grep "^ExecStart=" "$unit")
[ "$(grep "^ExecStart=" "$template")" = "${start/bell_server /bell_server --port %i }" ] ||
  fail "bell-server@ 의 ExecStart 가 bell-server 의 탁자를 인스턴스의 포트로 열지 않습니다."
grep -q "^Description=.* on TCP port %i$" "$template" || fail "bell-server@ 의 설명에 포트가 없습니다."

desktop=/usr/share/applications/bell-play.desktop
grep -qx "Exec=$games/bell_play" "$desktop" && grep -qx "Terminal=true" "$desktop" ||
  fail "$desktop 이(가) 터미널에서 bell_play 를 열지 않습니다."
copyright=/usr/share/doc/$package_name/copyright
head -n 1 "$copyright" | grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "$copyright 이(가) 데비안 형식이 아닙니다."
grep -qx "License: Expat" "$copyright" && grep -q "^ Permission is hereby granted, free of charge" "$copyright" ||
  fail "$copyright 에 MIT 사용 허가가 없습니다."
description=$(dpkg-deb -f "$deb" Description)
synopsis=$(head -n 1 <<<"$description")
[ "$(sed -n 2p <<<"$description" | sed 's/^ //')" != "$synopsis" ] || fail "꾸러미 설명의 첫 줄이 요약의 되풀이입니다."

# Four fast computer players play the installed server until one of them has
# seen a whole game end with every card accounted for.
LC_ALL=C.UTF-8 unshare --net bash -c '
  ip link set lo up
  '"$games"'/bell_server >"'"$work"'/server.log" 2>&1 &
  server=$!
  # Players who come before the server listens would only be refused.
  for _ in $(seq 100); do
    grep -q "접속을 기다리는 중입니다" "'"$work"'/server.log" 2>/dev/null && break
    sleep 0.1
  done
  for name in one two three four; do
    '"$games"'/bell_bot --fast --verbose --name "$name" >"'"$work"'/bot-$name.log" 2>&1 &
  done
  for _ in $(seq 300); do
    grep -q "^검사 : " "'"$work"'/bot-one.log" 2>/dev/null && break
    sleep 0.1
  done
  kill "$server"
  wait
' || true
LC_ALL=C grep -q '^검사 : 카드 56장' "$work/bot-one.log" ||
  fail "설치된 프로그램으로 게임을 끝내지 못했습니다 : $(head -c 2000 "$work/server.log")"

# The one step a player takes: the installed bell_play hosts a table whose
# server seats three computer players; a fast computer player takes the
# fourth seat until it has seen a whole game end with every card accounted
# for; Ctrl-C then ends bell_play and all it started.
LC_ALL=C.UTF-8 unshare --net bash -c '
  ip link set lo up
  '"$games"'/bell_play --host --computer-players 3 --level hard >"'"$work"'/play.log" 2>&1 &
  play=$!
  for _ in $(seq 100); do
    grep -q "Ctrl-C" "'"$work"'/play.log" 2>/dev/null && break
    sleep 0.1
  done
  '"$games"'/bell_bot --fast --verbose --name 검사 >"'"$work"'/launcher-bot.log" 2>&1 &
  bot=$!
  for _ in $(seq 3000); do
    grep -q "^검사 : " "'"$work"'/launcher-bot.log" 2>/dev/null && break
    sleep 0.1
  done
  kill "$bot"
  kill -INT "$play"
  wait "$play"
  echo "bell_play : $?" >>"'"$work"'/play.log"
  wait
  # Its server ended with it: nothing listens in this network any more.
  if (exec 3<>/dev/tcp/127.0.0.1/4040) 2>/dev/null; then echo "port 4040" >>"'"$work"'/left.log"; fi
' || true
LC_ALL=C grep -q '^검사 : 카드 56장' "$work/launcher-bot.log" ||
  fail "설치된 bell_play 의 탁자에서 게임을 끝내지 못했습니다 : $(cat "$work/play.log") $(tail -c 2000 "$work/launcher-bot.log")"
grep -qx "bell_play : 0" "$work/play.log" || fail "bell_play 가 Ctrl-C 에 0으로 끝나지 않았습니다 : $(cat "$work/play.log")"
[ ! -s "$work/left.log" ] || fail "bell_play 가 끝난 뒤에 남은 프로그램 : $(cat "$work/left.log")"

dpkg --purge "$package_name"
while read -r path; do
  [ -d "$path" ] && continue
  [ ! -e "$path" ] || fail "$path 이(가) 남았습니다."
done <"$work/files"
[ ! -e /usr/share/doc/$package_name ] || fail "/usr/share/doc/$package_name 이(가) 남았습니다."
say "알림 : 꾸러미를 만들고, 설치하고, 게임을 하고, 지웠습니다."

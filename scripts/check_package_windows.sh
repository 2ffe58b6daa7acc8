#!/usr/bin/env bash
# CI's check of the Windows setup program under wine: builds it (make
# package-windows), installs it silently into a wine prefix of its own, checks
# the programs, the help, the Start-menu entries and the consoles' font
# settings, plays a whole game at a table the installed bell_play hosts with
# three computer players of its server (a fast Linux bell_bot takes the
# fourth seat and checks every card at the end), ends bell_play, uninstalls
# silently and checks that nothing it installed is left. Everything runs in a private
# network namespace, with the wineserver started inside it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/say.sh

make package-windows
make all >/dev/null
setup=$(realpath build-package-windows/bell-game-*-win64.exe)
help_source=$(realpath dist/windows/도움말.txt)
# The help as Notepad gets it: the source text with a UTF-8 byte-order mark
# and CR LF line ends.
is_windows_help() {
  [ "$(head -c 3 "$1" | od -An -tx1 | tr -d ' \n')" = efbbbf ] && grep -q $'\r$' "$1" &&
    tail -c +4 "$1" | tr -d '\r' | cmp -s - "$help_source"
}
zip=$(realpath build-package-windows/bell-game-*-win64.zip)
unzip -p "$zip" '*/LICENSE.txt' | grep "MIT License" >/dev/null ||
  { say_error "에러 : zip 에 LICENSE.txt 가 없습니다."; exit 1; }
unpacked=$(mktemp -d "${TMPDIR:-/tmp}/bell-package-zip.XXXXXX")
unzip -q "$zip" -d "$unpacked"
is_windows_help "$unpacked"/*/도움말.txt ||
  { say_error "에러 : zip 의 도움말.txt 가 도움말 원문과 다릅니다 : $(ls "$unpacked"/*)"; rm -rf "$unpacked"; exit 1; }
rm -rf "$unpacked"
linux_build=$(realpath build)
work=$(mktemp -d "${TMPDIR:-/tmp}/bell-package-windows.XXXXXX")
trap 'rm -rf "$work"' EXIT

export WINEPREFIX="$work/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ "$(id -u)" -eq 0 ]; then
  isolate=(unshare --net)
else
  isolate=(unshare --user --map-root-user --net)
fi

# Bounded as a whole: a wine process that never answers fails the check.
timeout 900 "${isolate[@]}" bash -euo pipefail -c '
  . scripts/say.sh
  setup=$1 linux_build=$2 work=$3
  fail() { say_error "에러 : $*"; exit 1; }
  ip link set lo up
  wineboot -i >/dev/null 2>&1
  trap "wineserver -k 2>/dev/null || true" EXIT

  drive=$WINEPREFIX/drive_c
  folder="$drive/Program Files/bell-game"
  menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/토파룬"
  # A registry key as UTF-8 text, empty when the key is not there (the
  # export is UTF-16, so Korean names come through whole).
  registry_key() {
    rm -f "$work/key.reg"
    wine reg export "$1" "$(winepath -w "$work/key.reg")" /y >/dev/null 2>&1 || true
    [ -f "$work/key.reg" ] || return 0
    iconv -f UTF-16 -t UTF-8 "$work/key.reg" | tr -d "\r"
  }
  # The consoles'"'"' settings of ours, one line "KEY FONT" each.
  console_fonts() {
    registry_key "HKCU\\Console" | awk '"'"'
      /^\[/ { key = $0; ours = key ~ /(bell_play\.exe|\.lnk)\]$/; if (ours) fonts[key] = "-" }
      ours && /^"FaceName"=/ { fonts[key] = $0 }
      END { for (key in fonts) print key, fonts[key] }'"'"'
  }
  uninstall_entry="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\bell-game"
  vendor_key="HKLM\\Software\\the 토파룬 authors"
  [ -z "$(registry_key "HKCU\\Console")" ] || fail "새 wine 에 HKCU\\Console 이(가) 이미 있습니다."
  find "$drive" -type f | sort >"$work/before"

  wine "$setup" /S >/dev/null 2>&1
  wineserver -w
  for program in bell_play bell_server bell_client bell_bot; do
    [ -f "$folder/$program.exe" ] || fail "$program.exe 이(가) 설치되지 않았습니다."
  done
  grep -q "MIT License" "$folder/LICENSE.txt" || fail "LICENSE.txt 에 MIT 사용 허가가 없습니다."
  for entry in "혼자 하기" "친구들과 탁자 열기" "친구의 탁자에 들어가기" 도움말 Uninstall; do
    [ -f "$menu/$entry.lnk" ] || fail "시작 메뉴에 $entry 이(가) 없습니다 : $(ls "$menu" 2>&1)"
  done
  cp "$folder/도움말.txt" "$work/installed-help.txt" || fail "도움말.txt 이(가) 설치되지 않았습니다."
  # A shortcut keeps its target in UTF-16.
  target=$(printf "%s" "도움말.txt" | iconv -t UTF-16LE | od -An -tx1 | tr -d " \n")
  od -An -tx1 "$menu/도움말.lnk" | tr -d " \n" | grep -q "$target" || fail "시작 메뉴의 도움말이 도움말.txt 를 열지 않습니다."
  entry=$(registry_key "$uninstall_entry")
  for line in "\"Publisher\"=\"the 토파룬 authors\"" "\"DisplayIcon\"=\"C:\\\\Program Files\\\\bell-game\\\\bell_play.exe\""; do
    printf "%s\n" "$entry" | grep -qxF "$line" || fail "프로그램 제거 항목에 $line 이(가) 없습니다 : $entry"
  done
  printf "%s\n" "$entry" | grep -q "^\"Contact\"=" && fail "프로그램 제거 항목에 연락처가 있습니다 : $entry"
  fonts=$(console_fonts)
  [ "$(printf "%s\n" "$fonts" | grep -c "\"FaceName\"=\"GulimChe\"")" -eq 4 ] ||
    fail "콘솔 넷에 GulimChe 가 설정되지 않았습니다 : $fonts"

  wine "$folder/bell_play.exe" --host --computer-players 3 --level hard >"$work/play.log" 2>&1 &
  play=$!
  for _ in $(seq 300); do
    grep -aq "Ctrl-C" "$work/play.log" && break
    kill -0 "$play" 2>/dev/null || break
    sleep 0.1
  done
  grep -aq "Ctrl-C" "$work/play.log" || fail "bell_play 가 탁자를 열지 못했습니다 : $(cat "$work/play.log")"
  LC_ALL=C.UTF-8 "$linux_build/bell_bot" --fast --verbose --name 검사 >"$work/bot.log" 2>&1 &
  bot=$!
  for _ in $(seq 3000); do
    grep -q "^검사 : " "$work/bot.log" && break
    sleep 0.1
  done
  kill "$bot" 2>/dev/null || true
  LC_ALL=C grep -q "^검사 : 카드 56장" "$work/bot.log" ||
    fail "설치된 bell_play 의 탁자에서 게임이 끝나지 않았습니다 : $(tail -c 2000 "$work/bot.log")"
  # Ctrl-C reaches a program under wine as the console'"'"'s Ctrl-C.
  kill -INT "$play"
  wait "$play" || fail "bell_play 가 Ctrl-C 에 0으로 끝나지 않았습니다."

  wine "$folder/Uninstall.exe" /S >/dev/null 2>&1
  wineserver -w
  [ ! -e "$folder" ] || fail "$folder 이(가) 남았습니다 : $(ls "$folder")"
  [ ! -e "$menu" ] || fail "$menu 이(가) 남았습니다."
  [ -z "$(console_fonts)" ] || fail "콘솔 설정이 남았습니다 : $(console_fonts)"
  for key in "HKCU\\Console" "$vendor_key" "HKLM\\Software\\bell-game" "$uninstall_entry"; do
    [ -z "$(registry_key "$key")" ] || fail "레지스트리에 $key 이(가) 남았습니다 : $(registry_key "$key")"
  done
  find "$drive" -type f | sort >"$work/after"
  left=$(comm -13 "$work/before" "$work/after" | grep -v -e "/windows/" -e "/users/" || true)
  [ -z "$left" ] || fail "설치한 파일이 남았습니다 : $left"
' check "$setup" "$linux_build" "$work"
is_windows_help "$work/installed-help.txt" || { say_error "에러 : 설치된 도움말.txt 가 도움말 원문과 다릅니다."; exit 1; }
say "알림 : Windows 설치 프로그램을 조용히 설치하고, 게임을 하고, 조용히 지웠습니다."

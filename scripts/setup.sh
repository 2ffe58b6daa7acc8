#!/usr/bin/env bash
# Checks that this machine has what a group of tasks needs and, as root with
# apt, installs what is missing; anywhere else it stops with the one command
# that would install it.
#
#   scripts/setup.sh GROUP...
#
#   build     compiler, CMake, GoogleTest: make, make play
#   test      build, plus tmux, network namespaces, ps, the Korean charmaps: make test
#   windows   MinGW-w64 and wine: make test-windows
#   thread-safety  build, plus clang: make thread-safety
#   ci        the sanitizer runtimes, clang for the fuzzers, valgrind
#   package   CPack's Debian tools, man, systemd-analyze: make package and its checks
#   installer NSIS, which makes the Windows setup program: make package-windows
set -u
. "$(dirname "$0")/say.sh"

# Each requirement: the Debian package, then what shows it is there where
# dpkg cannot tell (a program on PATH or a file).
requirements() {
  case "$1" in
    build) echo "cmake:cmake make:make g++:g++ libgtest-dev:/usr/include/gtest/gtest.h libgmock-dev:/usr/include/gmock/gmock.h" ;;
    test) requirements build
          echo "tmux:tmux iproute2:ip procps:ps locales:/usr/share/i18n/charmaps/CP949.gz libc-bin:localedef" ;;
    thread-safety) requirements build
                   echo "clang:clang" ;;
    windows) echo "g++-mingw-w64-x86-64-posix:x86_64-w64-mingw32-g++-posix mingw-w64:/usr/share/mingw-w64 googletest:/usr/src/googletest wine:wine wine64:/usr/lib/wine/wine64" ;;
    ci) echo "clang:clang libclang-rt-dev:/usr/lib/llvm-14/lib/clang valgrind:valgrind" ;;
    package) echo "dpkg-dev:dpkg-shlibdeps man-db:man systemd:systemd-analyze" ;;
    installer) echo "nsis:makensis unzip:unzip" ;;
    *) say_error "에러 : 알 수 없는 묶음입니다 - $1 (build, test, thread-safety, windows, ci, package, installer)"; exit 2 ;;
  esac
}

present() {
  local probe=$1 package=$2
  if command -v dpkg >/dev/null 2>&1; then
    dpkg -s "$package" 2>/dev/null | grep -q '^Status: install ok installed'
    return
  fi
  case "$probe" in
    /*) [ -e "$probe" ] ;;
    *) command -v "$probe" >/dev/null 2>&1 ;;
  esac
}

[ "$#" -gt 0 ] || set -- build
missing=()
for group in "$@"; do
  list=$(requirements "$group") || exit 2
  for requirement in $list; do
    package=${requirement%%:*}
    probe=${requirement#*:}
    present "$probe" "$package" || missing+=("$package")
  done
done
[ "${#missing[@]}" -eq 0 ] && exit 0
# One package named once, in the order first met.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')

if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  say "알림 : 설치합니다 - ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null 2>&1; then
    apt-get update >/dev/null && apt-get install -y --no-install-recommends "${missing[@]}" || {
      say_error "에러 : 설치하지 못했습니다 - ${missing[*]}"
      exit 1
    }
  fi
  exit 0
fi

say_error "에러 : 필요한 것이 없습니다 - ${missing[*]}"
if command -v apt-get >/dev/null 2>&1; then
  say_error "이 명령으로 설치하세요 : sudo apt-get install ${missing[*]}"
else
  say_error "위의 데비안 꾸러미에 해당하는 것을 설치하세요."
fi
exit 1

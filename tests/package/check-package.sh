#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks the Debian package scripts/package wrote into the build folder.
#   check-package.sh lintian|hardening|install BUILD_DIR VERSION
#   lintian    lintian on the .deb and its -dbgsym package: no error, no warning
#   hardening  hardening-check on both programs: PIE, stack protector, fortify,
#              read-only relocations and immediate binding (its stack-clash and
#              control-flow lines stay unknown/no with Debian 12's toolchain)
#   install    apt installs the .deb on this machine, both programs run, purge
#              leaves no file of the package behind (needs root)
# Exit 77 (a skip for CTest), saying why, when the .deb or a tool is missing.
set -euo pipefail
mode="$1"; build="$2"; version="$3"

skip() { echo "SKIPPED: $*"; exit 77; }

arch="$(dpkg --print-architecture 2>/dev/null)" || skip "dpkg is not installed: not a Debian system"
deb="$build/reelsmith_${version}_${arch}.deb"
dbgsym="$build/reelsmith-dbgsym_${version}_${arch}.deb"
[ -f "$deb" ] || skip "no $deb; scripts/package builds it"
echo "checking $deb ($(date -r "$deb" '+%F %T'))"
got="$(dpkg-deb -f "$deb" Version)"
if [ "$got" != "$version" ]; then
  echo "the package's version is $got, the project's $version (debian/changelog and CMakeLists.txt disagree)"
  exit 1
fi

case "$mode" in
  lintian)
    command -v lintian >/dev/null || skip "lintian is not installed (Debian package lintian; scripts/deps installs it)"
    [ -f "$dbgsym" ] || { echo "no debug symbols package $dbgsym"; exit 1; }
    # -I lists the info tags as well, so what stays is visible in the log.
    lintian -I --fail-on error,warning "$deb" "$dbgsym"
    echo "lintian: no error, no warning"
    ;;

  hardening)
    command -v hardening-check >/dev/null ||
      skip "hardening-check is not installed (Debian package devscripts; scripts/deps installs it)"
    unpacked="$(mktemp -d)"
    trap 'rm -rf "$unpacked"' EXIT
    dpkg-deb -x "$deb" "$unpacked"
    required=("Position Independent Executable" "Stack protected" "Fortify Source functions"
              "Read-only relocations" "Immediate binding")
    status=0
    for program in reelsmith reelsmith-cli; do
      report="$(hardening-check "$unpacked/usr/bin/$program" || true)"
      echo "$report"
      for line in "${required[@]}"; do
        if ! grep -q "^ $line: yes" <<<"$report"; then
          echo "$program: '$line' is not yes"; status=1
        fi
      done
    done
    exit "$status"
    ;;

  install)
    [ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
    command -v apt-get >/dev/null || skip "apt-get is not installed"
    if dpkg-query -W -f='${Status}' reelsmith 2>/dev/null | grep -q "installed"; then
      skip "reelsmith is already installed on this machine; this test never replaces it"
    fi
    apt=(env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300 -o Dpkg::Use-Pty=0)
    # Purge however the test ends (a failure, Ctrl+C, a time-out's SIGTERM),
    # so nothing stays installed.
    trap '"${apt[@]}" purge reelsmith >/dev/null 2>&1 || true' EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
    "${apt[@]}" install --no-install-recommends "$(realpath "$deb")"
    mapfile -t files < <(dpkg-query -L reelsmith)
    status=0
    for program in reelsmith-cli reelsmith; do
      # The window answers --version before Qt starts; offscreen and the time
      # limit only keep a regression from waiting for a display.
      first="$(cd / && QT_QPA_PLATFORM=offscreen timeout 20 "/usr/bin/$program" --version | head -n 1)" || true
      if [ "$first" != "$program $version" ]; then
        echo "installed $program --version says: $first"; status=1
      fi
    done
    "${apt[@]}" purge reelsmith
    if dpkg-query -W -f='${Status}' reelsmith 2>/dev/null | grep -q "installed"; then
      echo "reelsmith is still installed after the purge"; status=1
    fi
    # A directory may stay when another package owns it or has files in it.
    for path in "${files[@]}"; do
      if [ -L "$path" ] || [ -f "$path" ] ||
         { [ -d "$path" ] && [ -z "$(ls -A "$path")" ] && ! dpkg-query -S "$path" >/dev/null 2>&1; }; then
        echo "left after the purge: $path"; status=1
      fi
    done
    [ "$status" -eq 0 ] && echo "installed ${#files[@]} paths, both programs ran, the purge removed every file"
    exit "$status"
    ;;

  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac

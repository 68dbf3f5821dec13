#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the build into a throw-away DESTDIR with prefix /usr and checks it.
#   check-install.sh tree|desktop|metainfo BUILD_DIR APP_ID VERSION
#   tree      the standard layout, nothing stray in bin/, icon sizes, man pages
#   desktop   desktop-file-validate on the installed entry
#   metainfo  appstreamcli validate --no-net on the installed AppStream file
# Exit 77 (a skip for CTest) when the validator is not installed.
set -euo pipefail
mode="$1"; build="$2"; id="$3"; version="$4"

case "$mode" in
  desktop) tool=desktop-file-validate; package=desktop-file-utils ;;
  metainfo) tool=appstreamcli; package=appstream ;;
  tree) tool=""; package="" ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
if [ -n "$tool" ] && ! command -v "$tool" >/dev/null; then
  echo "SKIPPED: $tool is not installed (Debian package $package; scripts/deps installs it)"
  exit 77
fi

dest="$(mktemp -d)"
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
root="$dest/usr"

case "$mode" in
  desktop)
    desktop-file-validate "$root/share/applications/$id.desktop"
    grep -qx "Icon=$id" "$root/share/applications/$id.desktop"
    echo "desktop entry valid"
    ;;
  metainfo)
    appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml"
    grep -q "<release version=\"$version\"" "$root/share/metainfo/$id.metainfo.xml" ||
      { echo "no release entry for $version"; exit 1; }
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root/share/metainfo/$id.metainfo.xml"
    grep -q "<project_license>GPL-2.0-or-later</project_license>" "$root/share/metainfo/$id.metainfo.xml" ||
      { echo "no project licence in the AppStream file"; exit 1; }
    ;;
  tree)
    status=0
    expected=(
      bin/reelsmith bin/reelsmith-cli
      share/reelsmith/languages/english.ini share/reelsmith/languages/chinese.ini
      share/reelsmith/help.html share/reelsmith/help-chinese.html share/reelsmith/setting.ini
      "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
      "share/icons/hicolor/scalable/apps/$id.svg"
      share/man/man1/reelsmith-cli.1.gz share/man/man1/reelsmith.1.gz
    )
    for size in 48 128 256; do
      expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
    done
    for file in "${expected[@]}"; do
      if [ ! -f "$root/$file" ]; then
        echo "missing: /usr/$file"; status=1
      fi
    done
    # Only the two programs in bin/: data beside them would be found first.
    extra="$(find "$root/bin" -mindepth 1 ! -name reelsmith ! -name reelsmith-cli)"
    if [ -n "$extra" ]; then
      echo "unexpected in /usr/bin: $extra"; status=1
    fi
    for size in 48 128 256; do
      png="$root/share/icons/hicolor/${size}x${size}/apps/$id.png"
      # Width and height are the big-endian words at bytes 16 and 20.
      got="$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')"
      if [ "$got" != "${size}x${size}" ]; then
        echo "$png is $got, not ${size}x${size}"; status=1
      fi
    done
    grep -q "<svg" "$root/share/icons/hicolor/scalable/apps/$id.svg" || { echo "the SVG icon is no SVG"; status=1; }
    for page in reelsmith-cli reelsmith; do
      title="$(echo "$page" | tr a-z A-Z)"
      if ! gzip -dc "$root/share/man/man1/$page.1.gz" | grep -q "^\.TH \"\?$title\"\? \"\?1\"\? .*$version"; then
        echo "the $page man page has no title line naming version $version"; status=1
      fi
    done
    for program in reelsmith-cli reelsmith; do
      # Both answer --version without a display; the time limit only keeps a
      # regression from hanging.
      got="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$root/bin/$program" --version | head -n 1)" || true
      if [ "$got" != "$program $version" ]; then
        echo "installed $program --version says: $got"; status=1
      fi
    done
    [ "$status" -eq 0 ] && echo "install tree complete"
    exit "$status"
    ;;
esac

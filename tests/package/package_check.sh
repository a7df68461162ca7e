#!/usr/bin/env bash
# The Debian package, as a user's machine meets it: made by CPack from this
# build, installed with dpkg into an empty root, and its desktop entry, icons
# and metadata checked by the desktop's own validators; lintian reads the
# package. Usage: package_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
id=app.tavrune.Tavrune

cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >/dev/null
package="$(ls "$work"/out/tavrune_*.deb)"

root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The root holds nothing else, so the libraries it needs are not there.
if ! dpkg --root="$root" --force-depends --force-not-root --log=/dev/null --no-triggers -i "$package" \
    >"$work/dpkg.log" 2>&1; then
  cat "$work/dpkg.log"
  exit 1
fi
dpkg --root="$root" -s tavrune | grep -q '^Status: install ok installed'

fail=0
expect() { if [ ! -e "$root/$1" ]; then echo "missing after install: /$1"; fail=1; fi; }
expect usr/bin/tavrune
expect "usr/share/applications/$id.desktop"
expect "usr/share/metainfo/$id.metainfo.xml"
expect "usr/share/icons/hicolor/scalable/apps/$id.svg"
expect usr/share/doc/tavrune/copyright
expect usr/share/doc/tavrune/changelog.gz
modules="$(find "$root/usr/lib" -path '*/tavrune/modules/libtavrune_*.so' | sort)"
[ "$(echo "$modules" | grep -c .)" = 2 ] || { echo "the two media modules are not installed: $modules"; fail=1; }
# The installed program finds its modules from its own folder and fits them.
if [ -n "$modules" ]; then
  # shellcheck disable=SC2086
  python3 "$source/tests/app/media_modules_check.py" "$root/usr/bin/tavrune" $modules || fail=1
fi
for side in 16 22 24 32 48 64 128 256 512; do
  png="usr/share/icons/hicolor/${side}x${side}/apps/$id.png"
  expect "$png"
  if [ -e "$root/$png" ]; then
    size="$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$root/$png")"
    [ "$size" = "${side}x${side}" ] || { echo "$png is $size"; fail=1; }
  fi
done

desktop="$root/usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail=1
grep -qx 'MimeType=x-scheme-handler/tavrune;' "$desktop" || { echo "the entry does not take tavrune: links"; fail=1; }
grep -qx 'Exec=tavrune %u' "$desktop" || { echo "the entry does not pass the link on"; fail=1; }
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$id.metainfo.xml" || fail=1
lintian --fail-on error --suppress-tags-from-file "$source/packaging/lintian-overrides" "$package" || fail=1
exit "$fail"

#!/usr/bin/env bash
# Installs what is missing, builds the program and makes its Debian package,
# build/ostrevan_<version>-<release>_<arch>.deb. With --check, also checks the
# package's control data and contents, runs lintian on it when lintian is
# installed (any error fails the check), unpacks it into a throw-away root and
# runs the program's --version from there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh ostrevan
(cd build && cpack -G DEB >/dev/null)
version=$(sed -n 's/^project(Ostrevan VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
release=$(sed -n 's/^set(OSTREVAN_DEB_RELEASE \([0-9]*\))/\1/p' CMakeLists.txt)
deb=build/ostrevan_${version}-${release}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "no package $deb" >&2; exit 1; }
echo "package: $deb"
[ "${1:-}" = "--check" ] || exit 0

fail() { echo "package check failed: $*" >&2; exit 1; }
info=$(dpkg-deb --info "$deb")
grep -q '^ Package: ostrevan$' <<<"$info" || fail "package name"
grep -q "^ Version: ${version}-${release}\$" <<<"$info" || fail "version"
depends=$(grep '^ Depends:' <<<"$info") || fail "no Depends"
for dep in libqt6widgets6 libqt6sql6-sqlite libxlsxwriter libminizip libgumbo libsodium \
           fonts-noto-cjk xdg-utils qt6-translations-l10n; do
  grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep"
done
contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/ostrevan ./usr/share/applications/ostrevan.desktop \
            ./usr/share/icons/hicolor/scalable/apps/ostrevan.svg \
            ./usr/share/doc/ostrevan/copyright ./usr/share/doc/ostrevan/changelog.Debian.gz; do
  grep -q " $path\$" <<<"$contents" || fail "missing $path"
done
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" || fail "lintian reports errors"
  echo "lintian: no errors"
else
  echo "lintian is not installed: the package is not linted"
fi
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
grep -q '^Categories=Office;Finance;$' "$root/usr/share/applications/ostrevan.desktop" || fail "categories"
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/ostrevan" --version)
[ "$answer" = "Ostrevan $version" ] || fail "--version said '$answer'"
echo "package checked: $answer"

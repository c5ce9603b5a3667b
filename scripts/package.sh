#!/usr/bin/env bash
# Installs what is missing, builds the program and makes its Debian package,
# build/ostrevan_<version>-<release>_<arch>.deb. The packaged program is built
# in build/package/, a build folder of its own, with Debian's hardening flags
# as dpkg-buildflags gives them (fortify, stack protector, relro, bindnow);
# build/ and its tests keep their own flags. With --check, also checks the
# package's control data and contents, runs lintian on it when lintian is
# installed (any error fails the check, and any warning but the one of a first
# upload, which closes no bug), unpacks it into a throw-away root and runs the
# program's --version from there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREVAN_TESTS=OFF -DOSTREVAN_BENCH=OFF \
      -DCMAKE_C_FLAGS="$cppflags $(dpkg-buildflags --get CFLAGS)" \
      -DCMAKE_CXX_FLAGS="$cppflags $(dpkg-buildflags --get CXXFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build build/package --target ostrevan
(cd build/package && cpack -G DEB >/dev/null)
version=$(sed -n 's/^project(Ostrevan VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
release=$(sed -n 's/^set(OSTREVAN_DEB_RELEASE \([0-9]*\))/\1/p' CMakeLists.txt)
name=ostrevan_${version}-${release}_$(dpkg --print-architecture).deb
[ -f "build/package/$name" ] || { echo "no package build/package/$name" >&2; exit 1; }
mv -f "build/package/$name" build/
deb=build/$name
echo "package: $deb"
[ "${1:-}" = "--check" ] || exit 0

fail() { echo "package check failed: $*" >&2; exit 1; }
info=$(dpkg-deb --info "$deb")
grep -q '^ Package: ostrevan$' <<<"$info" || fail "package name"
grep -q "^ Version: ${version}-${release}\$" <<<"$info" || fail "version"
depends=$(grep '^ Depends:' <<<"$info") || fail "no Depends"
for dep in libqt6widgets6 libqt6sql6-sqlite libxlsxwriter libminizip libgumbo libsodium libcurl4 libbrotli1 \
           fonts-noto-cjk xdg-utils qt6-translations-l10n; do
  grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep"
done
contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/ostrevan ./usr/share/applications/ostrevan.desktop \
            ./usr/share/icons/hicolor/scalable/apps/ostrevan.svg \
            ./usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/ostrevan.png \
            ./usr/share/man/man1/ostrevan.1.gz ./usr/share/man/zh_CN/man1/ostrevan.1.gz \
            ./usr/share/doc/ostrevan/copyright ./usr/share/doc/ostrevan/changelog.Debian.gz; do
  grep -q " $path\$" <<<"$contents" || fail "missing $path"
done
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs "$deb" \
    || fail "lintian reports errors or warnings"
  echo "lintian: no errors, no warnings but the first upload's"
else
  echo "lintian is not installed: the package is not linted"
fi
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
grep -q '^Categories=Office;Finance;$' "$root/usr/share/applications/ostrevan.desktop" || fail "categories"
# Built with the hardening flags: relro and bindnow in its headers, the stack
# protector's and the fortified functions' checks among its symbols.
program="$root/usr/bin/ostrevan"
readelf -lW "$program" | grep -q GNU_RELRO || fail "no relro"
readelf -dW "$program" | grep -Eq 'BIND_NOW|FLAGS.*\bNOW\b' || fail "no bindnow"
symbols=$(readelf -sW --dyn-syms "$program")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "no stack protector"
grep -Eq '__[a-z]+_chk' <<<"$(grep -v __stack_chk_fail <<<"$symbols")" || fail "no fortified functions"
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/ostrevan" --version)
[ "$answer" = "Ostrevan $version" ] || fail "--version said '$answer'"
echo "package checked: $answer"

#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks what it holds:
# package_check.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: package_check.sh BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/.." && pwd)

(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls -t "$build"/quadlift_*.deb | head -n 1)
contents=$(dpkg-deb -c "$package")

fail=0
for path in ./usr/bin/quadlift ./usr/share/applications/quadlift.desktop \
            ./usr/share/icons/hicolor/scalable/apps/quadlift.svg; do
    if ! grep -q " $path\$" <<<"$contents"; then
        echo "missing from $package: $path"
        fail=1
    fi
done
depends=$(dpkg-deb -f "$package" Depends)
for library in libqt6widgets6 libopencv-imgcodecs libavcodec libavformat fonts-liberation; do
    grep -q "$library" <<<"$depends" || { echo "Depends lacks $library: $depends"; fail=1; }
done
desktop-file-validate "$source_dir/packaging/quadlift.desktop" || fail=1

if [ "$fail" = 0 ]; then
    echo "package check: $(basename "$package") holds the program, its menu entry and icon"
fi
exit "$fail"

#!/usr/bin/env bash
# The built web page in the install, the .deb and its own zip:
# web_install_test.sh BUILD_DIR WEB_BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
web=$(cd "$2" && pwd)
work="$build/test_output/web_install"
rm -rf "$work"
mkdir -p "$work"
fail=0
expect() {  # a condition, and what it says
  if ! eval "$1"; then
    echo "FAILED: $2"
    fail=1
  fi
}
files=(index.html talvorin.js talvorin.wasm talvorin-single.html)
for f in "${files[@]}"; do
  if [ ! -s "$web/$f" ]; then
    echo "$web/$f is missing: build the page with tools/build_web.sh"
    exit 1
  fi
done

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >"$work/install.log"
for f in "${files[@]}"; do
  expect "cmp -s '$web/$f' '$work/stage/usr/share/talvorin/web/$f'" "the install holds share/talvorin/web/$f as built"
done
expect "[ \"\$(ls '$work/stage/usr/share/talvorin/web' | wc -l)\" = ${#files[@]} ]" "the install holds the page's files and no others"

(cd "$work" && cpack --config "$build/CPackWebConfig.cmake" -B "$work/zip" >"$work/zip.log" 2>&1)
zip=$(ls "$work"/zip/talvorin-web-*.zip | head -1)
mkdir -p "$work/unzipped"
python3 -m zipfile -e "$zip" "$work/unzipped"
top=$(basename "$zip" .zip)
for f in "${files[@]}"; do
  expect "cmp -s '$web/$f' '$work/unzipped/$top/$f'" "the zip holds $top/$f as built"
done
expect "[ \"\$(find '$work/unzipped' -type f | wc -l)\" = ${#files[@]} ]" "the zip holds the page's files and no others"

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/deb.log" 2>&1)
listing=$(dpkg-deb -c "$(ls "$work"/deb/*.deb | head -1)")
for f in "${files[@]}"; do
  expect "echo \"\$listing\" | grep -q './usr/share/talvorin/web/$f\$'" "the package holds /usr/share/talvorin/web/$f"
done

if [ $fail -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail

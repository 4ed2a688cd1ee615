#!/usr/bin/env bash
# The install and the Debian package: install_test.sh layout|deb BUILD_DIR
set -euo pipefail
what=$1
build=$(cd "$2" && pwd)
work="$build/test_output/install_$what"
rm -rf "$work"
mkdir -p "$work"
fail=0
expect() {  # a condition, and what it says
  if ! eval "$1"; then
    echo "FAILED: $2"
    fail=1
  fi
}

files=(bin/talvorin bin/talvorin-replay share/man/man1/talvorin.1.gz
       share/man/man1/talvorin-replay.1.gz share/applications/talvorin.desktop
       share/icons/hicolor/48x48/apps/talvorin.png share/icons/hicolor/256x256/apps/talvorin.png
       share/doc/talvorin/copyright share/doc/talvorin/changelog.gz share/doc/talvorin/README.md.gz)

if [ "$what" = layout ]; then
  DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >"$work/install.log"
  root="$work/stage/usr"
  for f in "${files[@]}"; do expect "[ -s '$root/$f' ]" "$f installed"; done
  expect "[ -x '$root/bin/talvorin' ] && [ -x '$root/bin/talvorin-replay' ]" "the programs are executable"
  expect "'$root/bin/talvorin' --version | grep -qx 'talvorin [0-9.]*'" "the installed program runs"
  expect "gzip -dc '$root/share/man/man1/talvorin.1.gz' | grep -q '^\.TH TALVORIN 1'" "the manual page is talvorin(1)"
  th=$(gzip -dc "$root/share/man/man1/talvorin.1.gz" | grep '^\.TH')
  expect "echo '$th' | grep -q '\"talvorin $("$root/bin/talvorin" --version | head -1 | cut -d' ' -f2)\"'" "the manual page carries the version: $th"
  expect "date -d \"\$(echo '$th' | cut -d'\"' -f2)\" >/dev/null 2>&1" "the manual page's date parses: $th"
  expect "! gzip -dc '$root/share/man/man1/talvorin.1.gz' | grep -q '@'" "the manual page has nothing left to fill in"
  # The documentation the manual page points to is there.
  for doc in $(gzip -dc "$root/share/man/man1/talvorin.1.gz" | grep -o '/usr/share/doc/[^ ]*'); do
    expect "[ -s '$work/stage$doc' ]" "the manual page's $doc is installed"
  done
  expect "grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' '$root/share/doc/talvorin/copyright'" "the copyright file is machine-readable"
  expect "grep -q 'console-data' '$root/share/doc/talvorin/copyright'" "the copyright file credits the font"
  for program in talvorin talvorin-replay; do
    expect "'$root/bin/$program' --version | grep -q 'GPL-2.0-or-later'" "$program --version names the licence"
  done
  expect "grep -qx 'Exec=talvorin' '$root/share/applications/talvorin.desktop'" "the .desktop file starts the program"
  expect "grep -qx 'Icon=talvorin' '$root/share/applications/talvorin.desktop'" "the .desktop file names the icon"
  if command -v desktop-file-validate >/dev/null; then
    expect "desktop-file-validate '$root/share/applications/talvorin.desktop'" "the .desktop file is valid"
  fi
  for size in 48 256; do
    png="$root/share/icons/hicolor/${size}x${size}/apps/talvorin.png"
    # Width and height, big-endian at bytes 16 and 20 of a PNG.
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
    expect "[ '$dims' = '${size}x${size}' ]" "the icon of $size px is $dims"
  done
else
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log")
  deb=$(ls "$work"/*.deb | head -1)
  expect "[ -n '$deb' ]" "a .deb was built"
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  expect "[ \"\$(dpkg-deb -f '$deb' Package)\" = talvorin ]" "the package is talvorin"
  expect "dpkg-deb -f '$deb' Version | grep -qx '[0-9][0-9.]*'" "the package has the program's version"
  for lib in libsdl2-2.0-0 libpng16-16 libc6 libstdc++6 libx11-6; do
    expect "echo '$depends' | grep -q '\\b$lib\\b'" "Depends names $lib"
  done
  expect "! echo '$depends' | grep -q -- '-dev'" "Depends names no development package"
  listing=$(dpkg-deb -c "$deb")
  for f in "${files[@]}"; do expect "echo \"\$listing\" | grep -q './usr/$f\$'" "the package holds /usr/$f"; done
  # Debian's own checker, with every tag shown: no error and no warning.
  if command -v lintian >/dev/null; then
    status=0
    lintian --fail-on error,warning -EvIL +pedantic "$deb" >"$work/lintian.txt" 2>&1 || status=$?
    cat "$work/lintian.txt"
    expect "[ $status -eq 0 ] && ! grep -q '^[EW]: ' '$work/lintian.txt'" "lintian finds no error and no warning (exit code $status)"
  else
    expect false "lintian is missing: tools/setup.sh installs it"
  fi
fi

if [ $fail -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $fail

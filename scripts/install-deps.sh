#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Veyla need:
#   scripts/install-deps.sh            the Linux build (make, make test, make package, ...)
#   scripts/install-deps.sh windows    the Windows build made here (make windows, make test-windows,
#                                      make package-windows)
#   scripts/install-deps.sh web        the page (make web, make test-web, make package-web): the
#                                      core in WebAssembly, and a browser for its tests; the test
#                                      runner itself comes from npm (package-lock.json), and uses
#                                      this browser rather than downloading one
# Does nothing when all are present; as root it calls apt-get directly, otherwise through sudo.
set -euo pipefail

build_tools=(build-essential cmake ninja-build pkg-config git)

linux_packages=(
  # window, picture decoding and the camera's orientation; the window's Ming face and the status
  # line's fallback; Qt's own texts in Chinese (the file dialog)
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libjpeg62-turbo-dev libexif-dev
  fonts-arphic-uming fonts-noto-cjk qt6-translations-l10n
  # the XMP fields of motion photos
  libexempi-dev
  # tests, benchmarks, the reference DES in the cross-check
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev openssl
  # fuzzing (libFuzzer ships with clang's runtime), and the static checks
  clang libclang-rt-14-dev clang-tidy
  # install checks and packaging
  desktop-file-utils dpkg-dev file groff-base lintian
  # the translations of veyla-cli (xgettext, msgfmt) and of its manual pages (po4a), and the
  # Chinese locale their tests run in
  gettext po4a locales
  # the shells whose completions the tests run
  zsh fish
)

windows_packages=(
  # cross compiler (POSIX threads variant), and GoogleTest's sources to build for Windows
  g++-mingw-w64-x86-64-posix mingw-w64-tools googletest
  # running the Windows programs and their tests: Wine, and a virtual display for windows
  wine wine64 xvfb xauth
  # the window under Wine: its Song (Ming) face, Chinese text elsewhere, and Wine's own font
  # for the caption buttons
  fonts-arphic-uming fonts-noto-cjk fonts-wine
  # the installer and the portable archive, and the manual page as text in them
  nsis zip unzip groff-base
  # veyla-cli's Chinese catalogue, compiled (msgfmt) and built into the program
  gettext
)

web_packages=(
  # the compiler to WebAssembly (Emscripten, with its clang and binaryen)
  emscripten
  # the browser the page's tests run in, headless; node and npm run the tests (node is kept
  # when one is installed already, as Emscripten only needs a current one)
  chromium-headless-shell
  # the static package
  zip
)
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  web_packages+=(nodejs npm)
fi

case ${1:-linux} in
  linux) packages=("${build_tools[@]}" "${linux_packages[@]}") ;;
  windows) packages=("${build_tools[@]}" "${windows_packages[@]}") ;;
  web) packages=("${build_tools[@]}" "${web_packages[@]}") ;;
  *) echo "usage: $0 [linux|windows|web]" >&2; exit 64 ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Packages are missing and this user is not root and has no sudo: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt_get=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold)
# A fresh machine may have empty package lists; refresh once when an install cannot find a package.
if ! "${apt_get[@]}" install --no-install-recommends "${missing[@]}"; then
  "${apt_get[@]}" update
  "${apt_get[@]}" install --no-install-recommends "${missing[@]}"
fi

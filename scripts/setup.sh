# Shared by scripts/run and scripts/test: install what the build needs on a
# Debian machine, then configure and build.  Sourced, not run.
set -euo pipefail

ZUB_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages the game needs: compiler and build tools, libpng (picture
# files and screen captures), SDL2 (window, keyboard, sound), cairo (printed
# pages and reports as PDF and PNG), libcups (printing), Pango (the report's
# text) and a font for both.
ZUB_PACKAGES=(g++ cmake ninja-build pkg-config libpng-dev zlib1g-dev libsdl2-dev
              libcairo2-dev libcups2-dev libpango1.0-dev fonts-dejavu-core)
# And the tests: GoogleTest; a virtual X server, xdotool, ImageMagick,
# xwininfo and Xlib (a small client that closes a window) for the real
# window; poppler to look at printed PDF pages; the checkers of the desktop
# entry, the metainfo and the man page; Python for the icon check.
ZUB_TEST_PACKAGES=(googletest libgtest-dev libgmock-dev xvfb xdotool imagemagick x11-utils libx11-dev poppler-utils strace
                   desktop-file-utils appstream man-db python3)
# The CUPS test (scripts/cups-test.sh): a print service, a PDF printer and
# the PDF tools that look at what it printed.
ZUB_CUPS_TEST_PACKAGES=(cups cups-bsd printer-driver-cups-pdf poppler-utils)
# The web build (scripts/web): Debian's Emscripten, the C++ compiler to
# WebAssembly (it brings its clang, binaryen and Node.js); the browser tests
# drive Debian's Chromium.  npm, for the browser tests' packages, comes with
# Node.js from some sources and as a package of its own from Debian's
# (zub_install_npm).
ZUB_WEB_PACKAGES=(emscripten)
ZUB_WEB_TEST_PACKAGES=(chromium poppler-utils)

# zub_install_npm: npm, unless a Node.js that brings its own is there (such
# a Node.js package refuses Debian's npm beside it).
zub_install_npm() {
  command -v npm >/dev/null || zub_install npm
}

# zub_emscripten_env: what Debian's Emscripten 3.1.6 needs from its
# surroundings.  Its optimising link runs Debian's acorn, which a Node.js
# from another source only finds on NODE_PATH; and the JavaScript it makes
# takes Node 18's built-in fetch for a browser's, so node runs it without.
zub_emscripten_env() {
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  export ZUB_NODE_FLAGS=--no-experimental-fetch
}

zub_missing_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

# zub_install PACKAGE...: installs what is missing (as root), or prints the
# exact command to run and stops.
zub_install() {
  local missing
  missing=$(zub_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing: $missing"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
  else
    echo "These Debian packages are needed. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y $missing" >&2
    exit 1
  fi
}

# zub_configure DIR [CMAKE ARGS...]: configures the tree in DIR, warnings
# stopping the build as the developers want it.
zub_configure() {
  local dir=$1
  shift
  cmake -S "$ZUB_ROOT" -B "$dir" -G Ninja -DZUB_WERROR=ON "$@" >/dev/null
}

# zub_build DIR [CMAKE ARGS...]: configures and builds the whole tree in DIR.
zub_build() {
  zub_configure "$@"
  cmake --build "$1" -j "$(nproc)"
}

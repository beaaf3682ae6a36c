#!/usr/bin/env bash
# Installs every system package the build and its tests need.
# Idempotent: when everything is present it does nothing (no apt call at all).
# libquickjs is not in Debian 12; it is taken alone from Debian 13's suite, which is
# added at pin priority 100 so no other package is ever upgraded from it. The mirror
# address is read from the machine's own apt sources, never written here.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  build-essential cmake pkg-config
  # The test build: Ninja runs it (make test), lld links its programs.
  ninja-build lld
  nlohmann-json3-dev libpcre2-dev libutf8proc-dev libfmt-dev
  libzip-dev libpugixml-dev libssl-dev libcurl4-openssl-dev
  libimage-exiftool-perl gettext
  libgtest-dev libgmock-dev libbenchmark-dev
  # Perl's rename (File::Rename): the names the expression tests are compared with.
  rename
  # Desktop program: Qt 6 (Widgets, DBus, Network, Test come with qt6-base-dev), the
  # offscreen and X11 platform plugins, a font so text renders without a desktop,
  # and a virtual X display (with xauth for xvfb-run) for the screenshots, and
  # ImageMagick to compare two sets of them.
  qt6-base-dev qt6-qpa-plugins fonts-dejavu-core xvfb xauth imagemagick
  # Tests of the program under a real window manager, keys pressed through the X
  # server; and the MIME database tool the file association refreshes.
  openbox xdotool shared-mime-info
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
need_quickjs=0
if ! dpkg-query -W -f='${Status}' libquickjs 2>/dev/null | grep -q "install ok installed"; then
  need_quickjs=1
fi

if [ ${#missing[@]} -eq 0 ] && [ $need_quickjs -eq 0 ]; then
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
updated=0
apt_update() { if [ $updated -eq 0 ]; then $SUDO apt-get update -qq; updated=1; fi; }

if [ ${#missing[@]} -ne 0 ]; then
  apt_update
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ $need_quickjs -eq 1 ]; then
  list=/etc/apt/sources.list.d/vantrel-trixie.list
  if [ ! -f "$list" ]; then
    # Reuse the first configured Debian mirror and its keyring.
    mirror=""; keyring=""
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      mirror=$(awk '/^URIs:/ && $2 !~ /security/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
      keyring=$(awk '/^Signed-By:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
    fi
    if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
      mirror=$(awk '$1=="deb" && $0 !~ /security/ { for (i=2;i<=NF;i++) if ($i ~ /^https?:/) {print $i; exit} }' /etc/apt/sources.list)
    fi
    if [ -z "$mirror" ]; then
      echo "install-deps: no Debian mirror found in the apt sources" >&2
      exit 1
    fi
    [ -n "$keyring" ] || keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    echo "deb [signed-by=$keyring] $mirror trixie main" | $SUDO tee "$list" >/dev/null
    printf 'Package: *\nPin: release n=trixie\nPin-Priority: 100\n' | $SUDO tee /etc/apt/preferences.d/vantrel-trixie >/dev/null
    updated=0
  fi
  apt_update
  $SUDO apt-get install -y -qq --no-install-recommends libquickjs/trixie
fi

#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need. Idempotent and quiet when
# everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache lld
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql
  poppler-utils fonts-liberation
  nlohmann-json3-dev libsqlite3-dev libpq-dev libasound2-dev
  clang libclang-rt-14-dev
  postgresql sqlite3 xvfb xauth x11-utils locales acl
  libcurl4-openssl-dev python3-aiosmtpd
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The test command runs the suite in de_DE.UTF-8, a locale whose decimal mark is a comma, so that a number that
# follows the locale shows. The test server's own messages are English whatever the machine's locale; some
# database tests have it answer in German too (its lc_messages, for their own session), to
# show that what a person may not read is left out whatever language the server speaks: the server takes
# that setting only for a locale the system has. The server package brings its German messages. The rights
# tests run the program in German with one byte a character as well (de_DE.ISO-8859-1), where the names of
# the security tables must be lowered as in UTF-8; without it here, they make it for themselves each run.
wanted=()
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then wanted+=('de_DE.UTF-8 UTF-8'); fi
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.iso-\?8859-\?1'; then wanted+=('de_DE ISO-8859-1'); fi
if [ ${#wanted[@]} -gt 0 ]; then
  for line in "${wanted[@]}"; do
    echo "Generating the locale ${line% *}"
    if ! grep -qxF "$line" /etc/locale.gen 2>/dev/null; then
      echo "$line" | $SUDO tee -a /etc/locale.gen >/dev/null
    fi
  done
  $SUDO locale-gen >/dev/null
fi

#!/usr/bin/env bash
# Installs what the build, the tests and the reference service need; does nothing when all is there.
set -euo pipefail
cd "$(dirname "$0")/.."

PKGS=(cmake ninja-build g++ clang clang-format clang-tidy pkg-config
      libgtest-dev libgmock-dev libbenchmark-dev
      libbullet-dev libsqlite3-dev nlohmann-json3-dev libpugixml-dev
      libcurl4-openssl-dev libboost1.74-dev libssl-dev
      libsdl2-dev libglew-dev libimgui-dev libcli11-dev libpng-dev libsimdjson-dev fonts-dejavu-core
      xvfb xauth mesa-utils libgl1-mesa-dri xdotool x11-apps
      nodejs npm)

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node may come from outside Debian (a newer node on PATH is fine).
if command -v node >/dev/null 2>&1; then
  missing=("${missing[@]/nodejs}"); missing=("${missing[@]/npm}")
fi
read -r -a missing <<< "${missing[*]:-}"
if [ "${#missing[@]}" -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ -f service/package.json ]; then
  if [ ! -d service/node_modules ] || [ service/package-lock.json -nt service/node_modules/.package-lock.json ]; then
    echo "install-deps: installing the service's npm packages"
    # better-sqlite3 builds from source; use the installed Node headers rather than a download.
    if [ -z "${npm_config_nodedir:-}" ] && [ -f /usr/include/node/node.h ] && ! npm config get nodedir 2>/dev/null | grep -q /; then
      export npm_config_nodedir=/usr
    fi
    (cd service && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
echo "install-deps: all dependencies present"

# Shared by scripts/run and scripts/test: Debian packages and the build.
# shellcheck shell=bash

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc libgl-dev
  libsodium-dev libsqlite3-dev libpq-dev tdsodbc unixodbc libx11-dev libxext-dev
  fonts-noto-core fonts-farsiweb qt6-translations-l10n
  libsane-dev libtesseract-dev tesseract-ocr-fas
)

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the packages that are missing; a second run costs one dpkg query.
ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# build DIR [extra cmake arguments]
build() {
  local dir="$1"; shift
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

# Starts a throwaway PostgreSQL server on a unix socket in a temporary folder and exports
# DABIR_TEST_PGHOST/PGPORT/PGUSER for the tests and benchmarks; it stops when the calling script exits.
start_pg() {
  pgbin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
  pgdir="$(mktemp -d /tmp/dabir-pg.XXXXXX)"
  trap stop_pg EXIT
  [ "$(id -u)" = 0 ] && chown postgres "$pgdir"
  run_pg "$pgbin/initdb" -D "$pgdir/data" -A trust -U postgres -E UTF8 --no-locale >/dev/null
  local port=$(( 20000 + RANDOM % 20000 ))
  run_pg "$pgbin/pg_ctl" -D "$pgdir/data" -w -l "$pgdir/server.log" \
    -o "-k $pgdir -p $port -c listen_addresses='' $*" start >/dev/null
  export DABIR_TEST_PGHOST="$pgdir" DABIR_TEST_PGPORT="$port" DABIR_TEST_PGUSER=postgres
}
run_pg() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
stop_pg() {
  run_pg "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pgdir"
}

# Sourced by scripts/run and scripts/test: installs the listed Debian packages
# that are missing, as root or through sudo, and otherwise says what to run.
kol_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

kol_missing_packages() {
  local pkg missing=()
  while read -r pkg; do
    pkg=${pkg%%#*}
    pkg=${pkg//[[:space:]]/}
    [ -n "$pkg" ] || continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done < "$kol_root/scripts/packages.txt"
  echo "${missing[@]}"
}

kol_install_packages() {
  local missing
  missing=$(kol_missing_packages)
  [ -n "$missing" ] || return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo="sudo"
    else
      echo "Missing Debian packages. Run as root:" >&2
      echo "  apt-get update && apt-get install -y $missing" >&2
      return 1
    fi
  fi
  echo "Installing: $missing"
  $sudo apt-get update -qq || return 1
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing || return 1
}

# KOL_JOBS caps the build's parallel jobs where several builds share a machine.
kol_jobs() {
  if [ -n "${KOL_JOBS:-}" ]; then
    echo "$KOL_JOBS"
    return
  fi
  nproc 2>/dev/null || echo 4
}

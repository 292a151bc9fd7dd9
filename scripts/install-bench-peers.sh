#!/usr/bin/env bash
# Installs what `make bench` times Tresslin against, and only what is
# missing: GNU barcode (Debian's barcode package), Node.js, and bwip-js from
# npm into bench/peers/ at the version bench/peers/package.json names.
set -euo pipefail

peers="$(cd "$(dirname "$0")/../bench/peers" && pwd)"

missing=()
command -v barcode >/dev/null || missing+=(barcode)
command -v node >/dev/null || missing+=(nodejs)
for library in libqrencode-dev libzxing-dev libdmtx-dev; do
  [[ "$(dpkg-query -W -f='${Status}' "$library" 2>/dev/null || true)" == "install ok installed" ]] || missing+=("$library")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "install-bench-peers: missing packages: ${missing[*]}; run as root, or: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "install-bench-peers: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# npm comes with Node.js; some packagings ship it without the npm command.
npm_command() {
  if command -v npm >/dev/null; then
    npm "$@"
    return
  fi
  local bundled
  bundled="$(dirname "$(readlink -f "$(command -v node)")")/../lib/node_modules/npm/bin/npm-cli.js"
  if [[ ! -f "$bundled" ]]; then
    if [[ $(id -u) -ne 0 ]]; then
      echo "install-bench-peers: npm is missing; run as root, or: sudo apt-get install npm" >&2
      exit 1
    fi
    apt-get install -y -qq --no-install-recommends npm >/dev/null
    npm "$@"
    return
  fi
  node "$bundled" "$@"
}

wanted="$(node -p "require('$peers/package.json').dependencies['bwip-js']")"
installed="$(node -p "try { require('$peers/node_modules/bwip-js/package.json').version } catch (e) { '' }")"
if [[ "$installed" != "$wanted" ]]; then
  echo "install-bench-peers: installing bwip-js $wanted into bench/peers"
  npm_command install --prefix "$peers" --no-audit --no-fund --silent
fi

#!/usr/bin/env bash
# Starts the node $1 on this terminal in a scratch copy of the example site.
set -euo pipefail

node=$(realpath "$1")
site=$(mktemp -d)
trap 'rm -rf "$site"' EXIT
cp -r "$(dirname "$0")/../kelo/site/." "$site"
cd "$site"
echo "The node runs in $site. Press ESC, type QUIT and press Enter to leave."
"$node"

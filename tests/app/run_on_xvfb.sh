#!/usr/bin/env bash
# Starts the program on a real SDL2 window of a virtual X server, lets it write
# its screenshot and close, and checks that it ran on the window (not headless)
# and wrote a PNG file.
set -euo pipefail
program="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/lock" "$tmp/work/data"
printf '[globals]\r\nfacelift=0\r\n' > "$tmp/work/data/QR7.cfg"
K2200_LOCK_DIR="$tmp/lock" timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$program" "-workdir:$tmp/work" "-screenshot:$tmp/shot.png"
log="$(cat "$tmp"/work/data/QR7log/*.log)"
if grep -q "running headless" <<<"$log"; then echo "no display opened"; exit 1; fi
grep -q "opening main screen" <<<"$log"
grep -q "Cleanup done" <<<"$log"
head -c 8 "$tmp/shot.png" | od -An -c | grep -q "P   N   G"
echo "window run ok"

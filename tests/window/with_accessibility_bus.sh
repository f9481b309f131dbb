#!/usr/bin/env bash
# Runs a command as a desktop with a screen reader would: a session bus of
# its own, the accessibility bus on it, and an X display (Xvfb, 1600 x 1000)
# on which Qt's bridge to the accessibility bus is on.
set -euo pipefail
if [[ "${HORAVANT_IN_SESSION:-}" != 1 ]]; then
    exec env HORAVANT_IN_SESSION=1 dbus-run-session -- "$0" "$@"
fi
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill "$launcher" 2>/dev/null || true' EXIT
# The bus is up once it answers for its address.
for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
    sleep 0.1
done
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    xvfb-run -a -s "-screen 0 1600x1000x24" "$@"

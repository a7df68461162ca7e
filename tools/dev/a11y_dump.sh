#!/usr/bin/env bash
# Prints what a screen reader meets on the client's main screens (see
# a11y_walk.py) with a summary per screen: the client runs on a display of
# its own against the local stand-in, on a session bus of its own with the
# accessibility bus on. Usage: tools/dev/a11y_dump.sh > dump.txt
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ -z "${A11Y_DUMP_INNER:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "needs dbus-run-session (dbus)" >&2; exit 1; }
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "needs python3-pyatspi and at-spi2-core" >&2; exit 1; }
  exec env A11Y_DUMP_INNER=1 dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=desktop_session.sh
source "$here/desktop_session.sh"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
start_client
fill_screen
/usr/bin/python3 "$here/a11y_walk.py"

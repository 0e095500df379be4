#!/usr/bin/env bash
# Sets up the machine, builds the programs and starts the capture program (V edition) on the
# embedded default configuration, which names the sample workbook 例子.xls beside the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build Release -DTAVROSIN_TESTS=OFF
# Without a camera the capture window would have nothing to show: offer one test pattern instead,
# unless the caller chose the test devices already.
if ! compgen -G "/dev/video*" >/dev/null && [ -z "${CAPTURE_TEST_CAMERAS:-}" ]; then
    echo "No camera (/dev/video* absent): starting with one test-pattern device (CAPTURE_TEST_CAMERAS=1)." >&2
    export CAPTURE_TEST_CAMERAS=1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: starting on a virtual X server (xvfb-run)." >&2
    exec xvfb-run -a -s "-screen 0 1280x800x24" build/bin/capture_v "$@"
fi
exec build/bin/capture_v "$@"

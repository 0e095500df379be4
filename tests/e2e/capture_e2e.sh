#!/usr/bin/env bash
# A photo taken and filed as an operator does it, on a real X server with a test-pattern camera:
# log in, query "*", drag the frame over the live video and release (the grab), store; the JPEG
# lies under the record's name with the photo's pixel size and 300 dpi. Once on the sample
# workbook, once on an Access roster with the photo named after the student's Chinese name. The A
# edition stores with its "+" key instead of the store button.
# usage: capture_e2e.sh PROGRAM_DIR FIXTURES_DIR [V|A]   (run on an X server of its own)
set -euo pipefail
source "$(dirname "$0")/common.sh"
program_dir=$1
fixtures=$2
edition=${3:-V}
program_file=capture_$(echo "$edition" | tr VA va)
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$program_dir/$program_file" "$program_dir/例子.xls" "$work/"
export CAPTURE_TEST_CAMERAS=1 TAVROSIN_AUDIO_SINK=fakesink TMPDIR=$work XDG_CONFIG_HOME=$work/config

# Without a window manager the capture window's client area sits at its own place; with a
# 1920 x 1080 camera and a 300 x 400 photo the layout puts the live video at (9, 91) 320 x 180,
# the photo canvas at (669, 91) 150 x 200 and the store button at (669, 293) 96 x 32.
live_video=(9 91 320 180)
photo_canvas=(669 91 150 200)
drag_frame_and_release() {
    xdotool mousemove --window "$1" 169 211 mousedown 1
    sleep 0.2
    xdotool mousemove --window "$1" 179 216
    sleep 0.2
    xdotool mouseup 1
}
click_store() { xdotool mousemove --window "$1" 717 309 click 1; }
store() {
    if [ "$edition" = A ]; then xdotool key plus; else click_store "$1"; fi
}

# shows_test_pattern WINDOW X Y WIDTH HEIGHT: at least a quarter of that part of the window is in
# the test pattern's strong colours; the blank video (black) and the empty canvas (white) have none.
shows_test_pattern() {
    import -window "$1" -depth 8 ppm:- 2>/dev/null | python3 -c '
import re, sys
x, y, width, height = map(int, sys.argv[1:])
data = sys.stdin.buffer.read()
header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
if not header:
    sys.exit(1)
row_bytes = int(header[1]) * 3
pixels = data[header.end():]
coloured = 0
for row in range(y, y + height):
    line = pixels[row * row_bytes + x * 3:row * row_bytes + (x + width) * 3]
    coloured += sum(max(line[i:i + 3]) - min(line[i:i + 3]) >= 96 for i in range(0, len(line), 3))
sys.exit(0 if coloured * 4 >= width * height else 1)
' "${@:2}"
}

wait_shows_test_pattern() {  # window x y width height what
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until shows_test_pattern "${@:1:5}"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "no $6 after $E2E_TIMEOUT s" >&2
            describe_screen
            return 1
        fi
        sleep 0.1
    done
}

# photo_checks FILE WIDTH HEIGHT: a JPEG of that pixel size marked 300 x 300 dots per inch.
photo_checks() {
    python3 - "$@" <<'PY'
import struct, sys
path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
data = open(path, "rb").read()
assert data[:4] == b"\xff\xd8\xff\xe0" and data[6:11] == b"JFIF\0", "no JFIF header"
units, x_density, y_density = struct.unpack(">BHH", data[13:18])
assert (units, x_density, y_density) == (1, 300, 300), (units, x_density, y_density)
at = 2
while at < len(data):
    marker, length = data[at + 1], struct.unpack(">H", data[at + 2:at + 4])[0]
    if marker in (0xC0, 0xC1, 0xC2):
        h, w = struct.unpack(">HH", data[at + 5:at + 9])
        assert (w, h) == (width, height), (w, h)
        break
    at += 2 + length
else:
    raise SystemExit("no frame header")
PY
}

# take_and_store TITLE PHOTO: logs in, queries "*", grabs and stores; the photo must appear.
take_and_store() {
    "$work/$program_file" &
    program=$!
    log_in
    if [ "${asks_password:-}" = yes ]; then
        focus_window "$(wait_for_window "有密码吗？")"
        xdotool key Return
    fi
    search=$(wait_for_window "Corvane9.41Trevant版-${edition}版")
    sleep 0.3
    focus_window "$search"
    xdotool key Return   # the search box holds "*"
    capture=$(wait_for_window "$1")
    focus_window "$capture"
    wait_shows_test_pattern "$capture" "${live_video[@]}" "live video"
    drag_frame_and_release "$capture"
    # The grab lets pending events run before the photo is made: a store taken there finds no
    # photo. The operator stores once the photo shows.
    wait_shows_test_pattern "$capture" "${photo_canvas[@]}" "photo on its canvas"
    store "$capture"
    wait_for_file "$2" || { ls -R "$work/photo" >&2; exit 1; }
    photo_checks "$2" 300 400
    kill "$program"
    wait "$program" || true
}

# The sample workbook with the default configuration: 序号 names the photo, 班级 its folder.
take_and_store "9.41Trevant版-${edition}版－－符合记录的条件有：30个。" "$work/photo/高一(1)班/1.jpg"

# The Access roster, the photo named after 姓名 and 性别.
if [ ! -f "$fixtures/roster-cn.mdb" ]; then
    echo "roster-cn.mdb absent: the Access roster is not tried"
else
    cp "$fixtures/roster-cn.mdb" "$work/"
    iconv -f GBK -t UTF-8 "$work/tavrosin.ini" |
        sed -e 's/^dbname=.*/dbname=roster-cn.mdb\r/' -e 's/^display1=.*/display1=姓名\r/' \
            -e 's/^display2=.*/display2=性别\r/' | iconv -f UTF-8 -t GBK > "$work/roster.ini"
    mv "$work/roster.ini" "$work/tavrosin.ini"
    asks_password=yes take_and_store "9.41Trevant版-${edition}版－－符合记录的条件有：30个。" \
        "$work/photo/高一(1)班/张伟_男.jpg"
fi
echo "capture end-to-end ($edition edition): passed"

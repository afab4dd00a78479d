#!/bin/sh
# The full-size memory reproducers of issue 30 (items 2, 9, 10, 11), which the tests run scaled down
# (tests/shell/ZembrioRunTest.cpp, tests/graphics/ImageMemoryTest.cpp, tests/logo/memory_budget.zbt).
# Each case prints its exit status, peak resident size and the last line of standard error.
# usage: bench/memory-reproducers.sh [BUILD_DIR]   (default: build; needs python3 for the image files)
set -u
build=${1:-build}
run="$(cd "$build/bin" && pwd)/zembrio-run"
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2

# case NAME EXPECTED-STATUS [ulimit -v KB] FILE
case_() {
    name=$1 expected=$2 limit=$3 file=$4
    (
        [ "$limit" != - ] && ulimit -v "$limit"
        /usr/bin/time -f "%M" -o rss "$run" --headless --stdout --timeout 600 "$file" > out 2> err
        echo $? > status
    )
    status=$(cat status)
    verdict=ok
    [ "$status" != "$expected" ] && verdict=FAILED
    printf '%-44s %-6s status %s (expected %s), peak %s MB: %s\n' "$name" "$verdict" "$status" "$expected" \
        "$(($(tail -n 1 rss) / 1024))" "$(grep -v QPainter err | tail -n 1)"
}

# Item 2: 10,000 pages under a 4 GB address space end with the out-of-memory error, exit status 1; first
# where the page budget says no, then where the allocations themselves fail (a budget past the limit).
printf 'ask "window1 [repeat 10000 [newpage]]\n' > pages.zbt
case_ "10000 newpage under ulimit -v 4000000" 1 4000000 pages.zbt
ZEMBRIO_IMAGE_MEMORY_MB=100000 case_ "... with no page budget before the limit" 1 4000000 pages.zbt

# Item 10: 31 pages of 8192 x 8192 (8 GB) stop at the budget (a quarter of the machine's memory).
printf 'ask "window1 [repeat 31 [new "page [size [8192 8192]]]]\n' > big.zbt
case_ "31 pages of 8192 x 8192" 1 - big.zbt

# Item 9: 100 tiny compressed pictures of 4096 x 4096 in one image (6.46 GB decoded), in a graphic file
# and as the images of a project.
python3 - <<'EOF'
import struct, zlib
def bmp(w, h):  # 8-bit run-length coded, ending at once: every pixel keeps colour 0
    offset = 14 + 40 + 8
    return (b'BM' + struct.pack('<IHHI', offset + 2, 0, 0, offset)
            + struct.pack('<IiiHHIIiiII', 40, w, h, 1, 8, 1, 2, 0, 0, 2, 0)
            + struct.pack('<II', 0, 0xFFFFFF) + b'\x00\x01')
def chunk(tag, data):
    return tag + struct.pack('<I', len(data)) + data
def body(n, w, h):
    pictures = b''.join(struct.pack('<i', 1) + chunk(b'FI 1', bmp(w, h)) for _ in range(n))
    return (struct.pack('<dBBi', 0, 1, 0, 1) + struct.pack('<i', 1)
            + chunk(b'FS 1', struct.pack('<i', n) + pictures))
def packed(data):
    return chunk(b'IMZ1', struct.pack('<I', len(data)) + zlib.compress(data, 9))
many = body(100, 4096, 4096)
open('many.lgf', 'wb').write(b'LGF04' + struct.pack('<i', 1) + packed(many))
text = b'print "started\r\n'
one = packed(body(1, 4096, 4096))
open('many.zbp', 'wb').write(b'LGF04' + struct.pack('<i', 101) + chunk(b'TX 1', text) + one * 100)
EOF
printf 'make "i loadimage "many.lgf\nprint imagesize :i\n' > load.zbt
case_ "loadimage of 100 x 4096 x 4096 ($(wc -c < many.lgf) bytes)" 1 - load.zbt
case_ "project of 100 such images ($(wc -c < many.zbp) bytes)" 1 - many.zbp

# Item 10: turtles whose shape has 4 million points share one compiled shape.
points=${POINTS:-4000000}
cat > shapes.zbt <<EOF
make "s [pd repeat $points [fd 1 rt 0.5]]
ask "window1 [(newpage "p) foreach "t [t1 t2 t3 t4 t5 t6 t7 t8 t9 t10] [maketurtle :t]]
ask "window1 [ask [p't1 p't2 p't3 p't4 p't5 p't6 p't7 p't8 p't9 p't10] [setshape :s]]
print "made
EOF
case_ "10 turtles of one $points-point shape" 0 - shapes.zbt

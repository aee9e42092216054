#!/usr/bin/env python3
# Font generator: writes rom/font.asm from the public-domain X11 misc-fixed
# 5x8 font (Debian's xfonts-base ships it as 5x8.pcf.gz). Run by hand when
# the glyphs change; the build only assembles the committed font.asm.
#
#   python3 rom/fontgen.py /usr/share/fonts/X11/misc/5x8.pcf.gz > rom/font.asm
#
# Only the PCF tables needed here are read: metrics, bitmaps, encodings.
import gzip
import struct
import sys

PCF_METRICS, PCF_BITMAPS, PCF_BDF_ENCODINGS = 1 << 2, 1 << 3, 1 << 5
FONT_ASCENT = 7        # 5x8: seven lines above the baseline, one below


def read_pcf(path):
    data = gzip.open(path).read()
    if data[:4] != b'\x01fcp':
        sys.exit('fontgen: not a PCF font: ' + path)
    count = struct.unpack('<I', data[4:8])[0]
    tables = {}
    for i in range(count):
        kind, fmt, size, offset = struct.unpack('<IIII', data[8 + 16 * i:24 + 16 * i])
        tables[kind] = offset
    return data, tables


def table(data, tables, kind):
    offset = tables[kind]
    fmt = struct.unpack('<I', data[offset:offset + 4])[0]
    return fmt, ('>' if fmt & 4 else '<'), offset + 4


def glyph_rows(path):
    data, tables = read_pcf(path)
    fmt, be, p = table(data, tables, PCF_METRICS)
    metrics = []
    if fmt & 0x100:
        n = struct.unpack(be + 'H', data[p:p + 2])[0]
        p += 2
        for i in range(n):
            metrics.append([b - 0x80 for b in data[p:p + 5]])
            p += 5
    else:
        n = struct.unpack(be + 'I', data[p:p + 4])[0]
        p += 4
        for i in range(n):
            metrics.append(list(struct.unpack(be + 'hhhhhH', data[p:p + 12])[:5]))
            p += 12
    fmt, be, p = table(data, tables, PCF_BITMAPS)
    n = struct.unpack(be + 'I', data[p:p + 4])[0]
    p += 4
    offsets = struct.unpack(be + '%dI' % n, data[p:p + 4 * n])
    bits = data[p + 4 * n + 16:]
    pad = [1, 2, 4, 8][fmt & 3]
    fmt2, be2, q = table(data, tables, PCF_BDF_ENCODINGS)
    min_col, max_col = struct.unpack(be2 + '2H', data[q:q + 4])
    q += 10
    glyphs = {}
    for code in range(0x20, 0x7F):
        index = struct.unpack(be2 + 'H', data[q + 2 * (code - min_col):q + 2 * (code - min_col) + 2])[0]
        left, right, _, ascent, descent = metrics[index]
        width = right - left
        stride = ((width + 7) // 8 + pad - 1) // pad * pad
        rows = [0] * 8
        for y in range(ascent + descent):
            line = int.from_bytes(bits[offsets[index] + y * stride:offsets[index] + (y + 1) * stride], 'big')
            for x in range(width):
                if line >> (stride * 8 - 1 - x) & 1:
                    yy, xx = FONT_ASCENT - ascent + y, x + left + 1
                    if 0 <= yy < 8 and 0 <= xx < 8:
                        rows[yy] |= 0x80 >> xx
        glyphs[code] = rows
    glyphs[0x7F] = [0xFF] * 8
    return glyphs


HEADER = '''\
* Font: 96 glyphs of 8 x 8 pixels for the codes $20-$7F, 8 bytes per
* glyph, top line first, bit 7 the leftmost pixel. Read by the character
* drawer in to770.asm, which indexes it by (code - $20) x 8.
*
* Origin: the glyphs $20-$7E are the public-domain X11 misc-fixed 5x8
* font ("Public domain font. Share and enjoy."), each 5-pixel glyph
* placed one column in from the left so that letters keep a gap on both
* sides; converted by rom/fontgen.py. $7F is our own solid block, used
* for the colour bar of the banner.

FONT'''

if __name__ == '__main__':
    glyphs = glyph_rows(sys.argv[1])
    print(HEADER)
    for code in range(0x20, 0x80):
        name = {0x20: 'space', 0x7F: 'block'}.get(code, chr(code))
        print('        FCB     ' + ','.join('$%02X' % b for b in glyphs[code]) + '    ; $%02X %s' % (code, name))

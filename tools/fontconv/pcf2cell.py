#!/usr/bin/env python3
"""Turns an X11 PCF bitmap font into a fixed-cell glyph table.

Used once to make the front-end's built-in 6 x 10 Latin-1 font
(host/font_6x10.cpp) from the public-domain misc-fixed 6x10 font, and by
the free ROM to get its 8 x 8 character set from a smaller misc-fixed font
as 6809 FCB lines. Reads .pcf and .pcf.gz; needs only the Python standard
library.

Cell layout: one byte per pixel row, top row first; column k of a cell of
width W is bit (W - 1 - k), so the leftmost pixel is the highest used bit.
A glyph is placed in the cell by the font's own metrics (its baseline sits
at row --yoff + font ascent - 1), then shifted right by --xoff columns.
Codes without a glyph in the font come out blank. --glyph CODE=R0,R1,...
replaces one code's rows after the font is read: the 6 x 10 font's "."
is a small cross that reads as "+" (".." becomes "+ +" in the file
browser), so the front-end's font takes a plain 2 x 2 dot on the baseline.

Examples:
  pcf2cell.py --format cpp --name FONT_6X10_GLYPHS \\
      --glyph 0x2E=0,0,0,0,0,0,0x0C,0x0C,0,0 \\
      /usr/share/fonts/X11/misc/6x10-ISO8859-1.pcf.gz > host/font_6x10.cpp
  pcf2cell.py --format fcb --name FONT --width 8 --height 8 --xoff 1 --bold \\
      --first 32 --last 126 /usr/share/fonts/X11/misc/5x8.pcf.gz > rom/font.asm
"""
import argparse
import gzip
import struct
import sys

PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_ACCELERATORS = 1 << 1
PCF_BDF_ACCELERATORS = 1 << 8

PCF_BYTE_MASK = 1 << 2          # integers and bitmap bytes most significant first
PCF_BIT_MASK = 1 << 3           # leftmost pixel in the most significant bit
PCF_COMPRESSED_METRICS = 0x100


class PcfError(Exception):
    pass


class Reader:
    """Reads one table: its format word decides the byte order."""

    def __init__(self, data, offset):
        self.data = data
        self.pos = offset
        self.format = self.raw('<I')
        self.big = bool(self.format & PCF_BYTE_MASK)

    def raw(self, fmt):
        size = struct.calcsize(fmt)
        if self.pos + size > len(self.data):
            raise PcfError('table runs past the end of the file')
        value = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += size
        return value[0] if len(value) == 1 else value

    def num(self, code):
        return self.raw(('>' if self.big else '<') + code)


def read_tables(data):
    if data[:4] != b'\x01fcp':
        raise PcfError('not a PCF font')
    count = struct.unpack_from('<I', data, 4)[0]
    tables = {}
    for i in range(count):
        kind, _fmt, _size, offset = struct.unpack_from('<IIII', data, 8 + 16 * i)
        tables[kind] = offset
    return tables


def read_metric(r, compressed):
    if compressed:
        lsb, rsb, width, asc, desc = (r.raw('B') - 0x80 for _ in range(5))
    else:
        lsb, rsb, width, asc, desc, _attr = (r.num('h') for _ in range(5)) + (r.num('H'),)
    return lsb, rsb, width, asc, desc


def read_metrics(data, offset):
    r = Reader(data, offset)
    compressed = bool(r.format & PCF_COMPRESSED_METRICS)
    count = r.num('H') if compressed else r.num('I')
    return [read_metric(r, compressed) for _ in range(count)]


def read_font_ascent(data, tables):
    for kind in (PCF_BDF_ACCELERATORS, PCF_ACCELERATORS):
        if kind in tables:
            r = Reader(data, tables[kind])
            r.pos += 8                  # eight one-byte flags
            return r.num('i'), r.num('i')
    raise PcfError('font has no accelerator table')


def read_bitmaps(data, offset, metrics):
    r = Reader(data, offset)
    pad = 1 << (r.format & 3)
    msbit = bool(r.format & PCF_BIT_MASK)
    count = r.num('I')
    offsets = [r.num('I') for _ in range(count)]
    sizes = [r.num('I') for _ in range(4)]
    base = r.pos
    blob = data[base:base + sizes[r.format & 3]]
    glyphs = []
    for index, (lsb, rsb, _w, asc, desc) in enumerate(metrics[:count]):
        width = rsb - lsb
        stride = ((width + 7) // 8 + pad - 1) // pad * pad
        rows = []
        for y in range(asc + desc):
            start = offsets[index] + y * stride
            line = blob[start:start + stride]
            bits = []
            for x in range(width):
                byte = line[x // 8] if x // 8 < len(line) else 0
                bit = 7 - (x % 8) if msbit else x % 8
                bits.append((byte >> bit) & 1)
            rows.append(bits)
        glyphs.append(rows)
    return glyphs


def read_encodings(data, offset):
    r = Reader(data, offset)
    min2, max2, min1, max1, _default = (r.num('H') for _ in range(5))
    codes = {}
    for b1 in range(min1, max1 + 1):
        for b2 in range(min2, max2 + 1):
            index = r.num('H')
            if index != 0xFFFF:
                codes[(b1 << 8) | b2] = index
    return codes


def load_font(path):
    opener = gzip.open if path.endswith('.gz') else open
    with opener(path, 'rb') as f:
        data = f.read()
    tables = read_tables(data)
    for kind in (PCF_METRICS, PCF_BITMAPS, PCF_BDF_ENCODINGS):
        if kind not in tables:
            raise PcfError('font lacks table %d' % kind)
    metrics = read_metrics(data, tables[PCF_METRICS])
    glyphs = read_bitmaps(data, tables[PCF_BITMAPS], metrics)
    codes = read_encodings(data, tables[PCF_BDF_ENCODINGS])
    ascent, descent = read_font_ascent(data, tables)
    return metrics, glyphs, codes, ascent, descent


def cell_rows(code, font, width, height, xoff, yoff):
    """The glyph of one code as `height` row values of `width` bits."""
    metrics, glyphs, codes, ascent, _descent = font
    rows = [0] * height
    index = codes.get(code)
    if index is None:
        return rows
    lsb, _rsb, _w, asc, _desc = metrics[index]
    for y, bits in enumerate(glyphs[index]):
        row = yoff + ascent - asc + y
        if not 0 <= row < height:
            continue
        for x, bit in enumerate(bits):
            col = xoff + lsb + x
            if bit and 0 <= col < width:
                rows[row] |= 1 << (width - 1 - col)
    return rows


def glyph_label(code):
    if 0x21 <= code <= 0x7E:
        return repr(chr(code)).replace('\\\\', 'backslash')
    if 0xA1 <= code <= 0xFF:
        return 'U+%04X' % code
    return ''


def emit_cpp(out, name, table, width, height, source, changed=False):
    note = (', with "." as\n// a plain dot (the command in the generator\'s help)' if changed else '')
    out.write('// Built-in %d x %d font: %d glyphs of %d row bytes, top row first,\n'
              '// leftmost pixel in bit %d. Generated by tools/fontconv/pcf2cell.py from\n'
              '// the public-domain X11 misc-fixed font %s%s; regenerate rather\n'
              '// than edit.\n' % (width, height, len(table), height, width - 1, source, note))
    out.write('#include <cstdint>\n\n')
    out.write('extern const uint8_t %s[%d];\n' % (name, len(table) * height))
    out.write('const uint8_t %s[%d] = {\n' % (name, len(table) * height))
    for code, rows in table:
        body = ', '.join('0x%02X' % v for v in rows)
        label = glyph_label(code)
        out.write('    %s,  /* %02X %s */\n' % (body, code, label) if label else
                  '    %s,  /* %02X */\n' % (body, code))
    out.write('};\n')


def emit_fcb(out, name, table, width, height, source, changed=False):
    out.write('* %s: %d x %d cells from the public-domain X11 misc-fixed font %s\n'
              '* ("Public domain font. Share and enjoy."), one line per code, top row\n'
              '* first, leftmost pixel in bit %d. Generated by tools/fontconv/pcf2cell.py;\n'
              '* regenerate rather than edit.\n'
              % (name, width, height, source, width - 1))
    out.write('%s\n' % name)
    for code, rows in table:
        body = ','.join('$%02X' % v for v in rows)
        label = glyph_label(code)
        out.write('        FCB     %s  ; %02X %s\n' % (body, code, label))


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    p.add_argument('font', help='.pcf or .pcf.gz file')
    p.add_argument('--format', choices=('cpp', 'fcb'), default='cpp')
    p.add_argument('--name', default='FONT_GLYPHS')
    p.add_argument('--width', type=int, help='cell width (default: the font\'s)')
    p.add_argument('--height', type=int, help='cell height (default: ascent + descent)')
    p.add_argument('--xoff', type=int, default=0, help='columns added on the left')
    p.add_argument('--yoff', type=int, default=0, help='rows added on top')
    p.add_argument('--first', type=int, default=0)
    p.add_argument('--last', type=int, default=255)
    p.add_argument('--bold', action='store_true',
                   help='widen every stroke by one pixel to the right, for thin fonts on wide cells')
    p.add_argument('--glyph', action='append', default=[], metavar='CODE=ROWS',
                   help='rows of one code, comma-separated, in place of the font\'s')
    args = p.parse_args(argv)
    try:
        font = load_font(args.font)
    except (OSError, PcfError, struct.error) as e:
        sys.stderr.write('pcf2cell: %s: %s\n' % (args.font, e))
        return 1
    metrics, _g, _c, ascent, descent = font
    width = args.width or max(m[2] for m in metrics)
    height = args.height or ascent + descent
    if width > 8:
        sys.stderr.write('pcf2cell: cells wider than 8 pixels do not fit a byte\n')
        return 1
    table = [(c, cell_rows(c, font, width, height, args.xoff, args.yoff))
             for c in range(args.first, args.last + 1)]
    if args.bold:
        mask = (1 << width) - 1
        table = [(c, [(r | r >> 1) & mask for r in rows]) for c, rows in table]
    for change in args.glyph:
        code_text, _eq, rows_text = change.partition('=')
        code = int(code_text, 0)
        rows = [int(v, 0) for v in rows_text.split(',')]
        if len(rows) != height:
            sys.stderr.write('pcf2cell: --glyph %s: %d rows, the cell has %d\n'
                             % (change, len(rows), height))
            return 1
        table = [(c, rows if c == code else r) for c, r in table]
    source = args.font.rsplit('/', 1)[-1]
    emit = emit_cpp if args.format == 'cpp' else emit_fcb
    emit(sys.stdout, args.name, table, width, height, source, bool(args.glyph))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))

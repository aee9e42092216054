// Video: owns the frame buffer and the palette. The memory map calls
// to7_draw_byte after every store into the picture area of either plane,
// so the buffer is complete whenever a frame ends and costs nothing to
// finish; the host copies it to the screen as it is, the rows marked
// changed only.
#include "machine/to7_internal.h"

#include <bit>
#include <cstring>

// Aligned so that each byte's 8 pixels (16 bytes) are whole aligned words.
alignas(16) uint16_t to7_frame_buffer[TO7_SCREEN_W * TO7_SCREEN_H];
uint16_t to7_palette[16];
uint8_t to7_rows_changed[TO7_SCREEN_H];

void to7_mark_all_rows_changed(void) { std::memset(to7_rows_changed, 1, sizeof to7_rows_changed); }

// 0x0BGR: each nibble an index into TO7_INTENSITY.
const int32_t TO7_COLOR_TABLE[16] = {
    0x000, /*  0 black        */
    0x00F, /*  1 red          */
    0x0F0, /*  2 green        */
    0x0FF, /*  3 yellow       */
    0xF00, /*  4 blue         */
    0xF0F, /*  5 magenta      */
    0xFF0, /*  6 cyan         */
    0xFFF, /*  7 white        */
    0x777, /*  8 grey         */
    0x33A, /*  9 pink         */
    0x3A3, /* 10 light green  */
    0x3AA, /* 11 light yellow */
    0xA33, /* 12 light blue   */
    0xA3A, /* 13 light mauve  */
    0xEE7, /* 14 light cyan   */
    0x07B, /* 15 orange       */
};

const int32_t TO7_INTENSITY[16] = {
    0, 100, 127, 147, 163, 179, 191, 203, 215, 223, 231, 239, 243, 247, 251, 255,
};

static uint16_t rgb_to_565(uint8_t r, uint8_t g, uint8_t b)
{
    return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

static To7RgbMapper rgb_mapper = rgb_to_565;

// A null mapper puts RGB565 back.
void to7_set_rgb_mapper(To7RgbMapper mapper)
{
    rgb_mapper = mapper ? mapper : rgb_to_565;
}

// The two pixel values of every colour byte, decoded once per palette:
// bits 3-5 foreground, bits 0-2 background; a clear bit 6 (foreground) or
// bit 7 (background) picks the pastel half, 8 to 15. Each is kept as the
// word of two pixels the draw stores: the background doubled and its
// difference from the foreground doubled.
struct ColourPair { uint32_t bg, diff; };
static ColourPair colour_pairs[256];

void to7_build_palette(void)
{
    for (int i = 0; i < 16; i++) {
        int32_t c = TO7_COLOR_TABLE[i];
        to7_palette[i] = rgb_mapper(uint8_t(TO7_INTENSITY[c & 0xF]),
                                    uint8_t(TO7_INTENSITY[(c >> 4) & 0xF]),
                                    uint8_t(TO7_INTENSITY[(c >> 8) & 0xF]));
    }
    for (int colour = 0; colour < 256; colour++) {
        uint32_t fg = to7_palette[((colour >> 3) & 7) + ((colour & 0x40) ? 0 : 8)];
        uint32_t bg = to7_palette[(colour & 7) + ((colour & 0x80) ? 0 : 8)];
        colour_pairs[colour] = { bg * 0x10001u, (fg ^ bg) * 0x10001u };
    }
}

// The colour's own 8-bit levels, whatever the screen's format: the RGBA
// frame is exact where a 16-bit pixel has dropped the low bits.
static uint32_t colour_rgba(int index)
{
    int32_t c = TO7_COLOR_TABLE[index & 15];
    uint32_t r = uint32_t(TO7_INTENSITY[c & 0xF]);
    uint32_t g = uint32_t(TO7_INTENSITY[(c >> 4) & 0xF]);
    uint32_t b = uint32_t(TO7_INTENSITY[(c >> 8) & 0xF]);
    return r | g << 8 | b << 16 | 0xFF000000u;
}

// Each pixel is one of the 16 palette values; the picture is mostly runs
// of one colour, so the last match is tried first. A value no colour has
// (a mapper that merges two) takes the first colour that has it.
void to7_frame_rgba(uint8_t *into)
{
    uint16_t last = to7_palette[0];
    uint32_t last_rgba = colour_rgba(0);
    for (int i = 0; i < TO7_SCREEN_W * TO7_SCREEN_H; i++) {
        uint16_t pixel = to7_frame_buffer[i];
        if (pixel != last) {
            int index = 0;
            while (index < 15 && to7_palette[index] != pixel)
                index++;
            last = pixel;
            last_rgba = colour_rgba(index);
        }
        into[4 * i + 0] = uint8_t(last_rgba);
        into[4 * i + 1] = uint8_t(last_rgba >> 8);
        into[4 * i + 2] = uint8_t(last_rgba >> 16);
        into[4 * i + 3] = 0xFF;
    }
}

// For each form byte, a full mask per pixel: the 8 pixels then come from
// one AND and one XOR each, with no branch. The masks are held as whole
// words of two pixels each, in the host's byte order, so that a 32-bit
// host stores four words rather than eight halfwords (and a 64-bit host's
// compiler still makes one vector operation of it). Drawing runs on every
// video write.
constexpr int PIXELS_PER_WORD = 2;
constexpr int WORDS_PER_BYTE = 8 / PIXELS_PER_WORD;
struct FormMasks { uint32_t word[256][WORDS_PER_BYTE]; };

static constexpr FormMasks build_form_masks()
{
    FormMasks masks{};
    for (int form = 0; form < 256; form++)
        for (int k = 0; k < 8; k++) {
            uint32_t pixel = (form & (0x80 >> k)) ? 0xFFFF : 0x0000;
            // The lower address holds the lower half on a little-endian host.
            int half = (std::endian::native == std::endian::little) ? k % 2 : 1 - k % 2;
            masks.word[form][k / 2] |= pixel << (16 * half);
        }
    return masks;
}

static constexpr FormMasks FORM_MASKS = build_form_masks();

// The frame buffer seen as the words of two pixels the draw stores.
typedef uint32_t __attribute__((may_alias)) PixelPair;

// A line is 40 offsets of 8 pixels and 320 pixels wide, so offset o's
// pixels start at 8 x o: line o / 40, column o % 40. The four words are
// written out one by one, straight into the buffer: a loop through a
// word array on the stack cost the handheld's compiler twice as many
// instructions, and this runs on every video write.
void to7_draw_byte(int offset, int form, int colour)
{
    static_assert(TO7_SCREEN_W == 40 * 8 && WORDS_PER_BYTE == 4);
    if (unsigned(offset) >= 8000u)
        return;
    to7_rows_changed[unsigned(offset) / 40u] = 1;
    ColourPair pair = colour_pairs[colour & 0xFF];
    const uint32_t *mask = FORM_MASKS.word[form & 0xFF];
    PixelPair *out = static_cast<PixelPair *>(
        __builtin_assume_aligned(to7_frame_buffer + unsigned(offset) * 8u, 16));
    out[0] = pair.bg ^ (pair.diff & mask[0]);
    out[1] = pair.bg ^ (pair.diff & mask[1]);
    out[2] = pair.bg ^ (pair.diff & mask[2]);
    out[3] = pair.bg ^ (pair.diff & mask[3]);
}

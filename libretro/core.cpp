// libretro core entry points: owns the front-end's callbacks and the
// frame: one retro_run is one TO7/70 frame of 19968 cycles (or a few, by
// the speed option), its 320 x 200 RGB565 picture and its 441 sound
// samples at the machine's own 22,050 Hz, as one batch. States go through
// the machine's in-memory snapshot, checked exactly as a state file is,
// so the front-end's save states, rewind and run-ahead cost no file.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/version.h"
#include "cpu/mc6809.h"
#include "libretro/core.h"
#include "machine/to7.h"

retro_environment_t core_environ;
retro_input_poll_t core_input_poll;
retro_input_state_t core_input_state;

namespace {

retro_log_printf_t log_printf;
retro_video_refresh_t video_refresh;
retro_audio_sample_t audio_sample;
retro_audio_sample_batch_t audio_batch;

constexpr int FRAMES_PER_SECOND = 50;
constexpr int SAMPLES_PER_FRAME = TO7_SOUND_FRAME_SAMPLES;
static_assert(SAMPLES_PER_FRAME * FRAMES_PER_SECOND == TO7_SOUND_RATE);

int16_t sound_batch[SAMPLES_PER_FRAME * 2];
bool game_loaded;

// The machine's frame of levels, each the high byte of a signed sample,
// on both channels.
void take_sound(void)
{
    const uint8_t *levels = to7_sound_take_frame();
    for (int i = 0; i < SAMPLES_PER_FRAME; i++) {
        int16_t sample = int16_t(uint16_t(levels[i] << 8));
        sound_batch[2 * i] = sample;
        sound_batch[2 * i + 1] = sample;
    }
}

void apply_options(void)
{
    core_options_read();
    to7_set_media_writable(core_options.media_writable ? 1 : 0);
}

// A reset leaves the processor's registers, the picture, the sound level
// and the pen as they were, as on the machine; a game loaded later in the
// same process must start exactly as one loaded first (netplay and
// replays compare runs), so they start cleared.
void clear_leftovers(void)
{
    Mc6809Regs cleared{};
    mc6809_set_regs(&cleared, MC6809_REG_CC | MC6809_REG_DP | MC6809_REG_A | MC6809_REG_B
                                  | MC6809_REG_X | MC6809_REG_Y | MC6809_REG_U | MC6809_REG_S);
    std::memset(to7_frame_buffer, 0, sizeof to7_frame_buffer);
    to7_mark_all_rows_changed();
    std::memset(to7_sound_buffer, 0, sizeof to7_sound_buffer);
    to7_sound_index = 0;
    to7_sound_level = 0;
    to7_set_lightpen(0, 0);
}

void end_game(void)
{
    core_input_reset();
    core_media_reset();
    to7_free_memory();
    game_loaded = false;
}

}  // namespace

void core_log(retro_log_level level, const char *format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (log_printf)
        log_printf(level, "%s\n", line);
    else
        std::fprintf(stderr, "to7_libretro: %s\n", line);
}

// ---- Set-up ----------------------------------------------------------------

RETRO_API unsigned retro_api_version(void) { return RETRO_API_VERSION; }

RETRO_API void retro_set_environment(retro_environment_t cb)
{
    core_environ = cb;
    retro_log_callback log{};
    log_printf = cb(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log) ? log.log : nullptr;
    core_options_declare();
    core_declare_disk_control();
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t cb) { video_refresh = cb; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t cb) { audio_sample = cb; }
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t cb) { audio_batch = cb; }
RETRO_API void retro_set_input_poll(retro_input_poll_t cb) { core_input_poll = cb; }
RETRO_API void retro_set_input_state(retro_input_state_t cb) { core_input_state = cb; }

RETRO_API void retro_init(void)
{
    // RGB565 is the machine's own pixel format when no host maps colours.
    to7_set_rgb_mapper(nullptr);
    // The front-end manages the media: a state never puts any back.
    to7_set_state_media_ignored(1);
    core_input_reset();
}

RETRO_API void retro_deinit(void)
{
    if (game_loaded)
        end_game();
}

RETRO_API void retro_get_system_info(struct retro_system_info *info)
{
    std::memset(info, 0, sizeof *info);
    info->library_name = "TO7/70";
    info->library_version = TO7_VERSION;
    info->valid_extensions = "k7|sap|fd|m7|rom|zip";
    // The machine's loaders read the media by path, and the cassette and
    // disks are read again while they run.
    info->need_fullpath = true;
    info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(struct retro_system_av_info *info)
{
    std::memset(info, 0, sizeof *info);
    info->geometry.base_width = TO7_SCREEN_W;
    info->geometry.base_height = TO7_SCREEN_H;
    info->geometry.max_width = TO7_SCREEN_W;
    info->geometry.max_height = TO7_SCREEN_H;
    info->geometry.aspect_ratio = float(TO7_SCREEN_W) / float(TO7_SCREEN_H);
    info->timing.fps = FRAMES_PER_SECOND;
    info->timing.sample_rate = TO7_SOUND_RATE;
}

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}
RETRO_API unsigned retro_get_region(void) { return RETRO_REGION_PAL; }

// ---- Content ---------------------------------------------------------------

namespace {

// ROMs, palette and content from nothing; false with the machine freed.
bool start_game(const char *path)
{
    apply_options();
    if (!core_load_roms())
        return false;
    clear_leftovers();
    to7_build_palette();
    if (!core_start_content(path)) {
        end_game();
        return false;
    }
    game_loaded = true;
    return true;
}

// A game that was running when another failed to load runs on: ROMs
// again, then its state and media as they were kept.
void resume_game(const CoreKeptGame &kept)
{
    apply_options();
    if (!core_load_roms()) {
        core_log(RETRO_LOG_ERROR, "the game before does not come back: the ROMs do not load (%s)",
                 to7_error_text);
        return;
    }
    to7_build_palette();
    if (core_bring_back_game(kept))
        game_loaded = true;
    else
        end_game();
}

}  // namespace

RETRO_API bool retro_load_game(const struct retro_game_info *game)
{
    if (!game || !game->path)
        return false;
    retro_pixel_format format = RETRO_PIXEL_FORMAT_RGB565;
    if (!core_environ || !core_environ(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format))
        return false;
    retro_keyboard_callback keyboard = { core_keyboard_event };
    core_environ(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);
    core_input_describe();

    std::unique_ptr<CoreKeptGame> kept = game_loaded ? core_keep_game() : nullptr;
    if (game_loaded)
        end_game();
    if (start_game(game->path))
        return true;
    if (kept)
        resume_game(*kept);
    return false;
}

RETRO_API bool retro_load_game_special(unsigned, const struct retro_game_info *, size_t)
{
    return false;
}

RETRO_API void retro_unload_game(void)
{
    if (game_loaded)
        end_game();
}

RETRO_API void retro_reset(void)
{
    if (game_loaded)
        core_media_restart();
}

// ---- The frame ---------------------------------------------------------------

// Without a game there is no machine: nothing runs and nothing is sent.
RETRO_API void retro_run(void)
{
    if (!game_loaded)
        return;
    bool updated = false;
    if (core_environ(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) && updated)
        apply_options();
    core_input_frame();
    // Faster speeds run more machine frames behind one picture; only the
    // last frame's sound goes out, so the front-end's audio clock keeps
    // its pace.
    for (int i = 0; i < core_options.frames_per_run; i++) {
        to7_keys_apply();
        core_type_step();
        to7_sound_index = 0;
        to7_run_frame();
        to7_keys_next_frame();
    }
    take_sound();
    video_refresh(to7_frame_buffer, TO7_SCREEN_W, TO7_SCREEN_H, TO7_SCREEN_W * sizeof(uint16_t));
    if (audio_batch)
        audio_batch(sound_batch, SAMPLES_PER_FRAME);
    else if (audio_sample)
        for (int i = 0; i < SAMPLES_PER_FRAME; i++)
            audio_sample(sound_batch[2 * i], sound_batch[2 * i + 1]);
}

// ---- States ------------------------------------------------------------------

// Without a game: no state, of size 0, and none taken.
RETRO_API size_t retro_serialize_size(void) { return game_loaded ? to7_snapshot_size() : 0; }

RETRO_API bool retro_serialize(void *data, size_t size)
{
    return game_loaded && to7_save_snapshot_memory(static_cast<uint8_t *>(data), size);
}

RETRO_API bool retro_unserialize(const void *data, size_t size)
{
    return game_loaded && to7_load_snapshot_memory(static_cast<const uint8_t *>(data), size);
}

RETRO_API void retro_cheat_reset(void) {}
RETRO_API void retro_cheat_set(unsigned, bool, const char *) {}

// The system RAM is the machine's eight 16 KB banks in one block, as
// README's libretro section maps it; nothing else is offered.
RETRO_API void *retro_get_memory_data(unsigned id)
{
    return game_loaded && id == RETRO_MEMORY_SYSTEM_RAM ? to7_ram_bank(0) : nullptr;
}

RETRO_API size_t retro_get_memory_size(unsigned id)
{
    return game_loaded && id == RETRO_MEMORY_SYSTEM_RAM && to7_ram_bank(0)
               ? size_t(TO7_DEBUG_BANKS) * TO7_DEBUG_BANK_SIZE : 0;
}

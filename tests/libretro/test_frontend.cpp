// The tests' front-end: the callbacks a libretro host gives a core,
// recording what the core hands back.
#include "tests/libretro/test_frontend.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Drives a libretro core the way a host would. open() resolves the core's exports into the
// function pointers of `core`, start() hands over the callbacks defined here and initialises the
// core, and load(), run() and stop() take it through a game. The callbacks receive no user
// pointer, so they reach the shared front end through front_end(), which builds it on first use.
// What the core reports during a call can thus be read from that object afterwards. open() must
// succeed before a method that calls through `core` is used.
TestFrontEnd &front_end()
{
    static TestFrontEnd fe;
    return fe;
}

// Case-sensitive substring search. The level is part of each stored line, so "warn: " can be
// included in the text; an empty text matches as soon as one line exists.
bool logged(const std::string &text)
{
    for (const std::string &line : front_end().log)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

namespace {

void log_line(retro_log_level level, const char *format, ...)
{
    // Indexed by the level's value, so the order must follow retro_log_level, from RETRO_LOG_DEBUG
    // = 0 to RETRO_LOG_ERROR = 3.
    static const char *const LEVELS[] = { "debug", "info", "warn", "error" };
    char text[1024];
    va_list args;
    va_start(args, format);
    // Output stops at 1023 characters plus the terminator, so a longer message is cut to fit
    // `text`.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    front_end().log.push_back(std::string(level <= RETRO_LOG_ERROR ? LEVELS[level] : "?") + ": " + text);
}

// The result tells the core whether a command was honoured. `data` points to a different type for
// each command, so a new case must cast to the type libretro.h documents for it.
bool environment(unsigned cmd, void *data)
{
    TestFrontEnd &fe = front_end();
    switch (cmd) {
    case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
        *static_cast<const char **>(data) = fe.system_dir.c_str();
        return true;
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
        static_cast<retro_log_callback *>(data)->log = log_line;
        return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
        fe.pixel_format = *static_cast<const retro_pixel_format *>(data);
        // The format is stored even when it is refused; only RGB565 is answered with true.
        return fe.pixel_format == RETRO_PIXEL_FORMAT_RGB565;
    case RETRO_ENVIRONMENT_SET_VARIABLES:
        // The array ends at the entry whose key is null. A key declared again replaces its earlier
        // text.
        for (auto *v = static_cast<const retro_variable *>(data); v->key; v++)
            fe.declared[v->key] = v->value;
        return true;
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
        auto *v = static_cast<retro_variable *>(data);
        auto found = fe.options.find(v->key);
        // The core gets a pointer into the map's own string, so the option must not be altered
        // while the core may still read it. An option the test left unset gives null and false,
        // whatever `declared` holds.
        v->value = found == fe.options.end() ? nullptr : found->second.c_str();
        return v->value != nullptr;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
        *static_cast<bool *>(data) = fe.options_changed;
        // Reading the flag clears it, so one change is reported once: the next query gets false.
        fe.options_changed = false;
        return true;
    case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
        fe.keyboard = static_cast<const retro_keyboard_callback *>(data)->callback;
        return true;
    case RETRO_ENVIRONMENT_GET_DISK_CONTROL_INTERFACE_VERSION:
        *static_cast<unsigned *>(data) = 1;
        return true;
    case RETRO_ENVIRONMENT_SET_DISK_CONTROL_EXT_INTERFACE:
        // The struct is copied, so tests can call its functions after the core's own struct has
        // gone.
        fe.disk = *static_cast<const retro_disk_control_ext_callback *>(data);
        fe.disk_set = true;
        return true;
    default:
        return false;
    }
}

void video(const void *data, unsigned width, unsigned height, size_t pitch)
{
    TestFrontEnd &fe = front_end();
    // In libretro a null picture means "repeat the previous frame", so the stored picture and its
    // size stay as they are.
    if (!data)
        return;
    fe.frame_width = width;
    fe.frame_height = height;
    fe.frame.resize(size_t(width) * height);
    // `pitch` is the distance in bytes between row starts and may exceed the row itself. With
    // width 320 and pitch 1024, 640 bytes are copied from each row and 384 skipped, leaving the
    // packed rows that pixel() indexes.
    for (unsigned y = 0; y < height; y++)
        std::memcpy(&fe.frame[size_t(y) * width], static_cast<const uint8_t *>(data) + y * pitch,
                    width * sizeof(uint16_t));
}

// Single samples join the same buffer but do not count in batches_in_last_run.
void audio_sample(int16_t left, int16_t right)
{
    front_end().batch.push_back(left);
    front_end().batch.push_back(right);
}

size_t audio_batch(const int16_t *data, size_t frames)
{
    TestFrontEnd &fe = front_end();
    // A frame is one left and one right sample, so 100 frames append 200 values.
    fe.batch.insert(fe.batch.end(), data, data + 2 * frames);
    fe.batches_in_last_run++;
    return frames;
}

void input_poll(void) {}

int16_t input_state(unsigned port, unsigned device, unsigned, unsigned id)
{
    TestFrontEnd &fe = front_end();
    // Each pad is a bit mask indexed by button id: 0x0100 gives 1 for id 8 and 0 for the others.
    // The limits keep both the array index and the shift in range.
    if (device == RETRO_DEVICE_JOYPAD && port < 2 && id < 16)
        return (fe.pad[port] >> id) & 1;
    if (device == RETRO_DEVICE_POINTER && port == 0)
        return id == RETRO_DEVICE_ID_POINTER_X ? fe.pointer_x
             : id == RETRO_DEVICE_ID_POINTER_Y ? fe.pointer_y : 0;
    return 0;
}

template <class F>
bool resolve(void *handle, const char *name, F &into, std::string &error)
{
    into = reinterpret_cast<F>(dlsym(handle, name));
    if (!into)
        error += std::string("missing ") + name + "; ";
    return into != nullptr;
}

}  // namespace

bool TestFrontEnd::open(const std::string &path)
{
    // Set only once dlopen succeeds and never closed, so later calls skip the loading and judge by
    // `error` alone.
    static void *handle = nullptr;
    if (handle)
        return error.empty();
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = dlerror();
        return false;
    }
    bool ok = resolve(handle, "retro_set_environment", core.set_environment, error);
    // `&=` does not short-circuit, so the remaining names are still looked up after a failure and
    // `error` lists each missing one.
    ok &= resolve(handle, "retro_set_video_refresh", core.set_video_refresh, error);
    ok &= resolve(handle, "retro_set_audio_sample", core.set_audio_sample, error);
    ok &= resolve(handle, "retro_set_audio_sample_batch", core.set_audio_sample_batch, error);
    ok &= resolve(handle, "retro_set_input_poll", core.set_input_poll, error);
    ok &= resolve(handle, "retro_set_input_state", core.set_input_state, error);
    ok &= resolve(handle, "retro_init", core.init, error);
    ok &= resolve(handle, "retro_deinit", core.deinit, error);
    ok &= resolve(handle, "retro_get_system_info", core.get_system_info, error);
    ok &= resolve(handle, "retro_get_system_av_info", core.get_system_av_info, error);
    ok &= resolve(handle, "retro_load_game", core.load_game, error);
    ok &= resolve(handle, "retro_unload_game", core.unload_game, error);
    ok &= resolve(handle, "retro_run", core.run, error);
    ok &= resolve(handle, "retro_reset", core.reset, error);
    ok &= resolve(handle, "retro_serialize_size", core.serialize_size, error);
    ok &= resolve(handle, "retro_serialize", core.serialize, error);
    ok &= resolve(handle, "retro_unserialize", core.unserialize, error);
    ok &= resolve(handle, "retro_get_memory_data", core.get_memory_data, error);
    ok &= resolve(handle, "retro_get_memory_size", core.get_memory_size, error);
    return ok;
}

void TestFrontEnd::start()
{
    // libretro requires the environment callback before retro_init.
    core.set_environment(environment);
    core.set_video_refresh(video);
    core.set_audio_sample(audio_sample);
    core.set_audio_sample_batch(audio_batch);
    core.set_input_poll(input_poll);
    core.set_input_state(input_state);
    core.init();
}

void TestFrontEnd::start_clean(const std::string &system)
{
    system_dir = system;
    options.clear();
    pad[0] = pad[1] = 0;
    pointer_x = pointer_y = 0;
    keyboard = nullptr;
    disk_set = false;
    log.clear();
    // Comes after the clearing because the core may log or register its interfaces while starting;
    // clearing later would lose them. Options a test sets afterwards are therefore not visible to
    // queries made during init.
    start();
}

bool TestFrontEnd::load(const std::string &content)
{
    // Zeroed, so `data` is null and `size` is 0: the core is given only the path.
    retro_game_info info{};
    info.path = content.c_str();
    return core.load_game(&info);
}

void TestFrontEnd::stop()
{
    core.unload_game();
    core.deinit();
}

void TestFrontEnd::run(int frames)
{
    // The sound is cleared before each frame, so after run(5) `batch` holds the fifth frame's
    // sound alone.
    for (int i = 0; i < frames; i++) {
        batch.clear();
        batches_in_last_run = 0;
        core.run();
    }
}

std::vector<uint8_t> TestFrontEnd::serialize()
{
    std::vector<uint8_t> state(core.serialize_size());
    // An empty result stands for failure, whether the core gave size 0 or refused to serialize.
    if (state.empty() || !core.serialize(state.data(), state.size()))
        state.clear();
    return state;
}

bool TestFrontEnd::unserialize(const std::vector<uint8_t> &state)
{
    return core.unserialize(state.data(), state.size());
}

void TestFrontEnd::key(unsigned keycode, uint32_t character, bool down, uint16_t modifiers)
{
    // Without a registered callback the key is dropped. The callback takes `down` first, unlike
    // this method.
    if (keyboard)
        keyboard(down, keycode, character, modifiers);
}

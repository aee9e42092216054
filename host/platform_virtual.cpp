// Virtual backend of the host seam, for tests: a clock that moves only
// when told (or by a fixed step per read, so busy-waits end), sleeps that
// just move it, and a queue of events the test fills. Single-threaded.
#include "host/platform.h"

constexpr int VTIME_QUEUE_SIZE = 256;

struct QueuedEvent {
    HostEvent event;
    uint32_t due_ms;
    bool quit;                  // the desktop asks the program to end
};

struct VirtualHost {
    uint32_t now_ms;
    uint32_t auto_advance_ms;
    QueuedEvent queue[VTIME_QUEUE_SIZE];
    int head;                   // next event to hand out
    int count;
};

static VirtualHost vhost;

void vtime_reset(uint32_t ms)
{
    vhost = VirtualHost{};
    vhost.now_ms = ms;
}

void vtime_set(uint32_t ms) { vhost.now_ms = ms; }
void vtime_advance(uint32_t ms) { vhost.now_ms += ms; }
uint32_t vtime_now(void) { return vhost.now_ms; }
void vtime_set_auto_advance(uint32_t ms) { vhost.auto_advance_ms = ms; }
int vtime_pending_events(void) { return vhost.count; }

bool vtime_push_event_at(uint32_t due_ms, HostEventType type, int32_t code)
{
    if (vhost.count == VTIME_QUEUE_SIZE)
        return false;
    vhost.queue[(vhost.head + vhost.count) % VTIME_QUEUE_SIZE] = QueuedEvent{ { type, code, 0, 0, 0, 0, 0, 0 }, due_ms, false };
    vhost.count++;
    return true;
}

bool vtime_push_at(uint32_t due_ms, const HostEvent &event)
{
    if (!vtime_push_event_at(due_ms, event.type, event.code))
        return false;
    vhost.queue[(vhost.head + vhost.count - 1) % VTIME_QUEUE_SIZE].event = event;
    return true;
}

bool vtime_push(const HostEvent &event)
{
    return vtime_push_at(vhost.now_ms, event);
}

bool vtime_push_quit_at(uint32_t due_ms)
{
    if (!vtime_push_event_at(due_ms, HOST_EVENT_OTHER, 0))
        return false;
    vhost.queue[(vhost.head + vhost.count - 1) % VTIME_QUEUE_SIZE].quit = true;
    return true;
}

bool vtime_push_event(HostEventType type, int32_t code)
{
    return vtime_push_event_at(vhost.now_ms, type, code);
}

static uint32_t virtual_ticks_ms(void)
{
    uint32_t now = vhost.now_ms;
    vhost.now_ms += vhost.auto_advance_ms;
    return now;
}

static void virtual_sleep_ms(uint32_t ms) { vhost.now_ms += ms; }

static bool virtual_poll_event(HostEvent *event)
{
    // Unsigned difference: "due" survives the clock wrapping.
    if (vhost.count == 0 || int32_t(vhost.now_ms - vhost.queue[vhost.head].due_ms) < 0)
        return false;
    *event = vhost.queue[vhost.head].event;
    bool quit = vhost.queue[vhost.head].quit;
    vhost.head = (vhost.head + 1) % VTIME_QUEUE_SIZE;
    vhost.count--;
    // As SDL's backend does with its quit event: the request, then an
    // event of no other meaning.
    if (quit)
        platform_request_quit();
    return true;
}

const HostPlatform PLATFORM_VIRTUAL = { virtual_ticks_ms, virtual_sleep_ms, virtual_poll_event };

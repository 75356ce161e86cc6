#include "host/intuisup/font_setup.h"

#include "host/intuisup/font_config.h"

#include <malloc.h>
#include <sched.h>
#include <signal.h>

namespace {

void* set_up_fonts(void* data)
{
    load_font_configuration();
    static_cast<FontSetup*>(data)->fonts = fonts_offered();
    return nullptr;
}

// The thread is created on the main thread's CPU, where the main thread
// would wait, runnable, until the scheduler moves one of them: it is kept
// off that CPU instead. With one CPU allowed it stays where it is.
void keep_off_this_cpu(pthread_attr_t& attributes)
{
    cpu_set_t allowed;
    const int here = sched_getcpu();
    if (here < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) {
        return;
    }
    CPU_CLR(here, &allowed);
    pthread_attr_setaffinity_np(&attributes, sizeof allowed, &allowed);
}

}  // namespace

void start_font_setup(FontSetup& setup)
{
    if (setup.running) {
        return;
    }
    // Signals belong to the main thread (the break flag, the scanner's
    // breaks): the font thread starts with every signal blocked.
    sigset_t all;
    sigset_t kept;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &kept);
    pthread_attr_t attributes;
    bool started = false;
    if (pthread_attr_init(&attributes) == 0) {
        keep_off_this_cpu(attributes);
        started = pthread_create(&setup.thread, &attributes, set_up_fonts, &setup) == 0;
        pthread_attr_destroy(&attributes);
    }
    pthread_sigmask(SIG_SETMASK, &kept, nullptr);
    setup.running = started;
    if (!started) {
        set_up_fonts(&setup);
    }
}

void finish_font_setup(FontSetup& setup)
{
    if (setup.running) {
        pthread_join(setup.thread, nullptr);
        setup.running = false;
        // The thread read the configuration in a malloc arena of its own,
        // which keeps the parser's freed buffers; nothing allocates there
        // again, so their pages go back now, before the window is drawn.
        malloc_trim(0);
    }
}

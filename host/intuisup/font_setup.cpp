#include "host/intuisup/font_setup.h"

#include <fontconfig/fontconfig.h>
#include <signal.h>

namespace {

void* set_up_fonts(void*)
{
    FcInit();
    return nullptr;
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
        started = pthread_create(&setup.thread, &attributes, set_up_fonts, nullptr) == 0;
        pthread_attr_destroy(&attributes);
    }
    pthread_sigmask(SIG_SETMASK, &kept, nullptr);
    setup.running = started;
    if (!started) {
        set_up_fonts(nullptr);
    }
}

void finish_font_setup(FontSetup& setup)
{
    if (setup.running) {
        pthread_join(setup.thread, nullptr);
        setup.running = false;
    }
}

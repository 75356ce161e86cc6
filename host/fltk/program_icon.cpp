#include "host/fltk/program_icon.h"

#include <X11/Xatom.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "icon_pixels.h"

// Xlib's request-writing interface, as its extensions use it. Last: it
// defines min and max as macros, which the C++ library's headers would meet.
#include <X11/Xlibint.h>

namespace {

// The property: each image's width and height, then its pixels as ARGB, as
// 32-bit values made from the pixels as the program is compiled.
// XChangeProperty would take them as longs, 8 bytes each here, and copy
// each into its request; these go out as they are.
constexpr std::size_t ICON_PROPERTY_LENGTH = [] {
    std::size_t length = 0;
    for (const IconImage& image : ICON_IMAGES) {
        length += 2 + static_cast<std::size_t>(image.width * image.height);
    }
    return length;
}();

constexpr std::array<std::uint32_t, ICON_PROPERTY_LENGTH> ICON_PROPERTY = [] {
    std::array<std::uint32_t, ICON_PROPERTY_LENGTH> values = {};
    std::size_t next = 0;
    for (const IconImage& image : ICON_IMAGES) {
        values[next++] = static_cast<std::uint32_t>(image.width);
        values[next++] = static_cast<std::uint32_t>(image.height);
        for (int i = 0; i < image.width * image.height; ++i) {
            const unsigned char* rgba = image.pixels + 4 * i;
            values[next++] = static_cast<std::uint32_t>(rgba[3]) << 24 | static_cast<std::uint32_t>(rgba[0]) << 16
                             | static_cast<std::uint32_t>(rgba[1]) << 8 | rgba[2];
        }
    }
    return values;
}();

// A ChangeProperty request's own length, in the protocol's 4-byte units.
constexpr std::size_t CHANGE_PROPERTY_UNITS = sz_xChangePropertyReq / 4;

}  // namespace

void send_program_icon(Display* display, Window window)
{
    const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    // As many values in one request as the server takes: all of them, but on
    // a server that takes less than the protocol's usual 256 KiB.
    const std::size_t most = static_cast<std::size_t>(XMaxRequestSize(display)) - CHANGE_PROPERTY_UNITS;
    Display* const dpy = display;   // the name that Xlib's request macros use
    LockDisplay(dpy);
    for (std::size_t sent = 0; sent < ICON_PROPERTY.size();) {
        const std::size_t left = ICON_PROPERTY.size() - sent;
        const std::size_t count = left < most ? left : most;
        xChangePropertyReq* request = nullptr;
        GetReq(ChangeProperty, request);
        request->mode = sent == 0 ? PropModeReplace : PropModeAppend;
        request->window = window;
        request->property = property;
        request->type = XA_CARDINAL;
        request->format = 32;
        request->nUnits = static_cast<CARD32>(count);
        request->length = static_cast<CARD16>(request->length + count);
        _XSend(dpy, reinterpret_cast<const char*>(ICON_PROPERTY.data() + sent), static_cast<long>(count * 4));
        sent += count;
    }
    UnlockDisplay(dpy);
    SyncHandle();
}

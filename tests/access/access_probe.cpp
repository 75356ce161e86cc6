// What the accessibility tests compare the bus with, from outside the
// program: the program's own gadget table ("table": one line per gadget,
// row, kind, label, rectangle, first and second values and a list's entries, tab-separated), and a window's pixels
// ("pixels TITLE": a hash of its image as the X server holds it).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "tests/support/x_windows.h"
#include "ui/layout.h"

namespace {

const char* kind_name(std::uint32_t kind)
{
    switch (kind) {
    case KIND_BUTTON: return "button";
    case KIND_CHECKBOX: return "checkbox";
    case KIND_CHOICE: return "choice";
    case KIND_TEXT: return "text";
    default: return "unknown";
    }
}

int print_table()
{
    for (std::size_t row = 0; gadget_table[row].kind != KIND_END; ++row) {
        const GadgetDef& gadget = gadget_table[row];
        std::printf("%zu\t%s\t%s\t%d\t%d\t%d\t%d\t%u\t%u\t", row, kind_name(gadget.kind), gadget.label,
                    gadget.left, gadget.top, gadget.width, gadget.height, gadget.first, gadget.second);
        // A choice list's entries, parted by "|".
        if (gadget.kind == KIND_CHOICE) {
            for (const char* const* entry = static_cast<const char* const*>(gadget.third); *entry != nullptr; ++entry) {
                std::printf("%s%s", entry == gadget.third ? "" : "|", *entry);
            }
        }
        std::printf("\n");
    }
    return 0;
}

int print_pixels(const char* title)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "access_probe: no display\n");
        return 1;
    }
    const Window window = find_viewable_window(display, title, std::chrono::seconds(5));
    XWindowAttributes attributes;
    if (window == 0 || XGetWindowAttributes(display, window, &attributes) == 0) {
        std::fprintf(stderr, "access_probe: no window titled %s\n", title);
        return 1;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::fprintf(stderr, "access_probe: the window's image cannot be read\n");
        return 1;
    }
    std::uint64_t hash = 14695981039346656037ULL;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            hash = (hash ^ XGetPixel(image, x, y)) * 1099511628211ULL;
        }
    }
    std::printf("%dx%d %016llx\n", image->width, image->height, static_cast<unsigned long long>(hash));
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "table") == 0) {
        return print_table();
    }
    if (argc == 3 && std::strcmp(argv[1], "pixels") == 0) {
        return print_pixels(argv[2]);
    }
    std::fprintf(stderr, "usage: access_probe table | pixels TITLE\n");
    return 2;
}

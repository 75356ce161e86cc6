// Build tool: turns the program's icon, rendered to PNG, into a header of
// its RGBA pixels, so that the windows carry the icon without an image
// library or an icon file to find at run time.
// Usage: icon_pixels ICON.png OUTPUT.h
#include <FL/Fl_PNG_Image.H>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fputs("usage: icon_pixels ICON.png OUTPUT.h\n", stderr);
        return 2;
    }
    Fl_PNG_Image image(argv[1]);
    if (image.fail() != 0 || image.d() != 4 || image.w() <= 0 || image.h() <= 0) {
        std::fprintf(stderr, "icon_pixels: %s is no RGBA PNG image\n", argv[1]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "w");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    const int line_size = image.ld() != 0 ? image.ld() : image.w() * image.d();
    const auto* pixels = reinterpret_cast<const unsigned char*>(image.data()[0]);
    std::fprintf(out, "// Generated from the program's icon: its pixels, RGBA, row by row.\n#pragma once\n\n");
    std::fprintf(out, "constexpr int ICON_WIDTH = %d;\nconstexpr int ICON_HEIGHT = %d;\n", image.w(), image.h());
    std::fprintf(out, "constexpr unsigned char ICON_PIXELS[] = {");
    for (int y = 0; y < image.h(); ++y) {
        for (int x = 0; x < image.w() * 4; ++x) {
            std::fprintf(out, "%s%u,", x % 16 == 0 ? "\n    " : " ", pixels[y * line_size + x]);
        }
    }
    std::fprintf(out, "\n};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}

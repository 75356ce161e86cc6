// Build tool: turns the program's icon, rendered to PNG at each size a
// desktop shows it, into a header of their RGBA pixels, so that the windows
// carry the icon without an image library or an icon file to find at run
// time.
// Usage: icon_pixels OUTPUT.h ICON.png...
#include <FL/Fl_PNG_Image.H>

#include <cstdio>

namespace {

// One image's pixels as an array named for its size; false when the file
// is no RGBA PNG.
bool write_pixels(std::FILE* out, const char* file, int& width, int& height)
{
    Fl_PNG_Image image(file);
    if (image.fail() != 0 || image.d() != 4 || image.w() <= 0 || image.h() <= 0) {
        std::fprintf(stderr, "icon_pixels: %s is no RGBA PNG image\n", file);
        return false;
    }
    width = image.w();
    height = image.h();
    const int line_size = image.ld() != 0 ? image.ld() : width * image.d();
    const auto* pixels = reinterpret_cast<const unsigned char*>(image.data()[0]);
    std::fprintf(out, "\nconstexpr unsigned char ICON_PIXELS_%dx%d[] = {", width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width * 4; ++x) {
            std::fprintf(out, "%s%u,", x % 16 == 0 ? "\n    " : " ", pixels[y * line_size + x]);
        }
    }
    std::fprintf(out, "\n};\n");
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    constexpr int MAX_IMAGES = 16;
    const int count = argc - 2;
    if (count < 1 || count > MAX_IMAGES) {
        std::fputs("usage: icon_pixels OUTPUT.h ICON.png... (1 to 16 images)\n", stderr);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Generated from the program's icon: its pixels at each size, RGBA, row by row.\n"
                      "#pragma once\n\n"
                      "struct IconImage {\n    int width;\n    int height;\n    const unsigned char* pixels;\n};\n");
    int widths[MAX_IMAGES] = {};
    int heights[MAX_IMAGES] = {};
    for (int i = 0; i < count; ++i) {
        if (!write_pixels(out, argv[i + 2], widths[i], heights[i])) {
            std::fclose(out);
            std::remove(argv[1]);
            return 1;
        }
    }
    std::fprintf(out, "\nconstexpr IconImage ICON_IMAGES[] = {\n");
    for (int i = 0; i < count; ++i) {
        std::fprintf(out, "    {%d, %d, ICON_PIXELS_%dx%d},\n", widths[i], heights[i], widths[i], heights[i]);
    }
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}

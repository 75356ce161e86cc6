// Build tool: turns the program's icon, rendered to PNG at each size a
// desktop shows it, into a header of their RGBA pixels, so that the windows
// carry the icon without an image library or an icon file to find at run
// time. The pixels are written twice: as they are, and as runs of one
// ARGB value, the form the windows' icon property is written from (a
// quarter of the size: what the program reads of it stays resident).
// Usage: icon_pixels OUTPUT.h ICON.png...
#include <FL/Fl_PNG_Image.H>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// A run of equal pixels, as the icon property holds them (alpha, red,
// green, blue from the high byte down); a run is at most 255 long.
struct Run {
    std::uint32_t argb;
    unsigned length;
};

void add_pixel(std::vector<Run>& runs, std::uint32_t argb, bool first)
{
    if (!first && runs.back().argb == argb && runs.back().length < 255) {
        ++runs.back().length;
    } else {
        runs.push_back({argb, 1});
    }
}

// One image's pixels as an array named for its size, and its runs added to
// `runs`; false when the file is no RGBA PNG.
bool write_pixels(std::FILE* out, const char* file, int& width, int& height, std::vector<Run>& runs)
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
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* rgba = pixels + y * line_size + x * 4;
            add_pixel(runs,
                      static_cast<std::uint32_t>(rgba[3]) << 24 | static_cast<std::uint32_t>(rgba[0]) << 16 |
                          static_cast<std::uint32_t>(rgba[1]) << 8 | rgba[2],
                      x == 0 && y == 0);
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
    std::fprintf(out, "// Generated from the program's icon: its pixels at each size, RGBA, row by row,\n"
                      "// and the same pixels as runs of one ARGB value.\n"
                      "#pragma once\n\n"
                      "#include <cstdint>\n\n"
                      "struct IconImage {\n    int width;\n    int height;\n    const unsigned char* pixels;\n};\n\n"
                      "// An image's runs: ICON_RUN_VALUES and ICON_RUN_LENGTHS from first_run on.\n"
                      "struct IconRuns {\n    int width;\n    int height;\n    int first_run;\n    int runs;\n};\n");
    int widths[MAX_IMAGES] = {};
    int heights[MAX_IMAGES] = {};
    int first_runs[MAX_IMAGES + 1] = {};
    std::vector<Run> runs;
    for (int i = 0; i < count; ++i) {
        const bool written = write_pixels(out, argv[i + 2], widths[i], heights[i], runs);
        first_runs[i + 1] = static_cast<int>(runs.size());
        if (!written) {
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
    std::fprintf(out, "\nconstexpr std::uint32_t ICON_RUN_VALUES[] = {");
    for (std::size_t i = 0; i < runs.size(); ++i) {
        std::fprintf(out, "%s0x%08x,", i % 8 == 0 ? "\n    " : " ", static_cast<unsigned>(runs[i].argb));
    }
    std::fprintf(out, "\n};\n\nconstexpr unsigned char ICON_RUN_LENGTHS[] = {");
    for (std::size_t i = 0; i < runs.size(); ++i) {
        std::fprintf(out, "%s%u,", i % 16 == 0 ? "\n    " : " ", runs[i].length);
    }
    std::fprintf(out, "\n};\n\nconstexpr IconRuns ICON_RUNS[] = {\n");
    for (int i = 0; i < count; ++i) {
        std::fprintf(out, "    {%d, %d, %d, %d},\n", widths[i], heights[i], first_runs[i], first_runs[i + 1] - first_runs[i]);
    }
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}

// Reads the font configuration one way and writes what a program sees of it:
// `font_config_probe own` as the toolkit reads it, `font_config_probe fcinit`
// through FcInit. The first line says which way was taken; the rest must
// match between the two.
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>

#include "host/intuisup/font_config.h"

namespace {

// Patterns a program asks for: generic families, styles, a missing family
// that an alias answers, a size, a language only some fonts cover.
const char* const queries[] = {
    "sans", "serif", "monospace", "sans:bold", "serif:italic", "Helvetica", "Courier:bold:italic",
    "DejaVu Sans:size=12", "Times:pixelsize=20", ":lang=ja", ":lang=ar", "NoSuchFamily",
};

void print_list(const char* what, FcStrList* list)
{
    std::printf("%s:\n", what);
    if (list == nullptr) {
        return;
    }
    while (FcChar8* item = FcStrListNext(list)) {
        std::printf("  %s\n", reinterpret_cast<const char*>(item));
    }
    FcStrListDone(list);
}

// What a configuration's rules decide of a font, beside the font itself.
const char* const described =
    "%{family[0]}:%{style[0]}:%{file}:%{index}:%{pixelsize}:%{weight}:%{slant}:%{antialias}:"
    "%{hinting}:%{hintstyle}:%{autohint}:%{rgba}:%{lcdfilter}:%{embolden}:%{matrix}:%{dpi}";

void print_pattern(const char* prefix, FcPattern* pattern)
{
    FcChar8* text = FcPatternFormat(pattern, reinterpret_cast<const FcChar8*>(described));
    std::printf("%s%s\n", prefix, text != nullptr ? reinterpret_cast<const char*>(text) : "(null)");
    FcStrFree(text);
}

void print_font_set(const char* what, FcFontSet* set)
{
    std::printf("%s: %d\n", what, set != nullptr ? set->nfont : -1);
    for (int i = 0; set != nullptr && i < set->nfont; ++i) {
        print_pattern("  ", set->fonts[i]);
    }
}

void print_query(const char* query)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    std::printf("match %s:\n", query);
    FcResult result;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        print_pattern("  ", match);
        FcPatternDestroy(match);
    }
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    std::printf("sort %s: %d\n", query, sorted != nullptr ? sorted->nfont : -1);
    for (int i = 0; sorted != nullptr && i < sorted->nfont; ++i) {
        FcChar8* file = nullptr;
        FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file);
        std::printf("  %s\n", file != nullptr ? reinterpret_cast<const char*>(file) : "(none)");
    }
    FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2 || (std::strcmp(argv[1], "own") != 0 && std::strcmp(argv[1], "fcinit") != 0)) {
        std::fputs("usage: font_config_probe own|fcinit\n", stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "own") == 0) {
        std::printf("read: %s\n", load_font_configuration() ? "own" : "fcinit");
    } else {
        std::printf("read: %s\n", FcInit() ? "fcinit" : "failed");
    }
    FcConfig* config = FcConfigGetCurrent();
    std::printf("rescan interval: %d\n", FcConfigGetRescanInterval(config));
    const FcChar8* sysroot = FcConfigGetSysRoot(config);
    std::printf("sysroot: %s\n", sysroot != nullptr ? reinterpret_cast<const char*>(sysroot) : "(none)");
    print_list("configuration files", FcConfigGetConfigFiles(config));
    print_list("configuration folders", FcConfigGetConfigDirs(config));
    print_list("font folders", FcConfigGetFontDirs(config));
    print_list("cache folders", FcConfigGetCacheDirs(config));
    print_font_set("system fonts", FcConfigGetFonts(config, FcSetSystem));
    print_font_set("application fonts", FcConfigGetFonts(config, FcSetApplication));
    for (const char* query : queries) {
        print_query(query);
    }
    return 0;
}

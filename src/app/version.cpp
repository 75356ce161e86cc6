#include "app/version.h"

#include <cstdio>

#include "build_info.h"
#include "platform/startup.h"

#define AUTHOR_NOTICE "written by the KestrilonGUI developers"
#define MAKER_NOTICE "KestrilonGUI: a launcher for the Kestrilon scanner, made by the KestrilonGUI developers."

// Kept as one string in the program's data, where the version command finds it.
[[gnu::used]] extern const char version_tag[] =
    "$VER: KestrilonGUI 1.7.1-PPC+PowerUP (30.10.99), " AUTHOR_NOTICE;

const char* version_tag_text()
{
    return version_tag + 6;
}

namespace {

// The build-environment block: a label whose colon is the tenth character, or
// eleven blanks where a line continues the topic above.
const char* const build_lines[] = {
    " Compiler: " BUILD_COMPILER "\n",
    "Assembler: " BUILD_ASSEMBLER "\n",
    "   Linker: " BUILD_LINKER "\n",
    "   Editor: " BUILD_EDITOR "\n",
    "    Tools: " BUILD_TOOLS "\n",
    "           " BUILD_VERSION_TOOLS "\n",
    " Hardware: " BUILD_HARDWARE "\n",
    "           " BUILD_CPU "\n",
    "           " BUILD_STORAGE "\n",
    "           " BUILD_DISKS "\n",
    "           " BUILD_MORE_DISKS "\n",
    " Amiga-OS: " BUILD_SYSTEM "\n",
};
static_assert(sizeof build_lines / sizeof build_lines[0] == 12);

}  // namespace

void print_version_report()
{
    std::fputs("\nVersionsinformation\t\t(Hilfe mit -?)\n\n" MAKER_NOTICE "\n\n", stdout);
    flush_output();
    std::printf(" Version$: %s\n", version_tag_text());
    flush_output();
    std::printf("Bedeutung: Version %d, Revision %d und Build %d\n", VERSION, REVISION, BUILD);
    flush_output();
    std::printf(" Erstellt: %s um %s Uhr\n", BUILD_DATE, BUILD_TIME);
    flush_output();
    // "f\xFC" "r": the u-umlaut as its single ISO-8859-1 byte.
    std::printf("Vers.info: Compiled f\xFC" "r CPU=%s, FPU=%s! Version (kurz): %s\n", CPU_LABEL, FPU_LABEL,
                SHORT_VERSION);
    flush_output();
    for (const char* line : build_lines) {
        std::fputs(line, stdout);
        flush_output();
    }
}

#include "host/intuisup/font_config.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace {

// FcInit gives a configuration without a cache folder one of its own (with
// a warning): that repair stays FcInit's.
bool has_cache_folder(FcConfig* config)
{
    FcStrList* cache_folders = FcConfigGetCacheDirs(config);
    if (cache_folders == nullptr) {
        return false;
    }
    const bool found = FcStrListNext(cache_folders) != nullptr;
    FcStrListDone(cache_folders);
    return found;
}

// The steps of FcInit but one: the file named by FONTCONFIG_FILE (or the
// default in FONTCONFIG_PATH's folders), with the user's fonts.conf as it
// includes it, the fonts of its folders and caches, then made current.
// FcInit reads FC_DEBUG only as it starts: with it set, FcInit does it all.
bool load_without_descriptions()
{
    if (std::getenv("FC_DEBUG") != nullptr) {
        return false;
    }
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) {
        return false;
    }
    // Quietly: a missing file leaves an empty configuration, without a
    // cache folder, and FcInit says it is missing, once.
    const bool loaded = FcConfigParseAndLoad(config, nullptr, FcFalse) && has_cache_folder(config) &&
                        FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    // Made current, fontconfig holds a reference of its own.
    FcConfigDestroy(config);
    return loaded;
}

}  // namespace

bool load_font_configuration()
{
    if (load_without_descriptions()) {
        return true;
    }
    FcInit();
    return false;
}

bool fonts_offered()
{
    FcConfig* config = FcConfigGetCurrent();
    FcFontSet* system = FcConfigGetFonts(config, FcSetSystem);
    FcFontSet* application = FcConfigGetFonts(config, FcSetApplication);
    return (system != nullptr && system->nfont > 0) || (application != nullptr && application->nfont > 0);
}

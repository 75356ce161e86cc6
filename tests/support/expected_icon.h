// The icon property (_NET_WM_ICON) that every window of the program carries,
// as the program's icon pixels make it.
#pragma once

#include <vector>

#include "icon_pixels.h"

// Each image's width and height, then its pixels as ARGB.
inline std::vector<unsigned long> expected_icon()
{
    std::vector<unsigned long> values;
    for (const IconImage& image : ICON_IMAGES) {
        values.push_back(static_cast<unsigned long>(image.width));
        values.push_back(static_cast<unsigned long>(image.height));
        for (int i = 0; i < image.width * image.height; ++i) {
            const unsigned char* rgba = image.pixels + 4 * i;
            values.push_back(static_cast<unsigned long>(rgba[3]) << 24 | static_cast<unsigned long>(rgba[0]) << 16 |
                             static_cast<unsigned long>(rgba[1]) << 8 | rgba[2]);
        }
    }
    return values;
}

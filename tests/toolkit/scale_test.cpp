// How the scale factor is chosen from KESTRILONGUI_SCALE and Xft.dpi.
#include <gtest/gtest.h>

#include "host/fltk/scale.h"

namespace {

struct ScaleCase {
    const char* variable;   // null: unset
    const char* xft_dpi;    // null: no resource
    double factor;
    bool complaint;
};

TEST(ScaleChoice, TheVariableOverridesTheDesktopsDpi)
{
    const ScaleCase cases[] = {
        {nullptr, nullptr, 1.0, false},
        {nullptr, "96", 1.0, false},
        {nullptr, "144", 1.5, false},
        {nullptr, "192", 2.0, false},
        {nullptr, "120.5", 120.5 / 96, false},
        {nullptr, "72", 1.0, false},       // never below the program's own pixels
        {nullptr, "768", 4.0, false},
        {"", "192", 2.0, false},           // set but empty: as unset
        {"1.25", "192", 1.25, false},
        {"1", "192", 1.0, false},
        {"4", nullptr, 4.0, false},
        {"0.5", "144", 1.5, true},
        {"4.01", nullptr, 1.0, true},
        {"2x", "192", 2.0, true},
        {"nan", nullptr, 1.0, true},
        {nullptr, "big", 1.0, true},
        {nullptr, "-96", 1.0, true},
        {" 2", nullptr, 1.0, true},        // blanks before as after
        {"2 ", nullptr, 1.0, true},
        {"0x2", nullptr, 1.0, true},
        {"2e0", nullptr, 1.0, true},
        {"+2", nullptr, 1.0, true},
        {".", nullptr, 1.0, true},
        {"2.", nullptr, 2.0, false},
        {nullptr, " 192", 1.0, true},
        {nullptr, "1e308", 1.0, true},
        {nullptr, "0x60", 1.0, true},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(std::string(c.variable != nullptr ? c.variable : "(unset)") + " / " +
                     (c.xft_dpi != nullptr ? c.xft_dpi : "(none)"));
        const ScaleChoice choice = choose_scale(c.variable, c.xft_dpi);
        EXPECT_DOUBLE_EQ(choice.factor, c.factor);
        EXPECT_EQ(!choice.complaint.empty(), c.complaint) << choice.complaint;
    }
}

// The main window (435x230 at 1x) fits the screen whatever the factor.
TEST(ScaleChoice, AFactorTooLargeForTheScreenIsLoweredToFit)
{
    const struct {
        double factor;
        int screen_width;
        int screen_height;
        double fitting;
    } cases[] = {
        {4.0, 1280, 800, 1280.0 / 435},
        {4.0, 3000, 800, 800.0 / 230},
        {2.0, 1280, 800, 2.0},
        {2.0, 870, 460, 2.0},      // exactly the screen
        {1.0, 320, 200, 1.0},      // never below the program's own pixels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.factor) + " on " + std::to_string(c.screen_width) + "x" +
                     std::to_string(c.screen_height));
        EXPECT_DOUBLE_EQ(fitting_scale(c.factor, 435, 230, c.screen_width, c.screen_height), c.fitting);
    }
}

}  // namespace

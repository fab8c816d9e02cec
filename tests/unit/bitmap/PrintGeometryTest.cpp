// SPDX-License-Identifier: GPL-3.0-or-later
// Where a print puts the image: both scalings and the centring arithmetic.
#include "bitmap/PrintGeometry.h"
#include "platform/error/Error.h"

#include <gtest/gtest.h>

using namespace bitmap;

TEST(PrintGeometry, FittedPlacements)
{
    struct Case {
        std::int16_t pageW{}, pageH{}, w{}, h{};
        Placement expect;
    };
    const Case cases[] = {
        {2400, 3150, 640, 480, {0, 675, 2400, 1800}},
        {2400, 3150, 100, 100, {0, 375, 2400, 2400}},  // a square on a portrait page: the width limits
        {2400, 3150, 256, 60, {0, 1294, 2400, 562}},   // 562.5 rounds to the even 562
        {2400, 3150, 256, 100, {0, 1106, 2400, 938}},  // 937.5 rounds to the even 938
        {2400, 3150, 100, 300, {675, 0, 1050, 3150}},  // tall: fills the height
        {3150, 2400, 640, 480, {0, 19, 3150, 2362}},   // landscape page: 2362.5 → 2362
        {3150, 2400, 640, 600, {295, 0, 2560, 2400}},  // wider than high, yet the height limits
        {2400, 3150, 300, 100, {0, 1175, 2400, 800}},  // wide: the width limits
        {2400, 3000, 400, 500, {0, 0, 2400, 3000}},    // the page's own proportions: both sides fill
        {2400, 3150, 1, 5000, {1199, 0, 1, 3150}},     // 0.63 rounds up to one column
        {2400, 3150, 1, 32767, {1199, 0, 1, 3150}},    // 0.096 keeps one column: something prints
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " on " << c.pageW << "x" << c.pageH);
        const Placement p = fitPlacement(c.pageW, c.pageH, c.w, c.h);
        EXPECT_EQ(p.width, c.expect.width);
        EXPECT_EQ(p.height, c.expect.height);
        EXPECT_EQ(p.left, c.expect.left);
        EXPECT_EQ(p.top, c.expect.top);
    }
}

TEST(PrintGeometry, AFittedImageIsAlwaysWhollyOnThePageAndFillsOneSide)
{
    // Across shapes from thin strips to squares on portrait, landscape and square pages.
    const std::int16_t pages[][2] = {{2400, 3150}, {3150, 2400}, {500, 500}, {4958, 7016}};
    const std::int16_t sides[] = {1, 2, 3, 7, 48, 64, 99, 100, 101, 480, 640, 1023, 1280, 3000, 32767};
    for (const auto& page : pages) {
        for (const std::int16_t w : sides) {
            for (const std::int16_t h : sides) {
                SCOPED_TRACE(testing::Message() << w << "x" << h << " on " << page[0] << "x" << page[1]);
                const Placement p = fitPlacement(page[0], page[1], w, h);
                ASSERT_GE(p.width, 1);
                ASSERT_GE(p.height, 1);
                ASSERT_GE(p.left, 0);
                ASSERT_GE(p.top, 0);
                ASSERT_LE(p.left + p.width, page[0]);
                ASSERT_LE(p.top + p.height, page[1]);
                ASSERT_TRUE(p.width == page[0] || p.height == page[1]);
                // Centred: the margins on either side differ by at most one pixel.
                ASSERT_LE(page[0] - p.width - 2 * p.left, 1);
                ASSERT_LE(page[1] - p.height - 2 * p.top, 1);
            }
        }
    }
}

TEST(PrintGeometry, ActualSizePlacements)
{
    struct Case {
        std::int16_t pageW{}, pageH{}, screenW{}, w{}, h{};
        Placement expect;
    };
    const Case cases[] = {
        {2400, 3150, 640, 320, 200, {600, 1200, 1200, 750}},
        {2400, 3150, 640, 101, 200, {1011, 1200, 378, 750}},  // 378.75 truncated
        {2400, 3150, 1280, 1280, 1024, {0, 615, 2400, 1920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(actualPlacement(c.pageW, c.pageH, c.screenW, c.w, c.h), c.expect);
    }
}

TEST(PrintGeometry, CentringTruncatesTowardZeroIn16Bits)
{
    EXPECT_EQ(centered(2401, 2400), 0);
    EXPECT_EQ(centered(2400, 2405), -2);
    EXPECT_EQ(centered(3150, 1800), 675);
    EXPECT_EQ(centered(-32768, 1), 16383);  // the 16-bit difference wraps to 32767
}

TEST(PrintGeometry, AnEmptyImageIsAClearErrorNotADivision)
{
    for (auto [w, h] : {std::pair<std::int16_t, std::int16_t>{0, 0}, {0, 5}, {5, 0}}) {
        try {
            fitPlacement(2400, 3150, w, h);
            FAIL() << "fitted " << w << "x" << h;
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.kind(), platform::ErrorKind::Printer);
            EXPECT_NE(std::string(e.what()).find("empty"), std::string::npos);
        }
        EXPECT_THROW(actualPlacement(2400, 3150, 640, w, h), platform::Error);
    }
}

// Faults found by fuzzing and by the odd-input corpus, each kept as the smallest case that
// showed it. The sanitizer build runs these too, where a read outside a buffer or an overflow
// ends the test.
#include "bitmap/BmpFormat.h"
#include "tests/support/RiffWalker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

}  // namespace

TEST(FoundFaults, TheRiffWalkerTakesDeepNestingAndHugeSlicesAsFaults)
{
    // Ten thousand lists, each the only child of the one before: walked, they overflowed the stack.
    const std::size_t depth = 10000;
    Bytes b;
    for (std::size_t k = 0; k < depth; ++k) {
        const auto size = static_cast<std::uint32_t>(4 + 12 * (depth - 1 - k));
        b.insert(b.end(), {'L', 'I', 'S', 'T', 0, 0, 0, 0, 'n', 'e', 's', 't'});
        std::memcpy(b.data() + b.size() - 8, &size, 4);
    }
    std::memcpy(b.data(), "RIFF", 4);
    const riff::File walked{Bytes(b)};
    ASSERT_FALSE(walked.faults().empty());
    EXPECT_NE(walked.faults().back().find("nested deeper"), std::string::npos) << walked.faults().back();
    // A slice whose end wraps around past 2^64 was taken as inside the file.
    EXPECT_THROW((void)walked.slice(8, ~std::uint64_t{0} - 4), std::out_of_range);
    EXPECT_THROW((void)walked.u32(b.size() - 2), std::out_of_range);
}

TEST(FoundFaults, APictureWithoutColumnsOrRowsDecodesToNothingAndNeedsNoBuffer)
{
    // A frame of width 0 and seven rows was cleared row by row through a null buffer.
    for (const auto& [width, height] : {std::pair{0, 7}, std::pair{13, 0}, std::pair{0, 0}}) {
        for (const int bits : {4, 8, 24}) {
            bitmap::DibDescription dib;
            dib.width = width;
            dib.height = height;
            dib.bitCount = bits;
            bitmap::decodePixels(dib, nullptr, 0);
        }
    }
}

#pragma once

#include <cstddef>
#include <cstdint>

namespace Tessavon::Pellomir
{
/** Reads the picture size that a PNG, JPEG or GIF header declares, before JUCE's loaders reserve
    width x height x 4 bytes for it; GIF data must also pass the walk of GifCheck. The formats are
    recognised as JUCE's loaders recognise them. */
class RasterImageCheck
{
public:
    static constexpr std::uint64_t maxPixels = 16'777'216;

    enum class Verdict
    {
        notRaster,   ///< no loader of JUCE takes these bytes
        withinLimit, ///< a loader takes them and the declared size is within maxPixels
        refused      ///< a loader takes them, but the size is larger or cannot be read
    };

    struct Result
    {
        Verdict verdict = Verdict::notRaster;
        std::uint32_t width = 0, height = 0; ///< the declared size when within the limit

        std::uint64_t pixels() const noexcept { return (std::uint64_t) width * height; }
    };

    static Result check (const void* data, std::size_t numBytes);
};
} // namespace Tessavon::Pellomir

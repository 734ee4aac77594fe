/*
 * Builds a typeface from font bytes only after a throwaway FreeType library has loaded a face from
 * them, so bytes without a loadable face give null instead of reaching the platform call. A single
 * static mutex serialises every call, including the trial load.
 */
#include "compat/TypefaceFromData.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace compat
{
namespace
{
// Opens face 0 of the bytes in a private FreeType library, then frees the face and the library;
// true only when the face loaded.
bool freeTypeLoadsAFace (const void* data, size_t numBytes)
{
    FT_Library library = nullptr;

    if (FT_Init_FreeType (&library) != 0)
        return false;

    FT_Face face = nullptr;
    const auto loaded =
        FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) numBytes, 0, &face) == 0;

    if (loaded)
        FT_Done_Face (face);

    FT_Done_FreeType (library);
    return loaded;
}
} // namespace

juce::Typeface::Ptr createTypefaceFromData (const void* data, size_t numBytes)
{
    // FreeType's faces share one library inside JUCE, which must not load faces concurrently.
    static std::mutex loading;
    const std::lock_guard<std::mutex> lock (loading);

    if (data == nullptr || numBytes == 0 || !freeTypeLoadsAFace (data, numBytes))
        return nullptr;

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, numBytes);
    // A typeface with an empty name is treated like no font.
    return typeface != nullptr && typeface->getName().isNotEmpty() ? typeface : nullptr;
}
} // namespace compat

/*
 * Checks that building a typeface from raw bytes gives null for text that is not a font, for a
 * null pointer with zero length and for a built-in font cut to half its size, and that the full
 * font gives a face whose family and style names are read from it.
 */
#include "compat/TypefaceFromData.h"
#include "canvas/builtin/BuiltInResources.h"

#include <gtest/gtest.h>

namespace
{
TEST (TypefaceFromData, AnswersNullForBytesWithoutAFace)
{
    const char notAFont[] = "%PDF-1.4 a document, not a font";
    EXPECT_EQ (compat::createTypefaceFromData (notAFont, sizeof (notAFont)), nullptr);
    EXPECT_EQ (compat::createTypefaceFromData (nullptr, 0), nullptr);

    const auto* resource = Tessavon::Pellomir::BuiltInResources::find ("RobotoMedium_ttf");
    ASSERT_NE (resource, nullptr);
    EXPECT_EQ (compat::createTypefaceFromData (resource->data, resource->size / 2), nullptr) << "a cut file";

    const auto typeface = compat::createTypefaceFromData (resource->data, resource->size);
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Roboto");
    EXPECT_EQ (typeface->getStyle(), "Medium");
}
} // namespace

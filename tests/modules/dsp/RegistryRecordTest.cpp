/*
 * RegistryRecord keeps a name and two icon data pointers with sizes, and turns usable SVG text
 * into a normal and a highlight drawable. Null data, a zero size or text that is not SVG gives a
 * null drawable, though the given pointer is still kept.
 */
#include "modules/dsp/RegistryRecord.h"

#include <gtest/gtest.h>

#include <cstring>

namespace RegistryRecordTests
{
using Tessavon::CppFx::RegistryRecord;

TEST (RegistryRecord, MakesDrawablesOnlyFromUsableSvgText)
{
    static const char svg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
                              R"(<rect width="10" height="10" fill="#ff0000"/></svg>)";
    const auto size = (int) std::strlen (svg);

    const RegistryRecord both ("Dynamics", svg, size, svg, size);
    EXPECT_EQ (both.name, "Dynamics");
    EXPECT_EQ (both.iconData, svg);
    EXPECT_EQ (both.iconSize, size);
    ASSERT_NE (both.getIcon(), nullptr);
    ASSERT_NE (both.getHighlightIcon(), nullptr);
    EXPECT_FALSE (both.getIcon()->getDrawableBounds().isEmpty());

    // Null data with size 40 and real SVG with size 0 both give no drawable.
    const RegistryRecord missing ("Utility", nullptr, 40, svg, 0);
    EXPECT_EQ (missing.getIcon(), nullptr);
    EXPECT_EQ (missing.getHighlightIcon(), nullptr);
    EXPECT_EQ (missing.highlightIconData, svg);

    static const char broken[] = "plain text";
    // Readable text that is not SVG also gives no drawable.
    const RegistryRecord malformed ("System", broken, 10, broken, 10);
    EXPECT_EQ (malformed.getIcon(), nullptr);
}
} // namespace RegistryRecordTests

/*
 * Checks the product record parsed from the embedded manifest: its fixed field values, the
 * category lists for three plugin formats, whether the creator id agrees with the icon address,
 * and whether the manifest is parsed once and stored as ASCII text with CRLF line ends.
 */
#include "plugin/EmbeddedProduct.h"
#include "plugin/EmbeddedManifest.h"

#include <gtest/gtest.h>

using Tessavon::Garrowin::getEmbeddedProduct;
using Tessavon::Garrowin::Product;

TEST (EmbeddedProduct, HoldsTheValuesOfTheShippedManifest)
{
    const auto& product = getEmbeddedProduct();

    EXPECT_EQ (product.id, "kestra-lt");
    EXPECT_EQ (product.name, "KESTRA LT");
    EXPECT_EQ (product.creatorName, "Brenmoor");
    EXPECT_EQ (product.nextVersion, "1.0.3");
    EXPECT_FALSE (product.usesExternalSidechainInput);
    EXPECT_TRUE (product.usesCreatorPresetMenu);
    EXPECT_TRUE (product.currentPresets.empty());
    EXPECT_EQ (product.localPresetPath, juce::File());
    EXPECT_TRUE (product.website.isEmpty());
    EXPECT_TRUE (product.manageUrl.isEmpty());
    EXPECT_TRUE (product.description.isNotEmpty());
    EXPECT_TRUE (product.tagline.isNotEmpty());

    // Each release slot must equal a default-constructed ReleaseData.
    for (const auto* release :
         {&product.latestReleaseVersion, &product.currentReleaseVersion, &product.currentPreReleaseVersion})
        EXPECT_EQ (*release, Product::ReleaseData());

    EXPECT_EQ (product.pluginFormatCategories.at ("aax"),
               juce::StringArray ({"AAX_ePlugInCategory_None", "AAX_ePlugInCategory_EQ", "AAX_ePlugInCategory_Dynamics",
                                   "AAX_ePlugInCategory_Harmonic", "AAX_EPlugInCategory_Effect"}));
    EXPECT_EQ (product.pluginFormatCategories.at ("au"), juce::StringArray ({"kAudioUnitType_Effect"}));
    EXPECT_EQ (product.pluginFormatCategories.at ("vst3"),
               juce::StringArray ({"Fx", "Distortion", "Dynamics", "EQ", "Tools"}));
    // at fails the test on a missing key, and the size check rules out any extra formats.
    EXPECT_EQ (product.pluginFormatCategories.size(), 3u);
}

TEST (EmbeddedProduct, CreatorIdAndIconAddressAreConsistent)
{
    const auto& product = getEmbeddedProduct();
    const auto creatorId = product.creatorId;

    EXPECT_EQ (creatorId.length(), 36);
    // A round trip through juce::Uuid must give back the same dashed string, so the id is a
    // well-formed Uuid in canonical form.
    EXPECT_EQ (juce::Uuid (creatorId).toDashedString(), creatorId);

    // The icon path must read creatorId/products/productId/icon/<uuid>.png.
    const auto iconPath = juce::StringArray::fromTokens (product.iconUrl.getSubPath(), "/", "");
    ASSERT_EQ (iconPath.size(), 5);
    EXPECT_EQ (iconPath[0], creatorId);
    EXPECT_EQ (iconPath[1], "products");
    EXPECT_EQ (iconPath[2], product.id);
    EXPECT_EQ (iconPath[3], "icon");
    EXPECT_TRUE (iconPath[4].endsWith (".png"));
    EXPECT_FALSE (juce::Uuid (iconPath[4].upToLastOccurrenceOf (".png", false, false)).isNull());
}

TEST (EmbeddedProduct, IsParsedOnceAndEmbeddedAsAsciiWithCrLf)
{
    EXPECT_EQ (&getEmbeddedProduct(), &getEmbeddedProduct());

    const juce::String text (Tessavon::EmbeddedData::manifestJson, Tessavon::EmbeddedData::manifestJsonSize);
    // A length equal to the byte size means every byte decoded to one character, so the text is
    // ASCII.
    EXPECT_EQ ((size_t) text.length(), Tessavon::EmbeddedData::manifestJsonSize);
    // The embedded array carries a terminating zero just past its stated size.
    EXPECT_EQ (Tessavon::EmbeddedData::manifestJson[Tessavon::EmbeddedData::manifestJsonSize], 0);
    EXPECT_TRUE (text.startsWith ("{\r\n  \"id\""));
    // Once every CRLF pair is removed, no lone CR or LF may remain.
    EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n"));
}

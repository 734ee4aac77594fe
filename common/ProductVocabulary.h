#pragma once

#include <juce_core/juce_core.h>

// Keys of the product manifest and of the catalogue records.
namespace Tessavon::ProductIds
{
// Product
inline const juce::Identifier id{"id"};
inline const juce::Identifier name{"name"};
inline const juce::Identifier description{"description"};
inline const juce::Identifier tagline{"tagline"};
inline const juce::Identifier website{"website"};
inline const juce::Identifier manageUrl{"manageUrl"};
inline const juce::Identifier creatorId{"creatorId"};
inline const juce::Identifier creatorName{"creatorName"};
inline const juce::Identifier iconUrl{"iconUrl"};
inline const juce::Identifier pluginFormatCategories{"pluginFormatCategories"};
inline const juce::Identifier au{"au"};
inline const juce::Identifier vst3{"vst3"};
inline const juce::Identifier aax{"aax"};

// Presets (the uploader object has its own "id" and "name")
inline const juce::Identifier currentPresets{"currentPresets"};
inline const juce::Identifier fileHash{"fileHash"};
inline const juce::Identifier uploadedAt{"uploadedAt"};
inline const juce::Identifier uploadedBy{"uploadedBy"};
inline const juce::Identifier email{"email"};
inline const juce::Identifier downloadUrl{"downloadUrl"};

// Releases
inline const juce::Identifier currentReleaseVersion{"currentReleaseVersion"};
inline const juce::Identifier currentPreReleaseVersion{"currentPreReleaseVersion"};
inline const juce::Identifier latestReleaseVersion{"latestReleaseVersion"};
inline const juce::Identifier version{"version"};
inline const juce::Identifier publishedAt{"publishedAt"};
inline const juce::Identifier currentBuild{"currentBuild"};
inline const juce::Identifier size{"size"};
inline const juce::Identifier status{"status"};

// Downloads
inline const juce::Identifier downloads{"downloads"};
inline const juce::Identifier key{"key"};
inline const juce::Identifier platform{"platform"};
inline const juce::Identifier manifest{"manifest"};
inline const juce::Identifier manifestChangeFlag{"manifestChangeFlag"};
inline const juce::Identifier files{"files"};
inline const juce::Identifier path{"path"};
} // namespace Tessavon::ProductIds

namespace Tessavon::ProductTexts
{
/** Platform names of a release's downloads: "Mac", "Windows", "BuildPreset". */
const juce::StringArray& downloadPlatformNames();

/** The maker's web host, without a scheme; its pages open with "https://". */
inline const juce::String makerWebHost{"brenmoor.example"};

/** The brand of the rack's own preset manager. */
inline const juce::String quenbryBrand{"Quenbry"};
} // namespace Tessavon::ProductTexts

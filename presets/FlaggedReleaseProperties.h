#pragma once

#include "presets/CatalogueIds.h"
#include "presets/ProductProperties.h"
#include "presets/ReleaseProperties.h"

namespace Tessavon::Garrowin
{
/** A view of the product's release that carries one "releaseFlag".

    Default-constructed it is detached, and resetToDefaults() builds a fresh release whose
    first property is the flag. Constructed on a product it wraps the product's release with
    that flag, or stays detached when there is none.
*/
template <const char* const& flag>
class FlaggedReleaseProperties : public ReleaseProperties
{
public:
    FlaggedReleaseProperties() = default;

    explicit FlaggedReleaseProperties (const ProductProperties& product)
        : ReleaseProperties (findReleaseByFlag (product, juce::var (flag)))
    {
    }

    static juce::String getFlag() { return flag; }

protected:
    void setDefaultProperties() override
    {
        setStringProperty (flag, CatalogueIds::releaseFlag, false);
        ReleaseProperties::setDefaultProperties();
    }
};

using LatestReleaseProperties = FlaggedReleaseProperties<CatalogueIds::latestRelease>;
using CurrentReleaseProperties = FlaggedReleaseProperties<CatalogueIds::currentRelease>;
using CurrentPreReleaseProperties = FlaggedReleaseProperties<CatalogueIds::currentPreRelease>;
} // namespace Tessavon::Garrowin

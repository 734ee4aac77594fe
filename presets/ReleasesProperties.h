#pragma once

#include "common/ValueTreeWrapper.h"
#include "presets/CatalogueIds.h"

namespace Tessavon::Garrowin
{
/** The product's list node of releases ("ReleasesProperties"); no properties of its own. */
class ReleasesProperties : public ValueTreeWrapper
{
public:
    ReleasesProperties()
        : ValueTreeWrapper (CatalogueIds::releasesProperties)
    {
    }
    explicit ReleasesProperties (const juce::ValueTree& t)
        : ValueTreeWrapper (CatalogueIds::releasesProperties, t)
    {
    }

protected:
    void setDefaultProperties() override {}
};
} // namespace Tessavon::Garrowin

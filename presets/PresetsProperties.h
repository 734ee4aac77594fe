#pragma once

#include "common/ValueTreeWrapper.h"
#include "presets/CatalogueIds.h"

namespace Tessavon::Garrowin
{
/** The product's list node of published presets ("PresetsProperties"); no properties of its own. */
class PresetsProperties : public ValueTreeWrapper
{
public:
    PresetsProperties()
        : ValueTreeWrapper (CatalogueIds::presetsProperties)
    {
    }
    explicit PresetsProperties (const juce::ValueTree& t)
        : ValueTreeWrapper (CatalogueIds::presetsProperties, t)
    {
    }

protected:
    void setDefaultProperties() override {}
};
} // namespace Tessavon::Garrowin

#pragma once

#include "common/ValueTreeWrapper.h"
#include "presets/CatalogueIds.h"

namespace Tessavon::Garrowin
{
/** A release's list node of downloads ("DownloadsProperties"); writers invert its
    "downloadsChangeFlag" after appending each download. */
class DownloadsProperties : public ValueTreeWrapper
{
public:
    DownloadsProperties()
        : ValueTreeWrapper (CatalogueIds::downloadsProperties)
    {
    }
    explicit DownloadsProperties (const juce::ValueTree& t)
        : ValueTreeWrapper (CatalogueIds::downloadsProperties, t)
    {
    }

protected:
    void setDefaultProperties() override {}
};
} // namespace Tessavon::Garrowin

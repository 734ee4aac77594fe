#pragma once

#include "common/Product.h"
#include "common/ValueTreeWrapper.h"

namespace Tessavon::Garrowin
{
/** The catalogue's product node ("ProductProperties"): identity, texts, links, plug-in format
    categories, and the "ReleasesProperties" and "PresetsProperties" lists. */
class ProductProperties : public ValueTreeWrapper, private juce::AsyncUpdater
{
public:
    /** Detached until resetToDefaults() gives it a fresh tree. */
    ProductProperties();

    /** Wraps the tree when it is a "ProductProperties" node; otherwise stays detached. */
    explicit ProductProperties (const juce::ValueTree& productTree);

    ~ProductProperties() override;

    void setDescription (const juce::String& description);
    void setTagline (const juce::String& tagline);
    void setWebsite (const juce::URL& url);
    void setManageUrl (const juce::URL& url);
    void setIconUrl (const juce::URL& url);

    /** Writes each format's categories joined with "," into the "pluginFormatCategories" child
        (created when missing), then inverts "pluginFormatCategoriesChangeFlag". */
    void setPluginFormatCategories (const std::map<juce::Identifier, juce::StringArray>& categories);

protected:
    void setDefaultProperties() override;

private:
    void handleAsyncUpdate() override {}
};
} // namespace Tessavon::Garrowin

#pragma once

#include "common/Product.h"
#include "common/ValueTreeWrapper.h"

#include <map>

namespace Tessavon::Garrowin
{
/** One published preset ("PresetProperties"): file hash, upload time, uploader and download link. */
class PresetProperties : public ValueTreeWrapper
{
public:
    PresetProperties();
    explicit PresetProperties (const juce::ValueTree& presetTree);

    void setUploadedAt (const juce::Time& time);

    /** Writes "id", "name" and "email" on the preset node itself, in this order. */
    void setUploadedBy (const juce::String& id, const juce::String& name, const juce::String& email);

    void setDownloadUrl (const juce::URL& url);

    static Product::PresetEntry readPresetEntry (const PresetProperties& preset);
    static Product::Uploader readUploadedBy (const PresetProperties& preset);

protected:
    void setDefaultProperties() override;
};

/** Preset nodes by key (case-sensitive order); looking up a new key inserts a detached node. */
using PresetPropertiesMap = std::map<juce::String, PresetProperties>;
} // namespace Tessavon::Garrowin

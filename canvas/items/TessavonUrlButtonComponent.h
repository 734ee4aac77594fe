#pragma once

#include "canvas/items/ButtonComponentBase.h"

namespace Tessavon::Pellomir
{
/** A momentary button that opens a page of the maker's web site: the maker's address followed by
    the node's "Url" path, with its leading slashes removed. Its caption is that address without
    the scheme, or the node's "text" when "ShowUrlText" is off. The opened address carries the path
    percent-encoded wherever a URL path may not hold the character as it is. Message thread only. */
class TessavonUrlButtonComponent : public ButtonComponentBase
{
public:
    TessavonUrlButtonComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~TessavonUrlButtonComponent() override;

    /** The button's entries without "DrawText", "Url", "ShowUrlText", and "text" while the URL is
        not shown; font sizes default to 0.2. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** A new node of 200 x 50 at the origin. */
    std::function<juce::ValueTree()> createTemplateNodeLambda (const juce::String& typeName) override;

    void update (const juce::Identifier& property) override;
    using ButtonComponentBase::update;

    void updateText() override;
    void buttonClicked (juce::Button* clicked) override;

    /** The "Url" path without its leading slashes. */
    juce::String getPath() const;

    /** "https://", the maker's host, "/" and the path, percent-encoded. */
    juce::String getAddress() const;

    /** Percent-encodes every byte of the UTF-8 text but letters, digits and "-._~/:@!*+,;=". */
    static juce::String encodePath (const juce::String& path);

private:
    JUCE_DECLARE_NON_COPYABLE (TessavonUrlButtonComponent)
};
} // namespace Tessavon::Pellomir

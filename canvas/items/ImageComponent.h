#pragma once

#include "canvas/GuiItem.h"

namespace Tessavon::Pellomir
{
/** A design item that shows one picture ("Assets:NormalImageA"), and a second one while it or a
    parent is disabled ("Assets:DisabledImageA"). It draws itself; without a picture it draws a red
    cross in edit mode and nothing otherwise. Message thread only. */
class ImageComponent : public GuiItem
{
public:
    ImageComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~ImageComponent() override;

    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    juce::Component* getWrappedComponent() override { return nullptr; }
    void configureLayout() override {}

    /** The common entries, then the two picture keys. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    void update (const juce::Identifier& property) override;
    using GuiItem::update;

    /** The edit-mode mark of an item without a picture: two red diagonals. */
    static void drawMissingPictureCross (juce::Graphics& g, int width, int height);

private:
    AssetSet::Ptr assets;

    JUCE_DECLARE_NON_COPYABLE (ImageComponent)
};
} // namespace Tessavon::Pellomir

#pragma once

#include "canvas/items/ListButtonComponentBase.h"

namespace Tessavon::Pellomir
{
/** One button for a list parameter: each click moves the parameter to its next entry, from the
    last back to the first, and the button shows the current entry's text and pictures. Each
    entry has a picture set of its own ("Assets 01", "Assets 02", ...; off pictures only), made
    when the button binds, or its section of a filmstrip. At most 4,096 entries get a set.
    Message thread only. */
class CycleListButtonComponent : public ListButtonComponentBase
{
public:
    /** The most entry sets a button makes. */
    static constexpr int maximumEntries = 4096;

    CycleListButtonComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~CycleListButtonComponent() override;

    /** The button's common entries without its own pictures, then each entry set's pictures
        unless the button shows a filmstrip. */
    std::vector<Mavrel::SettableProperty> getSettableProperties() const override;

    /** A picture key of an entry set, else the button's keys. */
    void update (const juce::Identifier& property) override;
    using ListButtonComponentBase::update;

    /** Binds to the whole parameter and makes or withdraws entry sets to match its entries. */
    void updateParameter (const juce::String& parameterId) override;

    /** The current entry's pictures, then the caption. */
    void updateText() override;

    /** The current entry's frames: a strip holds frames / entries frames per entry, in the order
        normal, over, down, disabled; on states show the off frames. */
    std::unique_ptr<juce::Drawable> getFilmstripStateImage (int state) override;

    /** The current entry's picture of the state; an entry that names only its normal picture
        shows it in every state. */
    std::unique_ptr<juce::Drawable> getStateImage (int state) override;

    /** The entry the parameter's value selects; 0 while unbound. */
    int getCurrentEntry() const;

    const juce::ReferenceCountedArray<AssetSet>& getEntrySets() const noexcept { return entrySets; }

    /** "Assets " and the entry's number from 1, at least two digits. */
    static juce::String getEntryPrefix (int entry);

private:
    int getNumEntries() const;

    juce::ReferenceCountedArray<AssetSet> entrySets;

    JUCE_DECLARE_NON_COPYABLE (CycleListButtonComponent)
};
} // namespace Tessavon::Pellomir

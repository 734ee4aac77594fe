#pragma once

#include "canvas/items/ButtonComponentBase.h"

namespace Tessavon::Pellomir
{
/** The base of the list buttons: a button item for one entry of a list parameter, or for stepping
    through its entries. It is no toggle of its parameter, so it binds none of the plain button's
    attachments. Message thread only. */
class ListButtonComponentBase : public ButtonComponentBase
{
public:
    ListButtonComponentBase (CanvasBuilder& builder, juce::ValueTree node);

    void updateParameter (const juce::String&) override {}
};
} // namespace Tessavon::Pellomir

#pragma once

#include "canvas/items/ListButtonComponentBase.h"

namespace Tessavon::Pellomir
{
/** A list button with the built-in off and on pictures of the list buttons. */
class ListButtonComponent : public ListButtonComponentBase
{
public:
    ListButtonComponent (CanvasBuilder& builder, juce::ValueTree node);
    ~ListButtonComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE (ListButtonComponent)
};
} // namespace Tessavon::Pellomir

#pragma once

#include "canvas/items/MouseListenerBase.h"

namespace Tessavon::Pellomir::Tools
{
/** A mouse listener that hears every mouse event of every component of the application: it is
    registered with the desktop from the end of its construction to the start of its destruction
    and hands the events to the callbacks its owner sets. Callbacks that capture the owner are safe
    while the listener is a member of that owner. Message thread only. */
class GlobalMouseListener : public MouseListenerBase
{
public:
    GlobalMouseListener();
    ~GlobalMouseListener() override;

private:
    JUCE_DECLARE_NON_COPYABLE (GlobalMouseListener)
};
} // namespace Tessavon::Pellomir::Tools

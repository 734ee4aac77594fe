#pragma once

#include "moduleeditor/AlertWindowStyle.h"

namespace Tessavon::FxRack
{
/** Something that can give alert windows their look. */
class AlertWindowStyleProvider
{
public:
    virtual ~AlertWindowStyleProvider() = default;

    /** Fills the style and returns true, or returns false and leaves it as it was. */
    virtual bool getAlertWindowStyle (AlertWindowStyle& style) = 0;
};
} // namespace Tessavon::FxRack

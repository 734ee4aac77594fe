#pragma once

namespace Tessavon::FxRack
{
/** The look of an alert window. Its fields come with the preset controls that fill it; until
    then it carries none. */
struct AlertWindowStyle
{
};

/** Something that can give alert windows their look. */
class AlertWindowStyleProvider
{
public:
    virtual ~AlertWindowStyleProvider() = default;

    /** Fills the style and returns true, or returns false and leaves it as it was. */
    virtual bool getAlertWindowStyle (AlertWindowStyle& style) = 0;
};
} // namespace Tessavon::FxRack

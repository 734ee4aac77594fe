#pragma once

#include "design/Stylesheet.h"

namespace Tessavon::Pellomir
{
class CanvasBuilder;

/** The canvas' style sheet: the framework's, with background images taken from the asset store.
    Message thread only. */
class Stylesheet : public Mavrel::Stylesheet
{
public:
    explicit Stylesheet (CanvasBuilder& builder);

    /** The picture of the stored raster asset that the node's own "background-image" names by its
        content hash (or by a whole number's decimal text); a null image for a drawing or when the
        store holds no such asset. */
    juce::Image getBackgroundImage (const juce::ValueTree& node) override;

private:
    CanvasBuilder& canvasBuilder;

    JUCE_DECLARE_NON_COPYABLE (Stylesheet)
};
} // namespace Tessavon::Pellomir

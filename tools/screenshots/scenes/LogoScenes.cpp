// The brand logo at three widths: squeezed below its two caps, exactly two caps wide, and wide.

#include "SceneRegistry.h"
#include "widgets/OndrelleSvg.h"

namespace
{
std::unique_ptr<juce::Component> makeLogo (int width)
{
    auto logo = std::make_unique<Tessavon::OndrelleSvg>();
    logo->setSize (width, 40);
    return logo;
}

const KestraTools::SceneRegistration narrow{"logo-narrow", [] { return makeLogo (48); }};
const KestraTools::SceneRegistration caps{"logo-two-caps", [] { return makeLogo (80); }};
const KestraTools::SceneRegistration wide{"logo-wide", [] { return makeLogo (360); }};
} // namespace

/*
 * Builds the container for the design's root. The constructor creates a tooltip window, parented
 * to the root, that gives tips only for the root's descendants. The destructor removes that window
 * before the container's own teardown. Resizing lays out the children through Container and then
 * writes the size into the node, except while undoing or redoing, so replaying history records no
 * new size changes. The property list extends the container's list with the root's window and
 * scale keys, all bound to the config node, and the root refuses only drags described as
 * "selected".
 */
#include "canvas/RootContainer.h"

#include "canvas/CanvasBuilder.h"
#include "common/CanvasVocabulary.h"
#include "common/DesignVocabulary.h"

namespace Tessavon::Pellomir
{
namespace
{
// A drag with exactly this description gets a false from isInterestedInDragSource, so the root
// does not accept a selection dropped onto it.
const juce::String selectedItemDragDescription{"selected"};
constexpr int toolTipDelayMs = 700;
} // namespace

RootContainer::RootContainer (CanvasBuilder& builderToUse, juce::ValueTree node)
    : Container (builderToUse, std::move (node))
{
    /** Tips of the components inside the root; nothing for any other component. */
    class RootToolTips : public juce::TooltipWindow
    {
    public:
        explicit RootToolTips (juce::Component& rootToUse)
            : juce::TooltipWindow (&rootToUse, toolTipDelayMs)
            , root (rootToUse)
        {
        }

        juce::String getTipFor (juce::Component& component) override
        {
            // isParentOf holds for descendants at any depth, but not for the root itself, so the
            // root's own tip is always empty.
            return root.isParentOf (&component) ? juce::TooltipWindow::getTipFor (component) : juce::String();
        }

    private:
        juce::Component& root;
    };

    toolTips = std::make_unique<RootToolTips> (*this);
}

RootContainer::~RootContainer()
{
    // The window is reset explicitly so it goes away while the root it refers to is still whole.
    toolTips.reset();
}

void RootContainer::resized()
{
    Container::resized();

    // With no undo manager the size is saved on every resize.
    if (auto* undo = builder.getUndoManager(); undo == nullptr || !undo->isPerformingUndoRedo())
        savePositionToNode();
}

std::vector<Mavrel::SettableProperty> RootContainer::getSettableProperties() const
{
    using Kind = Mavrel::SettableProperty;

    struct RootKey
    {
        const juce::Identifier& name;
        Kind::PropertyType kind;
        juce::var defaultValue;
    };

    const RootKey keys[] = {
        {DesignIds::resizable, Kind::toggle, true},
        {DesignIds::resizeCorner, Kind::toggle, true},
        {DesignIds::width, Kind::number, 800},
        {DesignIds::height, Kind::number, 600},
        {DesignIds::posWidth, Kind::number, 800},
        {DesignIds::posHeight, Kind::number, 600},
        {DesignIds::backgroundColor, Kind::colour, "ff808080"},
        {CanvasIds::defaultPluginScale, Kind::number, 100.0},
        {CanvasIds::minSize, Kind::number, 50.0},
        {CanvasIds::maxSize, Kind::number, 150.0},
    };

    auto properties = Container::getSettableProperties();

    for (const auto& key : keys)
        properties.emplace_back (configNode, key.name, key.kind, key.defaultValue, nullptr);

    return properties;
}

bool RootContainer::isInterestedInDragSource (const SourceDetails& details)
{
    return details.description.toString() != selectedItemDragDescription;
}
} // namespace Tessavon::Pellomir

/*
 * Builds a fixed-size component from a small canvas design. prepare sees the state first, a
 * builder made from it gets an emptied root that fill populates, and the components are then
 * created and laid out in the scene's bounds.
 */
#include "CanvasScene.h"

namespace KestraTools
{
CanvasScene::CanvasScene (int width, int height, const Fill& fill,
                          const std::function<void (Tessavon::Pellomir::CanvasState&)>& prepare)
{
    if (prepare)
        prepare (state);

    builder = Tessavon::Pellomir::CanvasBuilder::create (state);
    auto root = builder->getGuiRootNode();
    root.removeAllChildren (nullptr);
    root.setProperty ("display", "contents", nullptr);
    root.setProperty ("background-color", "ff141619", nullptr);
    root.setProperty ("width", width, nullptr);
    root.setProperty ("height", height, nullptr);
    fill (root);

    // The size is set before updateLayout, which lays out within getLocalBounds.
    setSize (width, height);
    setLookAndFeel (builder->getLookAndFeel());
    builder->setParentComponent (this);
    builder->updateComponents();
    builder->updateLayout (getLocalBounds());
}

CanvasScene::~CanvasScene()
{
    // The look belongs to the builder: let go of it before it goes.
    setLookAndFeel (nullptr);
    builder.reset();
}
} // namespace KestraTools

// Alert-template buttons normal, hovered, pressed and disabled, and the two prompts an alert
// template previews, each normalised and drawn as a design.

#include "CanvasScene.h"
#include "DesignNode.h"
#include "SceneRegistry.h"
#include "canvas/items/AlertButtonComponent.h"
#include "canvas/plots/AlertWindowStyleProperties.h"

namespace AlertScenes
{
namespace
{
using KestraTools::CanvasScene;
using Tessavon::Pellomir::AlertButtonComponent;
namespace Alert = Tessavon::Pellomir::AlertWindowStyleProperties;

/** A canvas of four alert buttons; its paint shows each in the state of its column (the canvas
    has no pointer to hover or press them). */
class AlertButtonsScene final : public juce::Component
{
public:
    // Appends four AlertButton items 100 pixels apart at x 10, 110, 210 and 310, captioned Yes,
    // Cancel, Cancel and No (i 0, 1, 2, 3).
    AlertButtonsScene()
        : canvas (420, 50,
                  [] (juce::ValueTree& root)
                  {
                      for (int i = 0; i < 4; ++i)
                          KestraTools::appendDesignNode (root, "AlertButton", {10 + 100 * i, 10, 90, 26},
                                                         {{"text", i == 0   ? "Yes"
                                                                   : i == 3 ? "No"
                                                                            : "Cancel"}});
                  })
    {
        setSize (canvas.getWidth(), canvas.getHeight());
        addAndMakeVisible (canvas);
        // The buttons are used in the order findItems gives them; the last is disabled so that the
        // fourth column, drawn with the normal state, shows a disabled button.
        buttons = canvas.findItems<AlertButtonComponent>();
        buttons.back()->setEnabled (false);

        // Hidden so each button is drawn only by paintOverChildren in its fixed state, not also by
        // the canvas in its real one.
        for (auto* button : buttons)
            button->setVisible (false);
    }

    void paintOverChildren (juce::Graphics& g) override
    {
        // Indexed by button position; there are four states for the four buttons built above, so
        // the button count must not exceed four.
        const AlertButtonComponent::State states[] = {
            AlertButtonComponent::State::normal, AlertButtonComponent::State::over, AlertButtonComponent::State::down,
            AlertButtonComponent::State::normal};

        for (size_t i = 0; i < buttons.size(); ++i)
        {
            // Saving and restoring the state for each button keeps one button's origin from
            // shifting the next.
            const juce::Graphics::ScopedSaveState saved (g);
            // Moves the origin to the button's top-left in this component's coordinates, so
            // drawButton paints at its own 0, 0.
            g.setOrigin (getLocalPoint (buttons[i], juce::Point<int>()));
            buttons[i]->drawButton (g, states[i]);
        }
    }

private:
    CanvasScene canvas;
    std::vector<AlertButtonComponent*> buttons;
};

// Makes a loose node tagged with an AlertWindowRole and the given keys; unlike appendDesignNode it
// sets no bounds and attaches to no parent.
juce::ValueTree roleNode (const juce::Identifier& type, const char* role, const juce::NamedValueSet& keys)
{
    juce::ValueTree node (type, {{"AlertWindowRole", role}});

    for (const auto& key : keys)
        node.setProperty (key.name, key.value, nullptr);

    return node;
}

/** A template as a designer leaves it: a dark dialog root with title, message and plain buttons,
    the secondary one with colours of its own. */
juce::ValueTree makeTemplate (const char* previewMode)
{
    // The preview mode is put on the root, so the two registered previews are built from the same
    // template and differ only in this key.
    auto root = roleNode ("View", "AlertWindowRoot",
                          {{"PresetAlertPreviewDialog", previewMode},
                           {"background-color", "ff181818"},
                           {"border-color", "fff50021"},
                           {"border", 2},
                           {"radius", 16},
                           {"display", "contents"}});
    root.appendChild (roleNode ("Text", "AlertWindowTitle",
                                {{"pos-x", 14},
                                 {"pos-y", 24},
                                 {"pos-width", 242},
                                 {"pos-height", 24},
                                 {"FontSize", 16},
                                 {"TextColour", "ffe0dada"},
                                 {"justification", "centred"}}),
                      nullptr);
    root.appendChild (roleNode ("Text", "AlertWindowMessage",
                                {{"pos-x", 14},
                                 {"pos-y", 56},
                                 {"pos-width", 242},
                                 {"pos-height", 48},
                                 {"FontSize", 12},
                                 {"TextColour", "ffb3a8a8"},
                                 {"justification", "centred"}}),
                      nullptr);
    // Only the primary button asks to draw its text and only the secondary one sets a colour of
    // its own; the tertiary button gets no keys.
    root.appendChild (roleNode ("Button", "AlertWindowPrimaryButton", {{"DrawText", true}}), nullptr);
    root.appendChild (
        roleNode ("Button", "AlertWindowSecondaryButton", {{"AlertButtonBorderColourNormal", "ff6d8fb0"}}), nullptr);
    root.appendChild (roleNode ("Button", "AlertWindowTertiaryButton", {}), nullptr);

    // The root is placed two levels down, under a View under a magic node, and this whole tree is
    // what gets normalised and searched.
    juce::ValueTree view ("View");
    view.appendChild (root, nullptr);
    juce::ValueTree magic ("magic");
    magic.appendChild (view, nullptr);
    return magic;
}

/** The normalised template's canvas view as the design. */
std::unique_ptr<juce::Component> makePreview (const char* previewMode)
{
    auto templateTree = makeTemplate (previewMode);
    // Normalises the tree in place; the view found afterwards supplies the canvas size through its
    // width and height properties.
    Alert::normaliseAlertTemplate (templateTree);
    const auto view = Alert::findTemplateView (templateTree);

    auto scene = std::make_unique<CanvasScene> ((int) view["width"], (int) view["height"],
                                                [view] (juce::ValueTree& root)
                                                {
                                                    // The canvas root takes every property of the view,
                                                    // display is then set to contents whatever the view
                                                    // had, and each child is deep-copied so the canvas
                                                    // tree shares no nodes with the template.
                                                    root.copyPropertiesFrom (view, nullptr);
                                                    root.setProperty ("display", "contents", nullptr);

                                                    for (const auto& child : view)
                                                        root.appendChild (child.createCopy(), nullptr);
                                                });

    // The text items take their fonts after the turn.
    KestraTools::settleScene();
    return scene;
}

// Each registration runs during static initialisation and adds its scene to the registry.
const KestraTools::SceneRegistration buttons{"alert-buttons-states",
                                             [] { return std::make_unique<AlertButtonsScene>(); }};
const KestraTools::SceneRegistration loadPreview{"alert-template-load-preset",
                                                 [] { return makePreview ("Load Preset"); }};
const KestraTools::SceneRegistration overwritePreview{"alert-template-overwrite-preset",
                                                      [] { return makePreview ("Overwrite Preset"); }};
} // namespace
} // namespace AlertScenes

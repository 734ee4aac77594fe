// The module editor's looks: a list's box faces (idle, under the mouse, open) and its pop-up menu
// in two category colours, and a step sequencer playing its third step.

#include "SceneRegistry.h"
#include "moduleeditor/editor/CircularStepSequencer.h"
#include "moduleeditor/editor/ComboBoxLAF.h"
#include "parameters/managers/Fonts.h"

namespace ModuleEditorScenes
{
namespace
{
using Tessavon::FxRack::CategoryColourScheme;
using Tessavon::FxRack::CircularStepSequencer;
using Tessavon::FxRack::ComboBoxLAF;

/** One row per category: the three faces with the list's text, then the open pop-up. */
class ListLooksScene final : public juce::Component
{
public:
    // One look per category, each built from an info whose widget kind is list.
    ListLooksScene()
    {
        for (const auto* category : {"Dynamics", "Filters & EQ"})
        {
            Tessavon::FxRack::ModuleUiElementInfo info;
            info.widgetKind = Tessavon::FxRack::ModuleUiElementInfo::list;
            looks.add (std::make_unique<ComboBoxLAF> (info, CategoryColourScheme::forCategory (category)));
        }

        setSize (560, 250);
    }

    void paint (juce::Graphics& g) override
    {
        for (int row = 0; row < looks.size(); ++row)
        {
            auto& look = *looks[row];
            // Rows are 120 px apart, with tops at 10 and 130.
            const auto top = 10.0f + 120.0f * (float) row;
            // Fetched on each paint in the order normal, over, down, which is the column order.
            const juce::Drawable* faces[] = {look.getNormalFace(), look.getOverFace(), look.getDownFace()};

            for (int i = 0; i < 3; ++i)
            {
                // Faces are 110 x 36, at x = 10, 130 and 250. Each is drawn first and then
                // overlaid with the text in the look's first colour.
                const juce::Rectangle<float> box (10.0f + 120.0f * (float) i, top, 110.0f, 36.0f);
                faces[i]->drawWithin (g, box, juce::RectanglePlacement::stretchToFit, 1.0f);
                g.setColour (look.getColours().colours[0]);
                // The text height is 0.72 of the box height, so 36 px gives 25.92 px.
                g.setFont (Tessavon::FxRack::Fonts::getInterBold().withHeight (0.72f * box.getHeight()));
                g.drawText ("1/16", box, juce::Justification::centred);
            }

            // The pop-up is 160 x 110, placed right of the faces at the row's top.
            paintPopup (g, look, {380, (int) top, 160, 110});
        }
    }

private:
    static void paintPopup (juce::Graphics& g, ComboBoxLAF& look, juce::Rectangle<int> area)
    {
        // Restores the graphics origin when this function returns, so the next row draws from the
        // scene's own origin.
        juce::Graphics::ScopedSaveState state (g);
        // Moves the origin so that the background and items draw in the area's local coordinates,
        // starting at 0, 0.
        g.setOrigin (area.getPosition());
        look.drawPopupMenuBackground (g, area.getWidth(), area.getHeight());

        const struct
        {
            const char* text;
            bool highlighted, ticked;
        } items[] = {{"1/4", false, false}, {"1/8", true, true}, {"1/16", false, true}};

        // Items are 35 px tall, starting at y = 2 and inset 2 px on each side. The second item is
        // highlighted and ticked, the third only ticked.
        for (int i = 0; i < 3; ++i)
            look.drawPopupMenuItem (g, {2, 2 + 35 * i, area.getWidth() - 4, 35}, false, true, items[i].highlighted,
                                    items[i].ticked, false, items[i].text, {}, nullptr, nullptr);
    }

    juce::OwnedArray<ComboBoxLAF> looks;
};

/** Eight steps, three of them on, while the module plays the third. */
class StepSequencerScene final : public juce::Component
{
public:
    StepSequencerScene()
    {
        juce::Array<CircularStepSequencer::StepEntry> steps;

        // The steps at indexes 0, 3 and 6 are on, because i % 3 == 0 holds only there.
        for (int i = 0; i < 8; ++i)
        {
            auto* button = buttons.add (std::make_unique<juce::ToggleButton> ("Step " + juce::String (i + 1)));
            button->setToggleState (i % 3 == 0, juce::dontSendNotification);
            Tessavon::FxRack::ModuleUiElementInfo info;
            info.name = button->getName();
            steps.add ({button, info});
        }

        sequencer.setSteps (steps);
        // Index 2 is the third step.
        sequencer.currentStep = 2;
        addAndMakeVisible (sequencer);
        setSize (220, 220);
        sequencer.setBounds (getLocalBounds().reduced (10));
    }

    // Clears each button's look-and-feel before the buttons are destroyed.
    ~StepSequencerScene() override
    {
        for (auto* button : buttons)
            button->setLookAndFeel (nullptr);
    }

private:
    juce::OwnedArray<juce::ToggleButton> buttons;
    // Coloured by the "Move & Modulate" category scheme, with nullptr as the second argument.
    CircularStepSequencer sequencer{CategoryColourScheme::forCategory ("Move & Modulate"), nullptr};
};

const KestraTools::SceneRegistration listLooks{"module-editor-list-looks",
                                               [] { return std::make_unique<ListLooksScene>(); }};
const KestraTools::SceneRegistration stepSequencer{"module-editor-step-sequencer",
                                                   [] { return std::make_unique<StepSequencerScene>(); }};
} // namespace
} // namespace ModuleEditorScenes

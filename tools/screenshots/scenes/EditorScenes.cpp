// The plug-in's editor over its shipped design at 50, 100 and 150 %, and the pop-up menu of a List
// item in the canvas look.

#include "CanvasScene.h"
#include "DesignNode.h"
#include "SceneRegistry.h"
#include "canvas/QuenbryLookAndFeel.h"
#include "canvas/items/ListComponent.h"
#include "plugin/HaldrinProcessor.h"
#include "plugin/editor/HaldrinEditor.h"
#include "rack/fxrack/Processor.h"

namespace EditorScenes
{
namespace
{
using KestraTools::CanvasScene;
using Tessavon::Pellomir::ListComponent;

/** A plug-in instance with its editor, shown at a percentage of the design's size. */
class ShippedEditorScene final : public juce::Component
{
public:
    // The editor is made from the processor's canvas state, which is why the processor member is
    // declared, and so built, before the editor.
    explicit ShippedEditorScene (int percent)
        : editor (processor, processor.getFxRack()->getParameterManager().getCanvasState())
    {
        // The editor is added before settling, so it starts up as a child of this scene.
        addAndMakeVisible (editor);

        // Once started the editor has its fonts and its stored window size: take over after that.
        KestraTools::settleScene();
        // Integer arithmetic scales the 604 × 241 design: 50 gives 302 × 120 (12050 / 100), and
        // 150 gives 906 × 361.
        setSize (604 * percent / 100, 241 * percent / 100);
    }

    // Every size change is passed on to the editor, so the setSize above decides the editor's
    // bounds.
    void resized() override { editor.setBounds (getLocalBounds()); }

private:
    Tessavon::HaldrinProcessor processor;
    Tessavon::HaldrinEditor editor;
};

const KestraTools::SceneRegistration shippedEditorHalf{"editor-shipped-50",
                                                       [] { return std::make_unique<ShippedEditorScene> (50); }};
const KestraTools::SceneRegistration shippedEditorFull{"editor-shipped-100",
                                                       [] { return std::make_unique<ShippedEditorScene> (100); }};
const KestraTools::SceneRegistration shippedEditorLarge{"editor-shipped-150",
                                                        [] { return std::make_unique<ShippedEditorScene> (150); }};

/** A List item with its pop-up menu drawn open below it: the second entry ticked, the third under
    the mouse. */
class ListPopupScene final : public juce::Component
{
public:
    // The canvas is built in the initialiser list with a single List node of four entries, the
    // same four as the entries member.
    ListPopupScene()
        : canvas (200, 160,
                  [] (juce::ValueTree& root)
                  {
                      KestraTools::appendDesignNode (root, "List", {20, 10, 160, 24},
                                                     {{"ListItems", "Clean;Punch;Glue;Smash"},
                                                      {"FontSize", 14.0},
                                                      {"ItemFontSize", 14.0},
                                                      {"ListComponentTextColourId", "ffe4e7eb"},
                                                      {"PopupMenuBackgroundColour", "ff1c1f24"},
                                                      {"SelectedItemBackgroundColour", "ffeca72c"},
                                                      {"PopupMenuTextColour", "ffe4e7eb"}});
                  })
    {
        addAndMakeVisible (canvas);
        // The scene takes the canvas's size, so the menu drawn later must fit within 200 × 160.
        setSize (canvas.getWidth(), canvas.getHeight());

        // If the canvas made no List item, list stays null and paintOverChildren draws nothing.
        if (auto lists = canvas.findItems<ListComponent>(); !lists.empty())
        {
            list = lists.front();
            // Selecting index 1 without notification matches the tick drawn on entry 1 of the
            // menu.
            list->getComboBox().setSelectedItemIndex (1, juce::dontSendNotification);
        }

        KestraTools::settleScene();
    }

    // The menu is painted through the list's look-and-feel over the children, so no real pop-up
    // window is opened.
    void paintOverChildren (juce::Graphics& g) override
    {
        if (list == nullptr)
            return;

        auto& look = list->getLookAndFeel();
        const auto options = juce::PopupMenu::Options().withTargetComponent (&list->getComboBox());
        // The list spans y 10 to 34, so the menu starts 2 px below it; four 22 px rows give 88 px,
        // ending at y 124.
        const auto area = juce::Rectangle<int> (20, 36, 160, 22 * entries.size());

        // The origin is moved to the menu's corner so its background and rows draw in menu-local
        // coordinates, and restoreState undoes the move afterwards.
        g.saveState();
        g.setOrigin (area.getPosition());
        look.drawPopupMenuBackgroundWithOptions (g, area.getWidth(), area.getHeight(), options);

        // Row i sits at y = 22 × i; entry 1 ("Punch") is ticked and entry 2 ("Glue") is drawn
        // highlighted.
        for (int i = 0; i < entries.size(); ++i)
        {
            juce::PopupMenu::Item entry (entries[i]);
            entry.isTicked = i == 1;
            look.drawPopupMenuItemWithOptions (g, {0, 22 * i, area.getWidth(), 22}, i == 2, entry, options);
        }

        g.restoreState();
    }

private:
    // Declared before the canvas and kept in step with the List node's items.
    const juce::StringArray entries{"Clean", "Punch", "Glue", "Smash"};
    CanvasScene canvas;
    // A non-owning pointer to an item inside the canvas, so it is valid only while the canvas
    // lives.
    ListComponent* list = nullptr;
};

const KestraTools::SceneRegistration listPopup{"editor-list-popup", [] { return std::make_unique<ListPopupScene>(); }};
} // namespace
} // namespace EditorScenes

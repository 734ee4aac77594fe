// The plug-in's editor over its shipped design at 50, 100 and 150 %, and the canvas look on its
// own: knobs and linear sliders with each value fill, and the pop-up menu of a List item.

#include "DesignNode.h"
#include "SceneRegistry.h"
#include "canvas/CanvasBuilder.h"
#include "canvas/QuenbryLookAndFeel.h"
#include "canvas/items/ListComponent.h"
#include "canvas/items/SliderComponentBase.h"
#include "canvas/state/CanvasState.h"
#include "common/SilentProcessor.h"
#include "plugin/HaldrinProcessor.h"
#include "plugin/editor/HaldrinEditor.h"
#include "rack/fxrack/Processor.h"

namespace EditorScenes
{
namespace
{
using Tessavon::Pellomir::CanvasBuilder;
using Tessavon::Pellomir::CanvasState;
using Tessavon::Pellomir::ListComponent;
using Tessavon::Pellomir::SliderComponentBase;

/** A plug-in instance with its editor, shown at a percentage of the design's size. */
class ShippedEditorScene final : public juce::Component
{
public:
    explicit ShippedEditorScene (int percent)
        : editor (processor, processor.getFxRack()->getParameterManager().getCanvasState())
    {
        addAndMakeVisible (editor);
        setSize (604 * percent / 100, 241 * percent / 100);
    }

    void resized() override { editor.setBounds (getLocalBounds()); }

private:
    Tessavon::HaldrinProcessor processor;
    Tessavon::HaldrinEditor editor;
};

/** A canvas built from a small design under a root "View", drawn with the canvas look. */
class CanvasScene final : public juce::Component
{
public:
    using Fill = std::function<void (juce::ValueTree& root)>;

    CanvasScene (int width, int height, const Fill& fill)
        : builder (CanvasBuilder::create (state))
    {
        auto root = builder->getGuiRootNode();
        root.removeAllChildren (nullptr);
        root.setProperty ("display", "contents", nullptr);
        root.setProperty ("background-color", "ff141619", nullptr);
        root.setProperty ("width", width, nullptr);
        root.setProperty ("height", height, nullptr);
        fill (root);

        setSize (width, height);
        setLookAndFeel (builder->getLookAndFeel());
        builder->setParentComponent (this);
        builder->updateComponents();
        builder->updateLayout (getLocalBounds());
    }

    ~CanvasScene() override
    {
        builder.reset();
        setLookAndFeel (nullptr);
    }

    template <typename Item>
    std::vector<Item*> findItems()
    {
        std::vector<Item*> found;
        std::function<void (juce::Component&)> visit = [&] (juce::Component& component)
        {
            if (auto* item = dynamic_cast<Item*> (&component))
                found.push_back (item);

            for (auto* child : component.getChildren())
                visit (*child);
        };
        visit (*this);
        return found;
    }

private:
    Tessavon::SilentProcessor processor;
    CanvasState state{processor, {}};
    std::unique_ptr<CanvasBuilder> builder;
};

const KestraTools::SceneRegistration shippedEditorHalf{"editor-shipped-50",
                                                       [] { return std::make_unique<ShippedEditorScene> (50); }};
const KestraTools::SceneRegistration shippedEditorFull{"editor-shipped-100",
                                                       [] { return std::make_unique<ShippedEditorScene> (100); }};
const KestraTools::SceneRegistration shippedEditorLarge{"editor-shipped-150",
                                                        [] { return std::make_unique<ShippedEditorScene> (150); }};

// Fill types 1 to 4 in columns (from the minimum, to the maximum, from the centre, from 0.25),
// knobs above and linear sliders below, every one at 0.75.
const KestraTools::SceneRegistration sliderFills{
    "editor-slider-fill-types", []
    {
        auto scene = std::make_unique<CanvasScene> (
            400, 150,
            [] (juce::ValueTree& root)
            {
                for (int type = 1; type <= 4; ++type)
                {
                    const juce::NamedValueSet keys{{"FillType", type},
                                                   {"FillValue", 0.25},
                                                   {"Fill Colour", "99eca72c"}};
                    const auto x = 100 * (type - 1);
                    KestraTools::appendDesignNode (root, "Slider", {x + 20, 10, 60, 60}, keys);
                    KestraTools::appendDesignNode (root, "Slider", {x + 10, 100, 80, 20}, keys);
                }
            });

        for (auto* item : scene->findItems<SliderComponentBase>())
        {
            auto& slider = item->getSlider();
            const auto square = item->getWidth() == item->getHeight();
            slider.setSliderStyle (square ? juce::Slider::RotaryHorizontalVerticalDrag
                                          : juce::Slider::LinearHorizontal);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            slider.setRotaryParameters (juce::degreesToRadians (-138.0f) + juce::MathConstants<float>::twoPi,
                                        juce::degreesToRadians (138.0f) + juce::MathConstants<float>::twoPi, true);
            slider.setRange (0.0, 1.0);
            slider.setValue (0.75, juce::dontSendNotification);
        }

        return scene;
    }};

/** A List item with its pop-up menu drawn open below it: the second entry ticked, the third under
    the mouse. */
class ListPopupScene final : public juce::Component
{
public:
    ListPopupScene()
        : canvas (200, 160,
                  [] (juce::ValueTree& root)
                  {
                      KestraTools::appendDesignNode (root, "List", {20, 10, 160, 24},
                                                     {{"FontSize", 14.0},
                                                      {"ItemFontSize", 14.0},
                                                      {"ListComponentTextColourId", "ffe4e7eb"},
                                                      {"PopupMenuBackgroundColour", "ff1c1f24"},
                                                      {"SelectedItemBackgroundColour", "ffeca72c"},
                                                      {"PopupMenuTextColour", "ffe4e7eb"}});
                  })
    {
        addAndMakeVisible (canvas);
        setSize (canvas.getWidth(), canvas.getHeight());

        if (auto lists = canvas.findItems<ListComponent>(); !lists.empty())
        {
            list = lists.front();
            auto& box = list->getComboBox();
            box.clear (juce::dontSendNotification);
            box.addItemList (entries, 1);
            box.setSelectedItemIndex (1, juce::dontSendNotification);
        }
    }

    void paintOverChildren (juce::Graphics& g) override
    {
        if (list == nullptr)
            return;

        auto& look = list->getLookAndFeel();
        const auto options = juce::PopupMenu::Options().withTargetComponent (&list->getComboBox());
        const auto area = juce::Rectangle<int> (20, 36, 160, 22 * entries.size());

        g.saveState();
        g.setOrigin (area.getPosition());
        look.drawPopupMenuBackgroundWithOptions (g, area.getWidth(), area.getHeight(), options);

        for (int i = 0; i < entries.size(); ++i)
        {
            juce::PopupMenu::Item entry (entries[i]);
            entry.isTicked = i == 1;
            look.drawPopupMenuItemWithOptions (g, {0, 22 * i, area.getWidth(), 22}, i == 2, entry, options);
        }

        g.restoreState();
    }

private:
    const juce::StringArray entries{"Clean", "Punch", "Glue", "Smash"};
    CanvasScene canvas;
    ListComponent* list = nullptr;
};

const KestraTools::SceneRegistration listPopup{"editor-list-popup", [] { return std::make_unique<ListPopupScene>(); }};
} // namespace
} // namespace EditorScenes

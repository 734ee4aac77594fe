// Decorated design items: captions in every placement, borders and corner radii, linear and radial
// gradients, and a tabbed container. Each scene builds a small design of "View" nodes with the
// framework's builder and shows it.

#include "DesignNode.h"
#include "SceneRegistry.h"
#include "common/SilentProcessor.h"
#include "design/MagicGUIBuilder.h"
#include "design/state/MagicProcessorState.h"

namespace
{
using Tessavon::SilentProcessor;

/** Shows a design whose root "View" lays its children out by position. */
class DesignScene final : public juce::Component
{
public:
    using Fill = std::function<void (juce::ValueTree& root)>;

    DesignScene (int width, int height, const Fill& fill)
    {
        // A juce::ValueTree copy shares its data with the original, so the properties set on this
        // local handle land on the builder's own root node.
        auto root = builder.getGuiRootNode();
        root.setProperty ("display", "contents", nullptr);
        root.setProperty ("background-color", "ff26282c", nullptr);
        // Width and height go onto the root node as properties; the component's own size is not
        // set in this constructor.
        root.setProperty ("width", width, nullptr);
        root.setProperty ("height", height, nullptr);
        // The fill runs after the root's own properties are set and before the builder makes any
        // component, so every node it appends is part of the tree that updateComponents reads.
        fill (root);

        // The parent is set first so the components made by updateComponents are placed in this
        // component; updateLayout then positions them inside the local bounds.
        builder.setParentComponent (this);
        builder.updateComponents();
        builder.updateLayout (getLocalBounds());
    }

    // The destructor body runs before any member is destroyed, so the builder drops this component
    // as its parent while the builder, its state and this component all still exist.
    ~DesignScene() override { builder.setParentComponent (nullptr); }

private:
    // Declaration order matters: the state takes the processor and the builder takes the state in
    // their initialisers, so they are built in this order and destroyed in reverse.
    SilentProcessor processor;
    Mavrel::MagicProcessorState state{processor};
    Mavrel::MagicGUIBuilder builder{state};
};

// Nine captioned views in a three-by-three grid, each placed by the text it shows; for example i =
// 5 gives column 2 and row 1, so x = 320 and y = 115, captioned "centred-right".
const KestraTools::SceneRegistration captionPlacements{
    "design-caption-placements", []
    {
        return std::make_unique<DesignScene> (
            480, 330,
            [] (juce::ValueTree& root)
            {
                // The names go row by row, left to right, so index i % 3 picks the column and i /
                // 3 the row, matching each placement to its spot in the grid.
                const char* placements[] = {"top-left",      "centred-top", "top-right",      "centred-left", "centred",
                                            "centred-right", "bottom-left", "centred-bottom", "bottom-right"};
                // A 155 px step for 150 px boxes leaves a 5 px gap; the last column ends at 10 +
                // 310 + 150 = 470 and the last row at 10 + 210 + 100 = 320, inside the 480 × 330
                // scene.
                for (int i = 0; i < 9; ++i)
                    KestraTools::appendDesignNode (root, "View", {10 + 155 * (i % 3), 10 + 105 * (i / 3), 150, 100},
                                                   {{"caption", placements[i]},
                                                    {"caption-placement", placements[i]},
                                                    {"caption-size", 18},
                                                    {"caption-color", "ffe0e0e0"},
                                                    {"background-color", "ff3a4a5a"},
                                                    {"border-color", "ff8899aa"},
                                                    {"border", 1},
                                                    {"radius", 4},
                                                    {"padding", 4}});
            });
    }};

// Fifteen views crossing five border widths (columns) with three corner radii (rows), each
// captioned with its own two values.
const KestraTools::SceneRegistration bordersAndRadii{
    "design-borders-radii", []
    {
        return std::make_unique<DesignScene> (
            500, 230,
            [] (juce::ValueTree& root)
            {
                // Column index picks the border width, so the widths grow left to right.
                const float borders[] = {0.0f, 1.0f, 1.5f, 2.0f, 4.0f};
                const float radii[] = {0.0f, 4.0f, 12.0f};
                // The last cell sits at x = 10 + 97 × 4 = 398 and ends at 490, and at y = 10 + 72
                // × 2 = 154, ending at 220, inside the 500 × 230 scene.
                for (int row = 0; row < 3; ++row)
                    for (int column = 0; column < 5; ++column)
                        KestraTools::appendDesignNode (
                            root, "View", {10 + 97 * column, 10 + 72 * row, 92, 66},
                            {{"border", borders[column]},
                             {"radius", radii[row]},
                             {"margin", 3},
                             {"caption", "b " + juce::String (borders[column]) + " r " + juce::String (radii[row])},
                             {"caption-placement", "centred"},
                             {"caption-size", 16},
                             {"caption-color", "ffffffff"},
                             {"background-color", "ff2f6f4f"},
                             {"border-color", "fff0c040"}});
            });
    }};

// Six gradient backgrounds, four linear and two radial, in two rows of three, each captioned with
// its gradient's function name.
const KestraTools::SceneRegistration gradients{
    "design-gradients", []
    {
        return std::make_unique<DesignScene> (
            500, 240,
            [] (juce::ValueTree& root)
            {
                // Each string is passed as it stands as the "background-gradient" property; the
                // caption keeps only the text before "(", such as "linear-gradient".
                const char* texts[] = {
                    "linear-gradient(0,red,blue)",
                    "linear-gradient(90,0% ff202040,100% ff40c0ff)",
                    "linear-gradient(45,red,yellow,green,blue)",
                    "linear-gradient(180,0% white,30% orange,100% 0)",
                    "radial-gradient(white,blue)",
                    "radial-gradient(0% ffffe080,60% ffc04000,100% ff200000)",
                };
                // Odd indices get a 10 px radius and even ones none; only index 2, the four-colour
                // linear gradient, gets a 2 px white border.
                for (int i = 0; i < 6; ++i)
                    KestraTools::appendDesignNode (
                        root, "View", {10 + 162 * (i % 3), 10 + 115 * (i / 3), 155, 110},
                        {{"background-gradient", texts[i]},
                         {"radius", i % 2 == 0 ? 0 : 10},
                         {"border", i == 2 ? 2 : 0},
                         {"border-color", "ffffffff"},
                         {"caption", juce::String (texts[i]).upToFirstOccurrenceOf ("(", false, false)},
                         {"caption-placement", "bottom-left"},
                         {"caption-size", 16},
                         {"caption-color", "ffffffff"}});
            });
    }};

// One tabbed view holding three pages, the third with an empty tab caption.
const KestraTools::SceneRegistration tabbedContainer{
    "design-tabbed-container", []
    {
        return std::make_unique<DesignScene> (
            360, 220,
            [] (juce::ValueTree& root)
            {
                // The node returned here is kept so the pages can be added as its children rather
                // than the root's.
                auto tabs = KestraTools::appendDesignNode (root, "View", {10, 10, 340, 200},
                                                           {{"display", "tabbed"},
                                                            {"tab-height", 28},
                                                            {"border", 1},
                                                            {"border-color", "ff8899aa"},
                                                            {"background-color", "ff303840"}});
                // Each pair gives the tab caption and one colour used for both the tab and the
                // page background, so each tab matches its page.
                const std::pair<const char*, const char*> pages[] = {{"Levels", "ff3f6f8f"},
                                                                     {"Filter", "ff6f4f8f"},
                                                                     {"", "ff8f6f3f"}};
                for (const auto& [name, colour] : pages)
                {
                    // Pages are built as bare "View" trees with no position, only margin and
                    // radius, and are appended in array order.
                    juce::ValueTree page ("View");
                    page.setProperty ("tab-caption", name, nullptr);
                    page.setProperty ("tab-color", colour, nullptr);
                    page.setProperty ("background-color", colour, nullptr);
                    page.setProperty ("margin", 6, nullptr);
                    page.setProperty ("radius", 6, nullptr);
                    tabs.appendChild (page, nullptr);
                }
            });
    }};
} // namespace

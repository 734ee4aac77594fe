/*
 * Checks the shipped-editor screenshot scenes. It walks each scene's component tree for the editor
 * and the text items whose config id starts with "P.", then checks the editor's bounds and each
 * panel title's text, font and placement.
 */
#include "SceneRegistry.h"
#include "canvas/items/TextItemComponent.h"
#include "plugin/editor/HaldrinEditor.h"

#include <gtest/gtest.h>

namespace EditorScenesTests
{
namespace
{
using Tessavon::Pellomir::TextItemComponent;

/** The editor in the scene and the section panels of its face, by id. */
struct SceneParts
{
    juce::Component* editor = nullptr;
    std::map<juce::String, TextItemComponent*> panels;
};

SceneParts findParts (juce::Component& scene)
{
    SceneParts parts;
    // A std::function lets the lambda call itself for each child, walking the tree depth first.
    std::function<void (juce::Component&)> visit = [&] (juce::Component& component)
    {
        // When several editors are nested, the last one visited is kept.
        if (dynamic_cast<Tessavon::HaldrinEditor*> (&component) != nullptr)
            parts.editor = &component;

        // Panels are keyed by id, so a repeated id keeps only the last item visited and counts
        // once toward the 11.
        if (auto* text = dynamic_cast<TextItemComponent*> (&component))
            if (const auto id = text->getConfigNode()["id"].toString(); id.startsWith ("P."))
                parts.panels[id] = text;

        for (auto* child : component.getChildren())
            visit (*child);
    };
    visit (scene);
    return parts;
}

// The face titles each panel in small bold capitals at its top left; the scene shows the editor
// as a window does, filling the scene.
TEST (EditorScenes, TheShippedEditorIsShownWithItsPanelTitlesSmallBoldAtTheTopLeft)
{
    int scenes = 0;

    for (const auto& scene : KestraTools::SceneRegistry::all())
    {
        // Only scenes whose names begin with "editor-shipped" are checked; the others in the
        // registry are skipped.
        if (!scene.name.startsWith ("editor-shipped"))
            continue;

        SCOPED_TRACE (scene.name);
        ++scenes;
        const auto component = scene.create();
        const auto parts = findParts (*component);

        ASSERT_NE (parts.editor, nullptr);
        // The editor fills the scene exactly, as it would fill a window.
        EXPECT_EQ (parts.editor->getBounds(), component->getLocalBounds());
        EXPECT_EQ (parts.panels.size(), 11u);

        for (const auto& [id, panel] : parts.panels)
        {
            const auto& label = panel->getLabelContainer().getValueLabel();
            // The title is the id without its prefix: "P.Mix" must read "Mix".
            EXPECT_EQ (label.getText(), id.fromFirstOccurrenceOf ("P.", false, false)) << id;
            EXPECT_EQ (label.getFont().getTypefaceName(), "Roboto") << id;
            EXPECT_EQ (label.getFont().getTypefaceStyle(), "Bold") << id;
            EXPECT_FLOAT_EQ (label.getFont().getHeight(), 7.0f) << id;
            EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::topLeft)) << id;
        }
    }

    // The count checks that every expected scene was found, so that an empty or renamed registry
    // cannot pass by checking nothing.
    EXPECT_EQ (scenes, 5);
}
} // namespace
} // namespace EditorScenesTests

#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

namespace Mavrel
{
class MagicGUIBuilder;

/** Answers, for a design node, the value of a style property: from the node itself, its id's
    entry in "Nodes", its active classes whose media rules hold, its type's entry in "Types",
    optionally its ancestors, and last the builder's defaults. Holds the selected style of the
    design, its palette, its classes and the editor size against which media rules are judged.
    Message thread only. */
class Stylesheet : public juce::ValueTree::Listener
{
public:
    /** A class of the selected style: whether it is active (a GUI-state value when the class
        names one under "active") and the sizes its media rules accept. Activation changes are
        broadcast to the builder. */
    class StyleClass : public juce::ChangeBroadcaster, private juce::Value::Listener
    {
    public:
        StyleClass (MagicGUIBuilder& builder, const juce::ValueTree& classNode);
        ~StyleClass() override;

        bool isActive() const;
        bool isRecursive() const noexcept { return recursive; }
        bool mediaRulesHold (int width, int height) const;

        const juce::ValueTree& getNode() const noexcept { return node; }
        juce::Range<int> getWidthRule() const noexcept { return widthRule; }
        juce::Range<int> getHeightRule() const noexcept { return heightRule; }

    private:
        void valueChanged (juce::Value& value) override;

        juce::ValueTree node;
        juce::Value active{juce::var (true)};
        juce::Range<int> widthRule;
        juce::Range<int> heightRule;
        bool recursive = false;

        JUCE_DECLARE_NON_COPYABLE (StyleClass)
    };

    explicit Stylesheet (MagicGUIBuilder& builder);
    ~Stylesheet() override;

    /** Selects the style named by "Styles"' "selected" (the first style when that is empty),
        creating "Styles" and the built-in default style when the design has none. */
    void setStyle();

    /** The lookup; `foundIn`, when given, receives the tree that answered (invalid for a default). */
    juce::var getStyleProperty (const juce::Identifier& name, const juce::ValueTree& node, bool inherit = false,
                                juce::ValueTree* foundIn = nullptr) const;

    /** A colour text, with "$name" read from the current palette. */
    juce::Colour parseColour (const juce::String& text) const;

    /** A colour text without palette references: "transparent..." is transparent black, a JUCE
        colour name that colour, anything else hexadecimal ARGB ("ff" put before short texts). */
    static juce::Colour parsePlainColour (const juce::String& text);

    /** The look-and-feel registered under the node's "lookAndFeel", or none. */
    juce::LookAndFeel* getLookAndFeel (const juce::ValueTree& node) const;

    /** The node's background image; this style sheet resolves none. */
    virtual juce::Image getBackgroundImage (const juce::ValueTree& node);

    /** Makes the first palette of the current style the palette in use, creating one when missing. */
    void updateCurrentPalette();

    /** Narrows the valid ranges to the largest box around the media size in which no class's media
        rule changes its outcome. */
    void updateValidRanges();

    void setMediaSize (int width, int height);
    bool isWithinValidRanges (int width, int height) const;
    juce::Range<int> getValidWidthRange() const noexcept { return validWidth; }
    juce::Range<int> getValidHeightRange() const noexcept { return validHeight; }

    /** The selected style; items listen to this tree object, so the registration follows a new selection. */
    juce::ValueTree& getCurrentStyle() noexcept { return currentStyle; }
    const juce::ValueTree& getCurrentPalette() const noexcept { return currentPalette; }
    const StyleClass* getStyleClass (const juce::String& name) const;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    juce::var lookUp (const juce::Identifier& name, const juce::ValueTree& node, bool inherit, juce::ValueTree* foundIn,
                      bool atAncestor) const;
    juce::var lookUpInClasses (const juce::Identifier& name, const juce::ValueTree& node, bool atAncestor,
                               juce::ValueTree* foundIn) const;

    MagicGUIBuilder& builder;
    juce::ValueTree currentStyle;
    juce::ValueTree currentPalette;
    std::map<juce::String, std::unique_ptr<juce::LookAndFeel>> lookAndFeels;
    std::map<juce::String, std::unique_ptr<StyleClass>> styleClasses;
    int mediaWidth = 0;
    int mediaHeight = 0;
    juce::Range<int> validWidth;
    juce::Range<int> validHeight;

    JUCE_DECLARE_NON_COPYABLE (Stylesheet)
};
} // namespace Mavrel

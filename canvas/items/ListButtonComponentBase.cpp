/*
 * Base for buttons that stand for one entry of a list parameter. updateParameter drops the old
 * binding, looks up the new parameter, checks the item index against the step count, and only then
 * attaches a ButtonListAttachment. A bound macro is followed, and its deletion drops the
 * attachment before the base handles it. The caption comes from the attachment when text is drawn.
 */
#include "canvas/items/ListButtonComponentBase.h"

#include "canvas/CanvasBuilder.h"
#include "common/CanvasVocabulary.h"

namespace Tessavon::Pellomir
{
namespace
{
// Built-in off pictures, filling the A slots of normal, hover and click.
const ListButtonComponentBase::Pictures listButtonOffPictures{{"NormalImageA", "ListButton_Default_Off_Normal_svg"},
                                                              {"OverImageA", "ListButton_Default_Off_Hover_svg"},
                                                              {"DownImageA", "ListButton_Default_Off_Click_svg"}};
} // namespace

const ListButtonComponentBase::Pictures& ListButtonComponentBase::getOffPictures()
{
    return listButtonOffPictures;
}

ListButtonComponentBase::ListButtonComponentBase (CanvasBuilder& builderToUse, juce::ValueTree node)
    : ButtonComponentBase (builderToUse, std::move (node))
{
    // Starts with no defaults and inherits the style; subclasses such as the list button add their
    // own pictures.
    buttonAssets->clearDefaults();
    buttonAssets->inheritsStyle = true;
    expectedParameterKind = listKind;
}

ListButtonComponentBase::~ListButtonComponentBase()
{
    attachment.reset();
}

int ListButtonComponentBase::getItemIndex() const
{
    const auto value = configNode[CanvasIds::listButtonItemIndex];
    // An item without an index gives -1.
    return value.isVoid() ? -1 : (int) value;
}

juce::RangedAudioParameter* ListButtonComponentBase::unbind (const juce::String& parameterId)
{
    // The old attachment and the macro listening go first, so nothing still points at a previous
    // parameter during the lookup.
    attachment.reset();
    leaveBoundMacro();
    return getCanvasState().getParameter (parameterId);
}

void ListButtonComponentBase::attach (juce::RangedAudioParameter& parameter, int index)
{
    // Only a macro gets a type listener and is remembered, so its deletion can be followed.
    if (auto* macro = dynamic_cast<MacroParameter*> (&parameter))
    {
        boundMacro = macro;
        macro->addTypeListener (this);
    }

    attachment = std::make_unique<ButtonListAttachment> (*this, parameter, button, index);
}

void ListButtonComponentBase::updateParameter (const juce::String& parameterId)
{
    auto* parameter = unbind (parameterId);

    // An unknown parameter id leaves the button unbound, with an empty caption.
    if (parameter == nullptr)
    {
        updateText();
        return;
    }

    const auto index = getItemIndex();

    // An index past the last step shows the out-of-range warning and leaves the button unbound.
    // Example: index 4 against 4 steps (0 ... 3).
    if (index >= parameter->getNumSteps())
    {
        showWarning (CanvasTexts::outOfRange);
        updateText();
        return;
    }

    showWarning ({});
    attach (*parameter, index);
    updateText();
}

void ListButtonComponentBase::updateText()
{
    // The caption is empty while unbound or while the button draws no text.
    setCaption (attachment != nullptr && drawsText() ? attachment->getCaption() : juce::String());
}

void ListButtonComponentBase::macroAboutToBeDeleted (MacroParameter* macro)
{
    // The attachment goes before the macro does, so it never reads a deleted parameter.
    if (macro != nullptr && macro == boundMacro.get())
        attachment.reset();

    ButtonComponentBase::macroAboutToBeDeleted (macro);
}
} // namespace Tessavon::Pellomir

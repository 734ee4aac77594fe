#pragma once

#include "moduleeditor/editor/FxModuleEditor.h"

namespace Tessavon::FxRack
{
/** Builds a module editor's switchers: one per element whose description lists optional element
    groups, following that element's parameter and widget and showing, of the widgets the groups
    name, those of the selected group ("NONE" names none). Each switcher's first refresh is posted
    and does nothing once the editor, or the switcher, is gone.

    Message thread, during the editor's construction. */
class OptionalElementSwitchers
{
public:
    explicit OptionalElementSwitchers (FxModuleEditor& editor);

    void build();

    /** The description a group entry names: by name or display name, else by parameter id, each
        only when it has a UI; else the first with a UI whose name, display name or last id segment
        equals the entry. Null for none. */
    static const ModuleUiElementInfo* findNamedElement (const juce::Array<ModuleUiElementInfo>& infos,
                                                        const juce::String& entry);

private:
    QZ::OptUiElementSwitcher::ChoiceLists resolveGroups (const juce::Array<ModuleUiElementInfo>& infos,
                                                         const ModuleUiElementInfo& controller) const;
    void postRefresh (QZ::OptUiElementSwitcher* switcher);

    FxModuleEditor& editor;
};
} // namespace Tessavon::FxRack

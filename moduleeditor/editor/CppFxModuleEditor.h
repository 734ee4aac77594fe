#pragma once

#include "moduleeditor/editor/FxModuleEditor.h"

namespace Tessavon::FxRack
{
/** The editor of a node that hosts a built-in module. */
class CppFxModuleEditor : public FxModuleEditor
{
public:
    CppFxModuleEditor (FxModuleProcessor& node, Processor* rack);
    ~CppFxModuleEditor() override;

    /** Makes module nodes create this editor, for themselves and their own rack. */
    static void installAsModuleEditor() noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CppFxModuleEditor)
};
} // namespace Tessavon::FxRack

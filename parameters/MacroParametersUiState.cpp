/*
 * Keeps the macro panel's view state in a "UIState" value tree and turns changes to its properties
 * into typed listener calls. setState adopts or creates the tree and writes its defaults while
 * this object is detached from it, then re-attaches. After that, valueTreePropertyChanged handles
 * each change of the tree's own properties. When the expanded view is toggled, it first moves an
 * odd page down to the even one before it and then notifies.
 */
#include "parameters/MacroParametersUiState.h"

#include "common/StoredValue.h"

namespace Tessavon::FxRack::MacroParametersUi
{
const State::Ids& State::ids()
{
    // Built once on first use and shared by every State.
    static const Ids stateIds;
    return stateIds;
}

State::State()
{
    // An empty tree is not of type "UIState", so a fresh tree is made.
    setState ({});
}

State::~State()
{
    tree.removeListener (this);
    listeners.clear();
}

void State::setState (const juce::ValueTree& newTree)
{
    const auto& id = ids();
    // This object stops listening while the tree is replaced and filled in, and starts again at
    // the end, so none of its listeners hear about the defaults written here.
    tree.removeListener (this);
    tree = newTree.hasType (id.uiState) ? newTree : juce::ValueTree (id.uiState);

    if (!tree.hasProperty (id.expandedView))
        tree.setProperty (id.expandedView, false, nullptr);

    // A page that is missing or no finite number is the first.
    tree.setProperty (id.currentPage, StoredValue::toInt (tree.getPropertyPointer (id.currentPage), 0), nullptr);

    tree.setProperty (id.assignmentEditorOpen, juce::String(), nullptr);
    tree.setProperty (id.controllerEditorOpen, juce::String(), nullptr);
    tree.addListener (this);
}

void State::addListener (Listener* listener)
{
    listeners.add (listener);
}

void State::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void State::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property)
{
    // A tree listener also hears property changes in child trees; only the state tree's own
    // properties are handled.
    if (changedTree != tree)
        return;

    const auto& id = ids();

    if (property == id.expandedView)
    {
        // The expanded panel shows two pages at once, starting on an even one.
        const auto page = StoredValue::toInt (tree.getPropertyPointer (id.currentPage), 0);

        // For example, page 3 becomes 2. Excluding this listener means the change sends no
        // currentPageChanged; listeners learn of it only through the tree.
        if (page % 2 != 0)
            tree.setPropertyExcludingListener (this, id.currentPage, page - 1, nullptr);

        const auto expanded = (bool) tree[id.expandedView];
        listeners.call ([expanded] (Listener& l) { l.expandedViewChanged (expanded); });
    }
    else if (property == id.currentPage)
    {
        const auto page = StoredValue::toInt (tree.getPropertyPointer (id.currentPage), 0);
        listeners.call ([page] (Listener& l) { l.currentPageChanged (page); });
    }
    else if (property == id.assignmentEditorOpen)
    {
        const auto open = tree[id.assignmentEditorOpen].toString();
        // Taking open by reference is enough because it outlives the synchronous call.
        listeners.call ([&open] (Listener& l) { l.assignmentEditorChanged (open); });
    }
    else if (property == id.controllerEditorOpen)
    {
        const auto open = tree[id.controllerEditorOpen].toString();
        listeners.call ([&open] (Listener& l) { l.controllerEditorChanged (open); });
    }
}
} // namespace Tessavon::FxRack::MacroParametersUi

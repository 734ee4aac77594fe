/*
 * Clears the weak-reference master, so references to an editor read null once it is destroyed.
 */
#include "parameters/ModuleEditorMarks.h"

namespace Tessavon::FxRack
{
ModuleEditorMarks::~ModuleEditorMarks()
{
    masterReference.clear();
}
} // namespace Tessavon::FxRack

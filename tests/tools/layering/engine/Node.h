#pragma once

// A source of the engine library in the layering check's fixture; never compiled.
class Node
{
};

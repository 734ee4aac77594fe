#pragma once

namespace Tessavon::Pellomir
{
class Container;
class GuiItem;

/** What a container asks of the item that the builder's "ItemGroup" factory makes for one of its
    "ItemGroup" child nodes: to know its owner and to be told of every member item the container
    creates. The container owns the group and its members; the group passes changes below its own
    node on to the owner's childAdded and childRemoved. Message thread only. */
class ContainerGroup
{
public:
    virtual ~ContainerGroup() = default;

    virtual void setOwner (Container* owner) = 0;
    virtual void addMember (GuiItem* item) = 0;
};
} // namespace Tessavon::Pellomir

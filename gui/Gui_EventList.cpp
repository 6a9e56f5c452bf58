#include "gui/Gui_EventList.h"

namespace GUI {

bool EventList::Add(std::unique_ptr<EventHandler> handler)
{
    if (handler == nullptr || handler->GetTarget() == nullptr)
        return false;
    for (const std::unique_ptr<EventHandler>& existing : handlers)
        if (existing->SameAs(*handler))
            return false;
    handlers.push_back(std::move(handler));
    return true;
}

void EventList::Raise(Control* sender, const MouseEventArgs* args) const
{
    // By index up to the count at the start: a subscriber may add others, which moves the storage.
    const std::size_t count = handlers.size();
    for (std::size_t i = 0; i < count && i < handlers.size(); ++i)
        handlers[i]->Invoke(sender, args);
}

}  // namespace GUI

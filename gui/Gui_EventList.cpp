#include "gui/Gui_EventList.h"

#include <algorithm>

namespace GUI {

bool EventList::Add(std::unique_ptr<EventHandler> handler)
{
    if (handler == nullptr || handler->GetTarget() == nullptr || Contains(*handler))
        return false;
    handlers.push_back(std::move(handler));
    return true;
}

bool EventList::Contains(const EventHandler& probe) const
{
    return std::any_of(handlers.begin(), handlers.end(), [&probe](const std::unique_ptr<EventHandler>& handler) {
        return handler != nullptr && handler->SameAs(probe);
    });
}

bool EventList::Remove(const EventHandler& probe)
{
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        if (handlers[i] != nullptr && handlers[i]->SameAs(probe)) {
            Retire(i);
            return true;
        }
    }
    return false;
}

void EventList::Clear()
{
    for (std::size_t i = handlers.size(); i-- > 0;)
        if (handlers[i] != nullptr)
            Retire(i);
}

std::size_t EventList::GetCount() const
{
    return static_cast<std::size_t>(std::count_if(handlers.begin(), handlers.end(),
                                                  [](const std::unique_ptr<EventHandler>& h) { return h != nullptr; }));
}

// While raised, the slot stays (as null) so the running loop's indices hold, and the handler stays alive: it may
// be the one running.
void EventList::Retire(std::size_t index)
{
    if (raising == 0) {
        handlers.erase(handlers.begin() + static_cast<std::ptrdiff_t>(index));
        return;
    }
    retired.push_back(std::move(handlers[index]));
}

void EventList::Raise(Control* sender, const MouseEventArgs* args)
{
    struct Raising {
        EventList& list;
        explicit Raising(EventList& l) : list(l) { ++list.raising; }
        ~Raising() { list.EndRaise(); }
    } raisingNow(*this);
    // By index up to the count at the start: a subscriber may add others, which moves the storage.
    const std::size_t count = handlers.size();
    for (std::size_t i = 0; i < count && i < handlers.size(); ++i)
        if (EventHandler* handler = handlers[i].get())
            handler->Invoke(sender, args);
}

void EventList::EndRaise()
{
    if (--raising > 0 || retired.empty())
        return;
    handlers.erase(std::remove(handlers.begin(), handlers.end(), nullptr), handlers.end());
    std::vector<std::unique_ptr<EventHandler>> done;
    done.swap(retired);
}

}  // namespace GUI

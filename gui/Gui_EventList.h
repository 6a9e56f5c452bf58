#pragma once

// The subscribers of one control event. A handler is a member function of a target object, whose target must
// outlive the control (the form's close handler targets the form that owns the button), or a script function
// (Gui_ScriptEventHandler.h). Adding the same target and function twice keeps one subscriber. Raising runs the
// subscribers in subscription order; one added while the event is raised runs from the next raise on. A subscriber
// removed while the event is raised (even the running one) runs no more and is freed when the outermost raise of
// the list ends.

#include "math/Math_Vector2D.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace GUI {

class Control;

// What the mouse events pass: the button (0 left, 1 middle, 2 right, 3 none) and the GUI mouse position.
struct MouseEventArgs {
    static constexpr int32_t NoButton = 3;
    int32_t button = NoButton;
    int32_t reserved0 = 0;
    int32_t reserved1 = 0;
    Math::Vector2D position;
};

class EventHandler {
public:
    virtual ~EventHandler() = default;
    // args is null for the events that carry no mouse record.
    virtual void Invoke(Control* sender, const MouseEventArgs* args) = 0;
    [[nodiscard]] virtual bool SameAs(const EventHandler& other) const = 0;
    [[nodiscard]] virtual const void* GetTarget() const = 0;
};

template <class T>
class MemberEventHandler final : public EventHandler {
public:
    using Member = void (T::*)(Control*);
    MemberEventHandler(T* object, Member function) : target(object), member(function) {}
    void Invoke(Control* sender, const MouseEventArgs*) override { (target->*member)(sender); }
    [[nodiscard]] bool SameAs(const EventHandler& other) const override
    {
        const auto* same = dynamic_cast<const MemberEventHandler*>(&other);
        return same != nullptr && same->target == target && same->member == member;
    }
    [[nodiscard]] const void* GetTarget() const override { return target; }

private:
    T* target;
    Member member;
};

template <class T>
class MouseMemberEventHandler final : public EventHandler {
public:
    using Member = void (T::*)(Control*, const MouseEventArgs&);
    MouseMemberEventHandler(T* object, Member function) : target(object), member(function) {}
    void Invoke(Control* sender, const MouseEventArgs* args) override
    {
        (target->*member)(sender, args != nullptr ? *args : MouseEventArgs());
    }
    [[nodiscard]] bool SameAs(const EventHandler& other) const override
    {
        const auto* same = dynamic_cast<const MouseMemberEventHandler*>(&other);
        return same != nullptr && same->target == target && same->member == member;
    }
    [[nodiscard]] const void* GetTarget() const override { return target; }

private:
    T* target;
    Member member;
};

class EventList {
public:
    // False (nothing added) for a null target or one already subscribed with the same function.
    bool Add(std::unique_ptr<EventHandler> handler);
    template <class T>
    bool AddHandler(T* target, void (T::*member)(Control*))
    {
        return target != nullptr && Add(std::make_unique<MemberEventHandler<T>>(target, member));
    }
    template <class T>
    bool AddHandler(T* target, void (T::*member)(Control*, const MouseEventArgs&))
    {
        return target != nullptr && Add(std::make_unique<MouseMemberEventHandler<T>>(target, member));
    }
    // Removes the subscriber that is the same as probe; false when there is none.
    bool Remove(const EventHandler& probe);
    [[nodiscard]] bool Contains(const EventHandler& probe) const;
    void Raise(Control* sender, const MouseEventArgs* args = nullptr);
    void Clear();
    [[nodiscard]] std::size_t GetCount() const;

private:
    void Retire(std::size_t index);
    void EndRaise();

    std::vector<std::unique_ptr<EventHandler>> handlers;  // a removed slot is null while the list is raised
    std::vector<std::unique_ptr<EventHandler>> retired;   // removed while raised, freed when the raising ends
    int raising = 0;                                      // raises of this list running, nested
};

}  // namespace GUI

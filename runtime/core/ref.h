// Weak, checked references to runtime objects. Objects are owned by the runtime (a std::shared_ptr held by
// whoever created them through the object model); every reference that scripts and services keep is a
// Ref, which answers null once its object has been destroyed, so nothing dangles. Dereferencing a null
// reference raises the "null object reference" run-time error instead of undefined behaviour.
//
// Contract with the object model (runtime/core/object.h): T derives from vr::Object, which derives from
// std::enable_shared_from_this<Object> and has `bool isDestroyed() const`, true once its destruction has run
// its destructor event (during that event the object is still whole and its references still valid).
#pragma once

#include <memory>
#include <type_traits>

#include "runtime/core/runtime_error.h"

namespace vr {

class Object;

template <class T = Object>
class Ref {
public:
    using element_type = T;

    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : m_ptr(p) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : m_ptr(other.weak())
    {
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const std::shared_ptr<U>& p) : m_ptr(std::shared_ptr<T>(p))
    {
    }

    // A strong pointer for the duration of a call; null when unset or destroyed.
    std::shared_ptr<T> lock() const
    {
        auto p = m_ptr.lock();
        if (!p || p->isDestroyed()) return nullptr;
        return p;
    }
    // Like lock(), but a destroyed object still in the middle of its destructor event is returned, so that
    // its own destructor can reach its members.
    std::shared_ptr<T> lockEvenIfDying() const { return m_ptr.lock(); }

    bool isValid() const { return lock() != nullptr; }
    explicit operator bool() const { return isValid(); }

    // Checked access: a null or destroyed reference raises the run-time error. The returned strong pointer
    // keeps the object alive until the end of the full expression.
    std::shared_ptr<T> operator->() const { return checked(); }
    std::shared_ptr<T> checked() const
    {
        auto p = lock();
        if (!p) throwNullReference();
        return p;
    }
    // Checked access to the object itself; valid as long as the object is not destroyed.
    T& operator*() const { return *checked(); }
    T* get() const { return lock().get(); }

    void reset() { m_ptr.reset(); }
    const std::weak_ptr<T>& weak() const { return m_ptr; }

    // Same object (both null counts as the same).
    template <class U>
    bool sameAs(const Ref<U>& other) const
    {
        return !m_ptr.owner_before(other.weak()) && !other.weak().owner_before(m_ptr);
    }

    // Downcast; a null reference when the object is not a T2.
    template <class T2>
    Ref<T2> as() const
    {
        return Ref<T2>(std::dynamic_pointer_cast<T2>(m_ptr.lock()));
    }

private:
    std::weak_ptr<T> m_ptr;
};

template <class T>
bool IsValid(const Ref<T>& r)
{
    return r.isValid();
}

}  // namespace vr

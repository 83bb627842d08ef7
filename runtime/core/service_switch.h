// The switch rule shared by every of_set<service> function and service factory, written once:
//   NULL -> -1 (nothing changes); on when already on -> 0; on -> 1 (made, owned, requestor handed over);
//   off when already off -> 0; off -> 1 (destroyed).
// A switched-on service is a part of its owner (Object::own), so it is destroyed with the owner even when
// nothing ever switches it off: a window created and destroyed without opening leaves no service behind.
#pragma once

#include <utility>

#include "runtime/core/nullable.h"
#include "runtime/core/object.h"

namespace vr {

namespace detail {
struct NoSetup {
    template <class S>
    void operator()(S&) const
    {
    }
};
}  // namespace detail

// The full form. make() answers the new service (a variant chosen at run time, say) or null; setup(service)
// hands the requestor over; owner (may be null: the caller destroys it) keeps the service as its part.
// A make() that answers null raises the create-failed run-time error, as creating an unknown class does.
template <class S, class Make, class Setup = detail::NoSetup>
int switchServiceWith(Ref<S>& service, const Boolean& on, Object* owner, Make make, Setup setup = {})
{
    if (on.isNull()) return -1;
    if (isTrue(on)) {
        if (service.isValid()) return 0;
        Ref<S> made = make();
        auto p = made.lock();
        if (!p) throw RuntimeError(ErrorCode::CreateFailed, "Unable to create the service " + S::staticClassInfo().name());
        if (owner) owner->own(made);
        service = made;
        setup(*p);
        return 1;
    }
    if (!service.isValid()) return 0;
    if (owner) owner->disown(service);
    destroy(service);
    service.reset();
    return 1;
}

// The usual form: the service is a T (or the extension registered to stand in for it).
template <class S, class Setup = detail::NoSetup>
int switchService(Ref<S>& service, const Boolean& on, Object* owner, Setup setup = {})
{
    return switchServiceWith(service, on, owner, [] { return create<S>(); }, std::move(setup));
}

}  // namespace vr

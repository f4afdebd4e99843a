#pragma once
// Which trigger overlaps which collider, step by step, and the enter/exit calls it causes.
#include <cstddef>

namespace spool {

class Collider;

/// The overlapping pairs of the last physics step: a trigger and any other collider on another
/// object, both queryable. Step() recomputes them from the world poses and calls
/// OnTriggerEnter/OnTriggerExit(other) on every active and enabled component of both objects:
/// first the exits, then the enters, each in pair order (by the creation order of the older
/// collider, then of the newer one), the older collider's object first within a pair.
///
/// A pair ends when the shapes part, when either collider is disabled or its object
/// deactivated (seen at the next step; the components of an inactive object hear nothing), or
/// when either collider is removed: then the survivor's components get OnTriggerExit at once,
/// while the removed collider can still be named, and the removed side hears nothing.
class TriggerContacts {
public:
    /// One physics step's contact update.
    static void Step();
    /// Ends every pair of a collider that is being removed, telling the survivors.
    static void EndContactsOf(Collider& removed);
    /// Drops a collider's pairs without telling anyone (the collider is already half gone).
    static void Forget(const Collider* collider);
    /// Number of pairs now in contact.
    static std::size_t contactCount();
    /// Whether the two colliders were in contact at the last step.
    static bool InContact(const Collider& a, const Collider& b);
};

}  // namespace spool

// Library classes as runtime classes: a ClassInfo for every window, menu and user-object class of the library
// list in force, and the creation of their instances as inert runtime object trees (a window with its
// Control[], its MenuID and item tree, DataPane controls with their DataObject set), never opened and with no
// code from the library run. Library classes live in their own namespace: an ancestor is always looked up in
// the library list, and creation through this class never reaches the program's own classes or their
// overrides, whatever their names.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/class_info.h"
#include "runtime/core/ref.h"
#include "runtime/library/library_error.h"

namespace vr {
class Object;
class Window;
class Menu;
class Control;
}  // namespace vr

namespace vr::library {

class DefinitionResolver;

class LibraryClasses {
public:
    static LibraryClasses& instance();

    // Lets create-by-name (ClassRegistry) find library classes whose names the program's classes do not
    // take. Idempotent.
    void install();

    // The class of a library window, menu or user object in the list in force; null when the list has no
    // such class or its chain is broken (lastError() tells why).
    const ClassInfo* classInfo(std::string_view name);

    // Creates an instance of a library class, not opened. Null on failure, with the reason in lastError():
    // nothing is left behind (no half-built window).
    Ref<Object> create(std::string_view name);
    Ref<Window> createWindow(std::string_view name);
    Ref<Menu> createMenu(std::string_view name);

    const std::optional<LibraryError>& lastError() const { return m_lastError; }

    // How a created DataPane control receives its DataObject. The default stores the name as the control's
    // "dataobject" property; the DataPane module installs the setter of its control class, which loads the
    // definition (LibrarySearchPath::dataPaneSyntax) without retrieving anything.
    using DataObjectSetter = std::function<void(Control& control, const std::string& dataObject)>;
    void setDataObjectSetter(DataObjectSetter setter) { m_setDataObject = std::move(setter); }
    void applyDataObject(Control& control, const std::string& dataObject) const;

    // Class records kept for earlier lists because objects made from them are still in memory (tests).
    size_t retiredClassCount() const;

private:
    // The class records of one library list, and the objects made from them: an object points at its
    // class record, so the records of a replaced list go only when the last of those objects has gone.
    struct Generation {
        std::vector<std::unique_ptr<ClassInfo>> classes;
        std::vector<std::weak_ptr<Object>> made;
        bool inUse() const;
    };

    LibraryClasses();
    ~LibraryClasses();
    void syncGeneration();
    void dropUnusedGenerations();
    std::shared_ptr<Object> build(const std::string& name);
    void made(const std::shared_ptr<Object>& obj);

    std::map<std::string, std::unique_ptr<ClassInfo>> m_classes;  // lower-case name
    std::vector<std::weak_ptr<Object>> m_made;  // objects made from m_classes
    size_t m_madeCompacted = 0;  // size of m_made after it was last rid of gone objects
    std::vector<Generation> m_retired;
    // Resolves the list in force and keeps what it resolved until the list changes.
    std::unique_ptr<DefinitionResolver> m_resolver;
    std::vector<std::string> m_inProgress;
    uint64_t m_generation = 0;
    bool m_installed = false;
    std::optional<LibraryError> m_lastError;
    DataObjectSetter m_setDataObject;
};

}  // namespace vr::library

// The one bridge between a DataPane engine and the runtime object that owns it (the datastore, the DataPane
// control): each engine event is raised on the owner by name, with rows and codes as longs, `dwo` as a
// DwObject (name, band, type), the buffer as its dwbuffer number, and the script's answer mapped back onto
// the codes the engine honours. A class without a script gets the engine's default; an answer outside the
// honoured codes counts as that default.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/object.h"
#include "runtime/datapane/datapane_events.h"
#include "runtime/datapane/dw_object.h"

namespace vr::dp {
class DataPane;
}

namespace vr {

class PaneEventBridge : public dp::DataPaneEvents {
public:
    PaneEventBridge(Object& owner, dp::DataPane& pane) : m_owner(owner), m_pane(pane) {}
    ~PaneEventBridge() override;
    PaneEventBridge(const PaneEventBridge&) = delete;
    PaneEventBridge& operator=(const PaneEventBridge&) = delete;

    // The dwo of an object of the definition by name: its band and type come from the definition (a
    // column without a visual object is a detail column; "" is the DataPane itself). One object per name,
    // kept for the owner's life, so a script may hold on to it.
    Value dwo(const std::string& objectName);
    // The same with the band given (a click lands in a band even outside every object).
    Value dwo(const std::string& objectName, const std::string& band);

    long rowFocusChanging(long currentRow, long newRow) override;
    long rowFocusChanged(long currentRow) override;
    long itemFocusChanged(long row, const std::string& column) override;
    long itemChanged(long row, const std::string& column, const std::string& data) override;
    long itemError(long row, const std::string& column, const std::string& data) override;
    long editChanged(long row, const std::string& column, std::string& data) override;
    long retrieveStart() override;
    long retrieveRow(long row) override;
    long retrieveEnd(long rowCount) override;
    long updateStart() override;
    long updateEnd(long inserted, long updated, long deleted) override;
    long sqlPreview(dp::SqlPreviewFunction request, dp::SqlPreviewType type, std::string& sql, dp::Buffer buffer,
                    long row) override;
    long dbError(long code, const std::string& text, const std::string& sql, dp::Buffer buffer, long row) override;

    // Raises an event by name: the script's numeric answer, nullopt without a script or a number.
    std::optional<long> raise(std::string_view name, std::vector<Value> args);
    static std::optional<long> numberOf(const Value& answer);
    // The answer when it is one of the codes the engine honours besides its default 0; else 0.
    static long oneOf(std::optional<long> answer, std::initializer_list<long> honoured);

private:
    Object& m_owner;
    dp::DataPane& m_pane;
    std::map<std::string, Ref<DwObject>> m_objects;  // by lower-case name and band
};

}  // namespace vr

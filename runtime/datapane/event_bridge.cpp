// Raises the engine's events on the owning object by name and maps the answers back.
#include "runtime/datapane/event_bridge.h"
#include "runtime/core/ascii.h"

#include <cctype>
#include <utility>

#include "runtime/core/globals.h"
#include "runtime/core/message.h"
#include "runtime/datapane/datapane.h"

namespace vr {

namespace {

// Event arguments are 32-bit, so where long is wider a number must fit int32_t to arrive
// unchanged.
Value longValue(long n) { return Value(static_cast<int32_t>(n)); }

// Events whose default answer would otherwise be a leftover message.ReturnValue: while one runs, the
// default answer is 0, so only an answer the script gives itself steers the engine.
class FreshDefaultAnswer {
public:
    // Holding the shared pointer keeps the message alive until the destructor has restored it.
    // Without a message object the guard does nothing.
    FreshDefaultAnswer() : m_message(globals().message.lock())
    {
        if (m_message) m_saved = std::exchange(m_message->ReturnValue, 0);
    }
    // Runs after the return expression of the event method is evaluated, and also when the script
    // throws. What the script itself left in ReturnValue is overwritten by the saved value.
    ~FreshDefaultAnswer()
    {
        if (m_message) m_message->ReturnValue = m_saved;
    }
    // A copy would restore the saved value a second time, so copying is ruled out.
    FreshDefaultAnswer(const FreshDefaultAnswer&) = delete;
    FreshDefaultAnswer& operator=(const FreshDefaultAnswer&) = delete;

private:
    std::shared_ptr<Message> m_message;
    int32_t m_saved = 0;
};

}  // namespace

PaneEventBridge::~PaneEventBridge()
{
    // The objects are destroyed explicitly, because a script may still hold a reference that would
    // otherwise keep one alive.
    for (auto& [key, object] : m_objects)
        if (object) destroy(object);
}

// The band is lower-cased before it becomes part of the key in m_objects, so "Detail" and "detail"
// lead to the same object.
Value PaneEventBridge::dwo(const std::string& objectName)
{
    const dp::PaneModel& m = m_pane.model();
    const int oi = objectName.empty() ? -1 : m.objectIndex(objectName);
    std::string band = oi >= 0 ? m.objects()[static_cast<size_t>(oi)].attrs.get("band", "detail") : "detail";
    return dwo(objectName, vr::lowerAscii(band));
}

// A visual object is looked up first, then a bare table column. An empty or unknown name becomes
// the DataPane itself. `band` goes into the key as given, so callers should pass it in lower case.
Value PaneEventBridge::dwo(const std::string& objectName, const std::string& band)
{
    const dp::PaneModel& m = m_pane.model();
    std::string name = objectName, type;
    const int oi = name.empty() ? -1 : m.objectIndex(name);
    if (oi >= 0) {
        const dp::PaneObject& o = m.objects()[static_cast<size_t>(oi)];
        // The script sees the name as the definition spells it, not as the caller wrote it.
        name = o.name;
        type = o.kind;
    } else if (!name.empty() && m.columnIndex(name) >= 0) {
        type = "column";  // a table column without a visual object
    } else {
        name = "datapane";
        type = "datapane";
    }
    // Object "Amount" in band "detail" gets the key "amount\ndetail"; the line break keeps the two
    // parts apart.
    const std::string key = vr::lowerAscii(name) + '\n' + band;
    Ref<DwObject>& held = m_objects[key];
    // A script can destroy the object it was given, so a destroyed one is replaced. Otherwise the
    // same object is filled again, which also picks up a changed type.
    if (!held || held->isDestroyed()) held = create<DwObject>();
    held->set(name, band, type);
    return Value(held);
}

// Keeps "no usable answer" (nullopt) apart from an explicit 0; NULL and non-numeric answers count
// as none.
std::optional<long> PaneEventBridge::numberOf(const Value& answer)
{
    if (answer.isNull() || !answer.isNumeric()) return std::nullopt;
    return static_cast<long>(answer.toInt64());
}

// With {1, 2} honoured, an answer of 2 stays 2, while 3 or a missing answer becomes 0.
long PaneEventBridge::oneOf(std::optional<long> answer, std::initializer_list<long> honoured)
{
    if (!answer) return 0;
    for (long code : honoured)
        if (*answer == code) return code;
    return 0;
}

// The arguments are this method's own copy, so a by-reference change made by the script is lost.
// Events that read an argument back call Dynamic themselves.
std::optional<long> PaneEventBridge::raise(std::string_view name, std::vector<Value> args)
{
    return numberOf(m_owner.Dynamic(name, args));
}

long PaneEventBridge::rowFocusChanging(long currentRow, long newRow)
{
    return oneOf(raise("rowfocuschanging", {longValue(currentRow), longValue(newRow)}), {1});
}

long PaneEventBridge::rowFocusChanged(long currentRow)
{
    raise("rowfocuschanged", {longValue(currentRow)});
    return 0;
}

long PaneEventBridge::itemFocusChanged(long row, const std::string& column)
{
    raise("itemfocuschanged", {longValue(row), dwo(column)});
    return 0;
}

long PaneEventBridge::itemChanged(long row, const std::string& column, const std::string& data)
{
    return oneOf(raise("itemchanged", {longValue(row), dwo(column), Value(data)}), {1, 2});
}

long PaneEventBridge::itemError(long row, const std::string& column, const std::string& data)
{
    return oneOf(raise("itemerror", {longValue(row), dwo(column), Value(data)}), {1, 2, 3});
}

long PaneEventBridge::editChanged(long row, const std::string& column, std::string& data)
{
    // The vector stays local so that args[2] can be read after the call. The text is taken over if
    // it is still a non-NULL string; the answer is passed on without a check against honoured
    // codes.
    std::vector<Value> args{longValue(row), dwo(column), Value(data)};
    Value answer = m_owner.Dynamic("editchanged", args);
    if (args[2].type() == ValueType::String && !args[2].isNull()) data = args[2].toString();
    return numberOf(answer).value_or(0);
}

long PaneEventBridge::retrieveStart()
{
    // Without the guard, a leftover ReturnValue of 1 could answer for a missing script and stop
    // the retrieve.
    FreshDefaultAnswer fresh;
    return oneOf(raise("retrievestart", {}), {1, 2});
}

long PaneEventBridge::retrieveRow(long row) { return oneOf(raise("retrieverow", {longValue(row)}), {1}); }

long PaneEventBridge::retrieveEnd(long rowCount)
{
    raise("retrieveend", {longValue(rowCount)});
    return 0;
}

long PaneEventBridge::updateStart() { return oneOf(raise("updatestart", {}), {1}); }

long PaneEventBridge::updateEnd(long inserted, long updated, long deleted)
{
    raise("updateend", {longValue(inserted), longValue(updated), longValue(deleted)});
    return 0;
}

long PaneEventBridge::sqlPreview(dp::SqlPreviewFunction request, dp::SqlPreviewType type, std::string& sql,
                                 dp::Buffer buffer, long row)
{
    FreshDefaultAnswer fresh;
    // Index 2 must remain the statement, since it is read back below. An empty or NULL replacement
    // is ignored and the original SQL stays; a replacement is written back whatever the answer is.
    std::vector<Value> args{longValue(static_cast<long>(request)), longValue(static_cast<long>(type)), Value(sql),
                            longValue(static_cast<long>(buffer)), longValue(row)};
    Value answer = m_owner.Dynamic("sqlpreview", args);
    // a script that takes the statement by reference may rewrite it, as SetSQLPreview does
    if (args[2].type() == ValueType::String && !args[2].isNull() && !args[2].toString().empty())
        sql = args[2].toString();
    return oneOf(numberOf(answer), {1, 2});
}

long PaneEventBridge::dbError(long code, const std::string& text, const std::string& sql, dp::Buffer buffer, long row)
{
    return oneOf(raise("dberror", {longValue(code), Value(text), Value(sql), longValue(static_cast<long>(buffer)),
                                   longValue(row)}),
                 {1});
}

}  // namespace vr

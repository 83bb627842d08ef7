// The DataPane cache's table of entries.
#include "data/n_cst_dwcache.h"
#include "runtime/builtins/text.h"

// Keeps a vector of entries, each pairing a normalised id with a datastore that the cache creates
// and destroys. The short of_register overloads choose a method and pass on to the full one, which
// checks its input, takes a slot and fills the datastore. Lookups, refreshes and removals by id
// all go through findEntry. A removed entry leaves its slot in the vector with an empty id, so
// loops skip such slots and a later registration reuses them.
VR_DEFINE(zeb_n_cst_dwcache, zev_n_cst_dwcache, n_cst_dwcache)

namespace {

const char* const ics_retrieve = "retrieve";
const char* const ics_dataobjectdata = "dataobjectdata";
const char* const ics_rootobject = "rootobject";

// The form in which ids are stored and compared: "DEPT " and "dept" both become "dept". Only A to
// Z are lowered, so the result does not depend on the locale.
std::string key(const std::string& id)
{
    std::string k = vr::Trim(id);
    for (char& c : k)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return k;
}

// An id of blanks alone is refused because the empty string marks a free slot.
bool blankId(const vr::types::String& s) { return s.isNull() || vr::Trim(*s).empty(); }

}  // namespace

// Compares exactly, so the id must already have passed through key. The pointer leads into the
// vector and holds only until an entry is added.
zeb_n_cst_dwcache::os_cachelist* zeb_n_cst_dwcache::findEntry(const std::string& id)
{
    for (os_cachelist& e : istr_cachelist)
        if (!e.s_id.empty() && e.s_id == id) return &e;
    return nullptr;
}

int32_t zeb_n_cst_dwcache::destructor()
{
    for (os_cachelist& e : istr_cachelist)
        if (e.ds_obj.isValid()) vr::destroy(e.ds_obj);
    return vr::defaultAnswer();
}

zeb_n_cst_dwcache::Integer zeb_n_cst_dwcache::of_register(const String& as_method, const String& as_id,
                                                          const String& as_dwobjectname,
                                                          const vr::Ref<zeb_n_tr>& atr_obj,
                                                          const vr::Array<vr::Value>& aa_args,
                                                          const vr::Array<vr::Ref<vr::Object>>& apo_data)
{
    // Method names are compared exactly, unlike ids: "Retrieve" with a capital is refused.
    if (as_method.isNull() || (*as_method != ics_retrieve && *as_method != ics_dataobjectdata && *as_method != ics_rootobject))
        return -1;
    if (blankId(as_id) || blankId(as_dwobjectname)) return -1;
    const std::string id = key(*as_id);
    const std::string dataobject = vr::Trim(*as_dwobjectname);
    const std::string method = *as_method;
    // Tested before the id is looked up, so an unusable transaction answers -2 even when the id is
    // already taken.
    if (method == ics_retrieve && (!atr_obj.isValid() || !isTrue(atr_obj->of_isconnected()))) return -2;
    if (method == ics_rootobject && apo_data.upperBound() < 1) return -1;
    // a_args has twenty places; this check keeps the copying loop below within them.
    if (aa_args.upperBound() > kArgumentCount) return -1;
    // A taken id keeps its entry as it is: nothing is retrieved and the new arguments are not
    // stored.
    if (findEntry(id)) return 0;
    os_cachelist* entry = nullptr;
    for (os_cachelist& e : istr_cachelist)
        if (e.s_id.empty()) {
            entry = &e;
            break;
        }
    // Adding may move the whole vector, so entry pointers taken earlier must not be used after
    // this.
    if (!entry) entry = &istr_cachelist.emplace_back();
    *entry = os_cachelist();
    // The id is set before the data is loaded because of_refresh and of_unregister find the entry
    // by it.
    entry->s_id = id;
    entry->ds_obj = vr::create<n_ds>();
    entry->ds_obj->setDataObject(dataobject);
    entry->s_method = method;
    if (method == ics_retrieve) {
        // A null answer counts as failure. Unregistering then destroys the datastore and frees the
        // slot, so a failed call leaves nothing behind.
        if (entry->ds_obj->of_settransobject(atr_obj).valueOr(-1) != 1) {
            of_unregister(id);
            return -2;
        }
        entry->tr_obj = atr_obj;
        // The runtime array counts from 1 and the vector from 0: argument 3 goes to a_args[2].
        // This must come before of_refresh, which reads the arguments from the entry.
        for (long i = 1; i <= aa_args.upperBound(); ++i) entry->a_args[static_cast<size_t>(i - 1)] = aa_args[i];
        Long rows = of_refresh(id);
        // Zero rows is a successful retrieve; only null or a negative count undoes the
        // registration.
        if (rows.isNull() || *rows < 0) {
            of_unregister(id);
            return -3;
        }
    } else if (method == ics_rootobject) {
        if (assignObjects(*entry->ds_obj, apo_data) != 1) {
            of_unregister(id);
            return -1;
        }
    }
    // For "dataobjectdata" neither branch runs, as setting the DataPane object was the only
    // loading step.
    return 1;
}

int zeb_n_cst_dwcache::assignObjects(n_ds& ds, const vr::Array<vr::Ref<vr::Object>>& apo_data)
{
    // One row per object; each column takes the object's public field of the same name, NULL where the
    // object has none (or the element is not a valid object).
    std::vector<std::string> columns;
    const std::string names = ds.Describe("datapane.table.columns");
    // Splits the answer at tabs: "id", a tab and "name" give two columns. The pieces "!" and "?"
    // are dropped, so an answer made of one of them alone ends in -1.
    for (size_t start = 0; start <= names.size();) {
        const size_t tab = names.find('\t', start);
        const std::string name = names.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        if (!name.empty() && name != "!" && name != "?") columns.push_back(name);
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    if (columns.empty()) return -1;
    std::vector<std::vector<vr::Value>> rows;
    rows.reserve(size_t(apo_data.upperBound()));
    for (long i = 1; i <= apo_data.upperBound(); ++i) {
        const vr::Ref<vr::Object>& element = apo_data[i];
        std::vector<vr::Value> row;
        row.reserve(columns.size());
        for (const std::string& column : columns) {
            // Every column adds a value, null if need be, so that values and columns stay in step
            // by position.
            vr::Value value = vr::Value::nullOf(vr::ValueType::Unset);
            if (vr::IsValid(element)) element->readField(column, value);
            row.push_back(std::move(value));
        }
        rows.push_back(std::move(row));
    }
    return ds.pane().setDataRows(rows);
}

zeb_n_cst_dwcache::Integer zeb_n_cst_dwcache::of_register(const String& as_id, const String& as_dwobjectname)
{
    return of_register(String(ics_dataobjectdata), as_id, as_dwobjectname, vr::Ref<zeb_n_tr>(), vr::Array<vr::Value>(),
                       vr::Array<vr::Ref<vr::Object>>());
}

zeb_n_cst_dwcache::Integer zeb_n_cst_dwcache::of_register(const String& as_id, const String& as_dwobjectname,
                                                          const vr::Array<vr::Ref<vr::Object>>& apo_data)
{
    return of_register(String(ics_rootobject), as_id, as_dwobjectname, vr::Ref<zeb_n_tr>(), vr::Array<vr::Value>(),
                       apo_data);
}

zeb_n_cst_dwcache::Integer zeb_n_cst_dwcache::of_register(const String& as_id, const String& as_dwobjectname,
                                                          const vr::Ref<zeb_n_tr>& atr_obj)
{
    return of_register(String(ics_retrieve), as_id, as_dwobjectname, atr_obj, vr::Array<vr::Value>(),
                       vr::Array<vr::Ref<vr::Object>>());
}

zeb_n_cst_dwcache::Integer zeb_n_cst_dwcache::of_register(const String& as_id, const String& as_dwobjectname,
                                                          const vr::Ref<zeb_n_tr>& atr_obj,
                                                          const vr::Array<vr::Value>& aa_args)
{
    return of_register(String(ics_retrieve), as_id, as_dwobjectname, atr_obj, aa_args, vr::Array<vr::Ref<vr::Object>>());
}

zeb_n_cst_dwcache::Integer zeb_n_cst_dwcache::of_getcount()
{
    int16_t count = 0;
    for (const os_cachelist& e : istr_cachelist)
        if (!e.s_id.empty()) ++count;
    return count;
}

zeb_n_cst_dwcache::Integer zeb_n_cst_dwcache::of_getregistered(vr::Array<String>& as_idlist)
{
    int16_t count = 0;
    for (const os_cachelist& e : istr_cachelist) {
        if (e.s_id.empty()) continue;
        if (!e.ds_obj.isValid()) return -1;
        // The array counts from 1 and free slots leave no gaps: slots "a", free, "b" put "a" at 1
        // and "b" at 2.
        as_idlist[++count] = e.s_id;
    }
    return count;
}

zeb_n_cst_dwcache::Integer zeb_n_cst_dwcache::of_getregistered(vr::Array<vr::Ref<n_ds>>& ads_list)
{
    int16_t count = 0;
    for (const os_cachelist& e : istr_cachelist) {
        if (e.s_id.empty()) continue;
        // Elements written before the entry without a datastore stay in the caller's list.
        if (!e.ds_obj.isValid()) return -1;
        ads_list[++count] = e.ds_obj;
    }
    return count;
}

zeb_n_cst_dwcache::Integer zeb_n_cst_dwcache::of_getregistered(const String& as_id, vr::Ref<n_ds>& ads_cache)
{
    if (blankId(as_id)) return -1;
    os_cachelist* e = findEntry(key(*as_id));
    if (!e || !e->ds_obj.isValid()) return -1;
    // The caller gets a reference to the cache's own datastore, which of_unregister and the
    // destructor destroy.
    ads_cache = e->ds_obj;
    return 1;
}

zeb_n_cst_dwcache::Integer zeb_n_cst_dwcache::of_isregistered(const String& as_id)
{
    if (blankId(as_id)) return -1;
    os_cachelist* e = findEntry(key(*as_id));
    if (!e) return 0;
    return e->ds_obj.isValid() ? int16_t(1) : int16_t(-1);
}

zeb_n_cst_dwcache::Integer zeb_n_cst_dwcache::of_unregister(const String& as_id)
{
    if (blankId(as_id)) return -1;
    os_cachelist* e = findEntry(key(*as_id));
    if (!e) return -1;
    // The slot is emptied in place, not erased, so the vector keeps its size and the index loop in
    // of_unregister() stays right.
    if (e->ds_obj.isValid()) vr::destroy(e->ds_obj);
    *e = os_cachelist();
    e->s_id.clear();
    return 1;
}

zeb_n_cst_dwcache::Integer zeb_n_cst_dwcache::of_unregister()
{
    int16_t count = 0;
    for (size_t i = 0; i < istr_cachelist.size(); ++i) {
        if (istr_cachelist[i].s_id.empty()) continue;
        Integer one = of_unregister(String(istr_cachelist[i].s_id));
        // The first failure ends the run; entries already removed stay removed.
        if (one.isNull() || *one < 1) return -1;
        ++count;
    }
    return count;
}

zeb_n_cst_dwcache::Long zeb_n_cst_dwcache::of_refresh(const String& as_id)
{
    if (blankId(as_id)) return -1;
    os_cachelist* e = findEntry(key(*as_id));
    if (!e || !e->ds_obj.isValid()) return -1;
    // Entries loaded in another way have no query to repeat, so they keep their rows and answer 0.
    if (e->s_method != ics_retrieve) return 0;
    if (!e->tr_obj.isValid() || !isTrue(e->tr_obj->of_isconnected())) return -1;
    // Positions the caller never filled pass no value.
    std::vector<vr::Value> args;
    for (const vr::Value& v : e->a_args) {
        // The first unset place ends the list: with places 1 and 2 filled, Retrieve gets two
        // values.
        if (v.type() == vr::ValueType::Unset) break;
        args.push_back(v);
    }
    return e->ds_obj->Retrieve(args);
}

zeb_n_cst_dwcache::Long zeb_n_cst_dwcache::of_refresh()
{
    int32_t count = 0;
    for (size_t i = 0; i < istr_cachelist.size(); ++i) {
        if (istr_cachelist[i].s_id.empty()) continue;
        Long rows = of_refresh(String(istr_cachelist[i].s_id));
        // Counts only entries that came back with rows; a failed or empty one does not stop the
        // others.
        if (!rows.isNull() && *rows > 0) ++count;
    }
    return count;
}

// The DataPane cache: datastores kept for the whole application under ids it chooses, filled once when
// registered (retrieved through a connected transaction with up to twenty arguments, or the data stored
// with the DataPane object) and then handed out by id, so that a caller shares the cached rows
// (ShareData) instead of retrieving them again. Ids are kept trimmed and in lower case.
#pragma once

#include <string>
#include <vector>

#include "data/n_ds.h"
#include "data/n_tr.h"
#include "runtime/core/array.h"
#include "runtime/core/object.h"

class zeb_n_cst_dwcache : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_dwcache, vr::NonVisualObject)
public:
    static constexpr int kArgumentCount = 20;

    struct os_cachelist {
        std::string s_id;  // "" marks a free entry
        vr::Ref<n_ds> ds_obj;
        vr::Ref<zeb_n_tr> tr_obj;
        std::vector<vr::Value> a_args = std::vector<vr::Value>(kArgumentCount);
        std::string s_method;
    };

    VR_SCRIPT(int32_t, destructor, ()) override;

    VR_FUNC(Integer, of_register, (const String& as_id, const String& as_dwobjectname));
    VR_FUNC(Integer, of_getcount, ());
    VR_FUNC(Integer, of_getregistered, (vr::Array<String>& as_idlist));
    VR_FUNC(Integer, of_getregistered, (const String& as_id, vr::Ref<n_ds>& ads_cache));
    VR_FUNC(Integer, of_isregistered, (const String& as_id));
    VR_FUNC(Integer, of_unregister, (const String& as_id));
    VR_FUNC(Integer, of_getregistered, (vr::Array<vr::Ref<n_ds>>& ads_list));
    VR_FUNC(Integer, of_unregister, ());
    // 1 registered, 0 id taken, -1 bad method/id/name/data, -2 transaction unusable, -3 first retrieve failed.
    VR_FUNC(Integer, of_register,
            (const String& as_method, const String& as_id, const String& as_dwobjectname,
             const vr::Ref<zeb_n_tr>& atr_obj, const vr::Array<vr::Value>& aa_args,
             const vr::Array<vr::Ref<vr::Object>>& apo_data));
    VR_FUNC(Integer, of_register,
            (const String& as_id, const String& as_dwobjectname, const vr::Array<vr::Ref<vr::Object>>& apo_data));
    VR_FUNC(Integer, of_register, (const String& as_id, const String& as_dwobjectname, const vr::Ref<zeb_n_tr>& atr_obj));
    // More than twenty arguments answer -1.
    VR_FUNC(Integer, of_register,
            (const String& as_id, const String& as_dwobjectname, const vr::Ref<zeb_n_tr>& atr_obj,
             const vr::Array<vr::Value>& aa_args));
    VR_FUNC(Long, of_refresh, (const String& as_id));
    VR_FUNC(Long, of_refresh, ());

private:
    os_cachelist* findEntry(const std::string& id);
    // The "rootobject" data: one row per object, each column from the object's field of that name.
    static int assignObjects(n_ds& ds, const vr::Array<vr::Ref<vr::Object>>& apo_data);

    std::vector<os_cachelist> istr_cachelist;
};
VR_LAYER(zev_n_cst_dwcache, zeb_n_cst_dwcache);
VR_LAYER(n_cst_dwcache, zev_n_cst_dwcache);
